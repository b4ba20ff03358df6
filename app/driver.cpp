#include "app/driver.h"

#include <QWidget>

#include "app/windowboard.h"
#include "core/program.h"

namespace ichi {

ProgramDriver::ProgramDriver(Program& program, WindowBoard& board, QWidget* paused, std::function<void()> ended, QObject* parent)
    : QObject(parent),
      program_(program),
      board_(board),
      paused_(paused),
      ended_(std::move(ended)),
      timer_([this] { wake(); }) {}

void ProgramDriver::call(const std::function<void(Program&)>& f) {
  if (quitting_) return;
  f(program_);
  arm();
}

void ProgramDriver::click(Button b) {
  if (b == Button::end) quit();
  else call([b](Program& p) { p.click(b); });
}

void ProgramDriver::wake() {
  call([](Program& p) { p.wake(); });
}

void ProgramDriver::setTickSource(std::function<std::uint32_t()> source) {
  board_.setTickSource(std::move(source));
  arm();
}

void ProgramDriver::setClock(std::function<std::chrono::nanoseconds()> clock) {
  board_.setClock(std::move(clock));
  arm();
}

void ProgramDriver::arm() {
  timer_.stop();
  if (paused_) paused_->setVisible(program_.paused() && !quitting_);
  if (after_ && !quitting_) after_();
  if (quitting_) return;
  const Wait w = program_.wait();
  if (w.kind != Wait::Kind::Tick) return;  // 次, another click, or nothing
  // At the instant the tick count reaches the deadline, from the clock
  // behind it: armed for whole milliseconds from a clock part-way through
  // one, the pause lasted that part longer than the tick count says. A
  // deadline already passed fires only after the posted repaints: the
  // minute shows first.
  timer_.start(board_.untilTick(w.at));
}

void ProgramDriver::quit() {
  // At once, from however many runs are going: the program draws nothing
  // more, no timer is left standing, and the event loop ends with status 0.
  if (quitting_) return;
  quitting_ = true;
  program_.click(Button::end);
  timer_.stop();
  if (ended_) ended_();
}

}  // namespace ichi
