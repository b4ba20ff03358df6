#pragma once
// The program driven from the window's own event loop: every call into it
// goes through here, and after each the one single-shot timer stands at the
// deadline the program waits for, or none stands. No event loop is ever
// entered again from inside a call. 終了 (or closing the window) ends it all
// at once, with no timer left standing.

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>

#include "app/deadlinetimer.h"
#include "core/layout.h"

class QWidget;

namespace ichi {

class Program;
class WindowBoard;

class ProgramDriver : public QObject {
 public:
  // `paused`: shown while the runs are held; `ended`: after 終了, what
  // closes the window and ends the event loop.
  ProgramDriver(Program& program, WindowBoard& board, QWidget* paused, std::function<void()> ended, QObject* parent);

  // A call into the program, then the timer for what it waits for; nothing
  // once the program is ending.
  void call(const std::function<void(Program&)>& f);
  // A button's click; 終了 quits.
  void click(Button b);
  // What the timer does when it fires; a test with a virtual clock calls it
  // after moving the clock to the deadline.
  void wake();
  void quit();
  bool quitting() const { return quitting_; }

  // Where the tick count comes from (the board's), the timer set again.
  void setTickSource(std::function<std::uint32_t()> source);
  void setClock(std::function<std::chrono::nanoseconds()> clock);
  const DeadlineTimer& deadline() const { return timer_; }
  // What else follows every call (the predictions' note and texts).
  void setAfter(std::function<void()> f) { after_ = std::move(f); }

 private:
  void arm();  // the timer at the program's next deadline, or none

  Program& program_;
  WindowBoard& board_;
  QWidget* paused_;
  std::function<void()> ended_;
  std::function<void()> after_;
  DeadlineTimer timer_;
  bool quitting_ = false;
};

}  // namespace ichi
