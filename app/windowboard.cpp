#include "app/windowboard.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <chrono>

#include "app/fromcore.h"
#include "app/gamen.h"
#include "app/scene.h"
#include "app/windowcontrols.h"

namespace ichi {
namespace {

std::chrono::nanoseconds monotonic() {
  // CLOCK_MONOTONIC, the clock Qt's timers and the deadline timer run on,
  // so the timer that ends a pause and the tick count that the pause is
  // measured by agree.
  return std::chrono::steady_clock::now().time_since_epoch();
}

}  // namespace

WindowBoard::WindowBoard(QWidget& window, Scene& scene, const WindowControls& controls)
    : window_(window), scene_(scene), controls_(controls), clock_(monotonic) {}

void WindowBoard::setTickSource(std::function<std::uint32_t()> source) {
  if (!source) return setClock({});
  setClock([source = std::move(source)] { return std::chrono::nanoseconds(std::chrono::milliseconds(source())); });
}

void WindowBoard::setClock(std::function<std::chrono::nanoseconds()> clock) {
  clock_ = clock ? std::move(clock) : std::function<std::chrono::nanoseconds()>(monotonic);
}

std::uint32_t WindowBoard::tickCount() {
  return static_cast<std::uint32_t>(std::chrono::floor<std::chrono::milliseconds>(clock_()).count());
}

std::chrono::nanoseconds WindowBoard::untilTick(std::uint32_t at) {
  // One look at the clock: its tick, and how far into that tick it is.
  const std::chrono::nanoseconds now = clock_();
  const auto whole = std::chrono::floor<std::chrono::milliseconds>(now);
  const auto tick = static_cast<std::uint32_t>(whole.count());
  // Signed: a deadline already passed gives a negative distance, right
  // across the 32-bit wrap of the tick count.
  return std::chrono::milliseconds(static_cast<std::int32_t>(at - tick)) - (now - whole);
}

void WindowBoard::setMarkerTop(Object o, double top) { window_.update(scene_.setMarkerTop(o, top)); }

double WindowBoard::markerLeft(Object o) { return scene_.markerLeft(o); }

void WindowBoard::setGuide(Guide g, double x1, double x2, double y1, double y2) {
  if (isRoadGuide(g)) window_.update(scene_.setRoadGuide(g, QLineF(x1, y1, x2, y2)));
}

void WindowBoard::setText(TextBox t, std::string_view s) { controls_.text(t)->setText(qs(s)); }

void WindowBoard::moveText(TextBox t, int left, int top) { controls_.text(t)->move(left, top); }

bool WindowBoard::isChecked(CheckBox c) { return controls_.check(c)->isChecked(); }

std::string WindowBoard::speedText() { return controls_.combo()->currentText().toStdString(); }

void WindowBoard::setNextEnabled(bool enabled) {
  QWidget* next = controls_.button(Button::tugihe);
  if (!enabled && window_.focusWidget() == next) {
    // A focused control that is disabled hands the focus on, and the next
    // Space would press whatever took it. The window holds the focus
    // meanwhile, and gives it back when 次 can be pressed again.
    holdingNextFocus_ = true;
    window_.setFocus(Qt::OtherFocusReason);
  }
  next->setEnabled(enabled);
  if (enabled && holdingNextFocus_) {
    holdingNextFocus_ = false;
    if (window_.focusWidget() == &window_) next->setFocus(Qt::OtherFocusReason);
  }
}

void WindowBoard::panelChanged(Picture& picture) {
  if (Gamen* g = controls_.gamen()) g->changed(picture.takeChanges());
}

TextMetrics* WindowBoard::panelMetrics() {
  Gamen* g = controls_.gamen();
  return g ? &g->metrics() : nullptr;
}

}  // namespace ichi
