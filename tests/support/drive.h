#pragma once
// Drives the window as its event loop would, on a virtual clock: events are
// served, and whenever the program waits for a tick the clock is moved to
// that deadline and the deadline timer's work is done at once, so an
// 81-minute run at speed 100 takes no real time. Tests can act at each wait
// (after a minute's drawing, in its pause or step wait), at an exact minute,
// and let every step wait be released by a real click on 次.

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QTest>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/controls.h"
#include "app/form1.h"

namespace ichi::test {

class Driver {
 public:
  explicit Driver(Form1& f, std::uint32_t startTick = 0) : f_(f), now_(startTick) {
    f_.setTickSource([this] { return now_; });
  }
  ~Driver() { f_.setTickSource({}); }
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Runs `act` once, at the first wait met while the minute is m.
  void atMinute(int m, std::function<void()> act) { actions_.push_back({m, std::move(act), false}); }
  // Runs `hook` at every wait, before the clock moves on.
  void onWait(std::function<void()> hook) { hook_ = std::move(hook); }
  // A step wait that waits for 次 is released by a real click on it.
  void setAutoNext(bool on) { autoNext_ = on; }

  // Serves events and moves the clock from deadline to deadline until the
  // program is idle, or waits for a click nobody gives, or `until` holds
  // at a wait. Returns whether `until` held.
  bool run(const std::function<bool()>& until = {}) {
    for (;;) {
      QCoreApplication::processEvents();  // paints, and clicks queued meanwhile
      if (f_.program().ended()) return false;
      const Wait w = f_.program().wait();
      if (w.kind == Wait::Kind::Idle) return false;
      if (until && until()) return true;
      ++waits;
      const State before = state();
      fire();
      if (state() != before) continue;  // a hook or an action moved things on
      if (w.kind == Wait::Kind::Tick) {
        if (static_cast<std::int32_t>(w.at - now_) > 0) now_ = w.at;
        f_.wake();
      } else if (autoNext_ && f_.tugihe()->isEnabled()) {
        QTest::mouseClick(f_.tugihe(), Qt::LeftButton);
      } else {
        return false;
      }
    }
  }

  // Clicks `b` and runs until the program waits for a click or `until` holds.
  bool click(QAbstractButton* b, const std::function<bool()>& until = {}) {
    QTest::mouseClick(b, Qt::LeftButton);
    return run(until);
  }

  // The first wait at minute m after its drawing, in its pause.
  std::function<bool()> pausedAt(int m) const {
    return [this, m] { return f_.program().minute() == m && f_.program().wait().kind == Wait::Kind::Tick; };
  }

  std::uint32_t now() const { return now_; }
  void advanceClock(std::uint32_t ms) { now_ += ms; }
  long waits = 0;  // waits met

 private:
  struct State {
    Wait wait;
    int minute, advance;
    std::size_t depth;
    bool next;
    friend bool operator==(const State&, const State&) = default;
  };
  State state() const {
    const Program& p = f_.program();
    return {p.wait(), p.minute(), p.advance(), p.depth(), p.nextEnabled()};
  }
  struct Action {
    int minute;
    std::function<void()> act;
    bool done;
  };
  void fire() {
    if (hook_) hook_();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
      if (actions_[i].done || actions_[i].minute != f_.program().minute()) continue;
      actions_[i].done = true;
      auto act = actions_[i].act;  // the action may add actions
      act();
    }
  }

  Form1& f_;
  std::uint32_t now_;
  bool autoNext_ = false;
  std::function<void()> hook_;
  std::vector<Action> actions_;
};

inline void tickAll(Form1& f, bool on = true) {
  for (QCheckBox* c : {f.sen(), f.iti(), f.atai2(), f.jikan(), f.atai()}) c->setChecked(on);
}

// The text a value box or the clock shows for a non-negative value.
inline QString num(int n) { return QStringLiteral(" %1").arg(n); }

}  // namespace ichi::test
