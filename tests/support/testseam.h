#pragma once
// A time and event source for tests. By default the clock is virtual: a pause
// returns at once with the clock moved on by its length, so an 81-minute run
// at speed 100 takes no real time. Tests can start the clock anywhere (near
// the 32-bit wrap), act when the run reaches an exact minute, and let the
// step wait be released by a real click on "次".

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/controls.h"
#include "app/form1.h"
#include "engine/eventseam.h"

namespace ichi::test {

class TestSeam : public EventSeam {
 public:
  explicit TestSeam(Form1& f, std::uint32_t startTick = 0) : f_(f), now_(startTick) { f.setSeam(*this); }
  ~TestSeam() override { f_.restoreSeam(); }
  TestSeam(const TestSeam&) = delete;
  TestSeam& operator=(const TestSeam&) = delete;

  // Virtual clock (default) or the real one, offset to start at `startTick`.
  void useRealClock(bool real) {
    realClock_ = real;
    offset_ = now_ - real_.tickCount();
  }

  // Runs `act` once, the first time events are served while `minute` == m
  // (inside that minute's pause or step wait).
  void atMinute(int m, std::function<void()> act) { actions_.push_back({m, std::move(act), false}); }

  // Runs `hook` at every serve pass, before events are handled.
  void onServe(std::function<void()> hook) { hook_ = std::move(hook); }

  // Let a waiting step wait be released by a real click on "次".
  void setAutoNext(bool on) { autoNext_ = on; }

  std::uint32_t tickCount() override {
    ++tickReads;
    return realClock_ ? real_.tickCount() + offset_ : now_;
  }

  void servePending() override {
    ++passes;
    fire();
    QCoreApplication::processEvents();
  }

  void serveWaiting(std::int32_t maxMs) override {
    ++waits;
    if (realClock_) {
      fire();
      real_.serveWaiting(maxMs);
      return;
    }
    servePending();
    if (maxMs > 0) {
      now_ += static_cast<std::uint32_t>(maxMs);
      idle_ = 0;  // a pause means the run moved on: count idle passes afresh
      return;
    }
    // A step wait with nothing to release it.
    if (autoNext_ && f_.tugihe()->isEnabled()) {
      QTest::mouseClick(f_.tugihe(), Qt::LeftButton);
      idle_ = 0;
    } else if (++idle_ > 100000) {
      std::fprintf(stderr, "TestSeam: a step wait was never released (minute %d)\n", f_.run().minute);
      std::abort();
    }
  }

  void advanceClock(std::uint32_t ms) { now_ += ms; }
  std::uint32_t now() const { return now_; }

  long tickReads = 0;  // tickCount calls
  long passes = 0;     // servePending calls (also inside serveWaiting)
  long waits = 0;      // serveWaiting calls

 private:
  struct Action {
    int minute;
    std::function<void()> act;
    bool done;
  };
  void fire() {
    if (hook_) hook_();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
      if (actions_[i].done || actions_[i].minute != f_.run().minute) continue;
      actions_[i].done = true;
      auto act = actions_[i].act;  // the action may add actions
      act();
    }
  }

  Form1& f_;
  QtEventSeam real_;
  std::uint32_t now_;
  std::uint32_t offset_ = 0;
  bool realClock_ = false;
  bool autoNext_ = false;
  long idle_ = 0;
  std::function<void()> hook_;
  std::vector<Action> actions_;
};

}  // namespace ichi::test
