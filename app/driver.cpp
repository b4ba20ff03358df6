#include "app/driver.h"

#include <QWidget>
#include <algorithm>

#include "app/windowboard.h"
#include "core/program.h"

namespace ichi {

ProgramDriver::ProgramDriver(Program& program, WindowBoard& board, QWidget* paused, std::function<void()> ended, QObject* parent)
    : QObject(parent), program_(program), board_(board), paused_(paused), ended_(std::move(ended)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &ProgramDriver::wake);
}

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

void ProgramDriver::arm() {
  timer_.stop();
  if (paused_) paused_->setVisible(program_.paused() && !quitting_);
  if (after_ && !quitting_) after_();
  if (quitting_) return;
  const Wait w = program_.wait();
  if (w.kind != Wait::Kind::Tick) return;  // 次, another click, or nothing
  // Signed: a deadline already passed gives a negative distance. A zero
  // timer still fires only after the posted repaints: the minute shows first.
  const auto left = static_cast<std::int32_t>(w.at - board_.tickCount());
  timer_.start(std::max<std::int32_t>(0, left));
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
