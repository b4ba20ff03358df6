#include "core/program.h"

#include <cmath>
#include <limits>

#include "core/numbertext.h"
#include "core/speedtext.h"

namespace ichi {
namespace {

constexpr Rgb kGridColour = 0x008000;

// Text boxes sit on whole pixels; a half-pixel place goes to the pixel below
// (422.5 to 423), the same on every screen.
int pixel(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

void Program::startUp() {
  board_.setText(TextBox::Clock, "0");
  reset();
}

void Program::drawGrid() {
  std::int16_t& minute = minute_;  // shared on purpose: drawGrid leaves it at 5
  const Rgb g = kGridColour;
  board_.clearPanel();
  board_.setPanelLineWidth(2);
  for (minute = 0; minute <= 4; ++minute)
    board_.drawPanelLine({70.0, 440.0 - 100 * minute}, {510.0, 440.0 - 100 * minute}, g);
  for (minute = 0; minute <= 8; ++minute)
    board_.drawPanelLine({50.0 * minute + 70, 440}, {50.0 * minute + 70, 10}, g);
  board_.drawPanelLine({70, 441}, {510, 441}, g);
  board_.drawPanelLine({69, 441}, {69, 10}, g);
  board_.setPanelTextPos({50, 445});
  board_.setPanelFontSize(23);
  board_.printPanel("0    10  20  30  40  50  60  70  80");
  board_.setPanelFontSize(21);
  for (minute = 1; minute <= 4; ++minute) {
    board_.setPanelTextPos({0.0, 425.0 - 100 * minute});
    board_.printPanel(numberText(1000 * minute));
  }
  board_.setPanelFontSize(16);
  board_.setPanelTextPos({35, 5});
  board_.printPanel("(m)");
  board_.setPanelTextPos({490, 455});
  board_.printPanel("(分)");
  board_.setPanelLineWidth(5);
}

void Program::reset() {
  if (ended_) return;
  drawGrid();
  advance_ = 1;
  setNext(false);
  board_.setMarkerTop(Object::WalkerB, 64);
  board_.setMarkerTop(Object::WalkerA, 64);
  board_.setMarkerTop(Object::Bus, 464);
  board_.moveText(TextBox::TimeValue, 160, 512);
  for (const layout::GuideRow& g : layout::guides()) board_.setGuide(g.id, g.x1, g.x2, g.y1, g.y2);
}

void Program::setNext(bool enabled) {
  nextEnabled_ = enabled;
  board_.setNextEnabled(enabled);
}

void Program::click(Button b) {
  if (ended_) return;
  const layout::ButtonRow& row = layout::button(b);
  if (row.isScenario()) {
    startRun(row.scenario());
  } else if (b == Button::tugihe) {
    if (!nextEnabled_) return;  // a second quick press finds it disabled
    advance_ = 1;
    setNext(false);
    // The step wait looks at `advance` only once the events already waiting
    // have been served, as after any pass of events: a second press that
    // came in with this one finds 次 disabled, however fast the next minute
    // would be drawn.
    if (!runs_.empty() && runs_.back().at == Run::At::Stepping) {
      runs_.back().at = Run::At::FirstPass;
      runs_.back().pauseStart = board_.tickCount();
    }
    return;
  } else if (b == Button::syoki) {
    reset();
  } else if (b == Button::end) {
    runs_.clear();
    ended_ = true;
    return;
  }
  drive();
}

void Program::wake() {
  if (!ended_) drive();
}

void Program::stop() {
  if (ended_) return;
  runs_.clear();
  setNext(false);
}

void Program::startRun(Scenario s) {
  Run r;
  r.scenario = s;
  for (const layout::ObjectRow& o : layout::objects())
    r.prev[static_cast<int>(o.object)] = Point{o.startX, o.startY};
  runs_.push_back(r);
  reset();
  minute_ = static_cast<std::int16_t>(plan::of(s).phases[0].first);
}

Wait Program::wait() const {
  if (runs_.empty() || ended_) return {};
  const Run& r = runs_.back();
  switch (r.at) {
    case Run::At::Pause: return {Wait::Kind::Tick, r.pauseStart + r.pauseMs};
    case Run::At::FirstPass: return {Wait::Kind::Tick, r.pauseStart};
    case Run::At::Stepping: return {Wait::Kind::Next, 0};
    case Run::At::Bound: break;  // never left waiting here
  }
  return {};
}

void Program::stepOn(Run& r) {
  // 16 bits, as the counter always was; each run that ends below a nested
  // one adds 1 to it, which saturates instead of overflowing.
  if (minute_ < std::numeric_limits<std::int16_t>::max()) ++minute_;
  r.at = Run::At::Bound;
}

void Program::drive() {
  while (!runs_.empty()) {
    Run& r = runs_.back();
    const plan::Plan& plan = plan::of(r.scenario);
    const plan::Phase& phase = plan.phases[r.phase];
    switch (r.at) {
      case Run::At::Bound:
        if (minute_ > phase.last) {
          if (r.phase + 1u < plan.phases.size()) {
            ++r.phase;
            minute_ = static_cast<std::int16_t>(plan.phases[r.phase].first);
          } else {
            runs_.pop_back();  // the run below goes on with its own wait
          }
          continue;
        }
        doMinute(r, phase);
        startPause(r);
        // A pause of 1 ms or more serves the events once, however late the
        // next look at the clock comes.
        if (r.pauseMs > 0) return;
        continue;
      case Run::At::Pause:
        // Compared unsigned: right across the 32-bit wrap of the tick count.
        if (board_.tickCount() - r.pauseStart < r.pauseMs) return;
        if (plan::isManual(r.scenario) && phase.waitsForNext && minute_ < phase.last) {
          // Events get one pass before `advance` is looked at, even when it
          // is already set.
          setNext(true);
          r.at = Run::At::FirstPass;
          r.pauseStart = board_.tickCount();
          return;
        }
        if (plan::isManual(r.scenario) && phase.waitsForNext) setNext(false);  // the last minute
        stepOn(r);
        continue;
      case Run::At::FirstPass:
      case Run::At::Stepping:
        if (advance_ == 0) {
          r.at = Run::At::Stepping;
          return;
        }
        advance_ = 0;
        stepOn(r);
        continue;
    }
  }
}

void Program::startPause(Run& r) {
  // The speed read, after all the minute's drawing. A pause of 0 or less is
  // over at once: the run goes straight on without serving any event.
  const std::int32_t ms = speedTextToMs(board_.speedText());
  r.at = Run::At::Pause;
  r.pauseStart = board_.tickCount();
  r.pauseMs = ms > 0 ? static_cast<std::uint32_t>(ms) : 0;
}

void Program::doMinute(Run& r, const plan::Phase& phase) {
  const int m = minute_;
  const double x = graphX(m);
  double yh = std::numeric_limits<double>::infinity();
  for (const plan::Step& s : phase.steps) {
    if (!s.runsAt(m)) continue;
    const Position p = plan::position(s.who, m);
    const Object o = plan::objectOf(s.who);
    const layout::ObjectRow& obj = layout::object(o);
    switch (s.op) {
      case plan::Op::Clock: board_.setText(TextBox::Clock, numberText(m)); break;
      case plan::Op::Plot: {
        board_.setMarkerTop(o, p.top);
        Point& prev = r.prev[static_cast<int>(o)];
        const Point now{x, p.y};
        if (board_.isChecked(CheckBox::GraphLine)) board_.drawPanelLine(prev, now, std::nullopt);
        prev = now;
        break;
      }
      case plan::Op::Guides:
        if (!board_.isChecked(CheckBox::PositionGuides)) break;
        // From the marker's centre (the bus's right edge) across to the
        // panel's left edge, then on inside the panel to the graph point.
        board_.setGuide(obj.windowGuide, board_.markerLeft(o) + 25, 408, p.y + 49, p.y + 49);
        board_.setGuide(obj.panelGuide, 0, x, p.y, p.y);
        break;
      case plan::Op::Value:
        if (!board_.isChecked(CheckBox::PositionValue)) break;
        board_.setText(s.box, numberText(p.d));
        board_.moveText(s.box, 0, pixel(p.y - 15));
        break;
      case plan::Op::Higher:
        if (yh > p.y) yh = p.y;
        break;
      case plan::Op::TimeGuide:
        if (board_.isChecked(CheckBox::TimeGuide)) board_.setGuide(Guide::Line6, x, x, yh, 440);
        break;
      case plan::Op::TimeValue:
        if (!board_.isChecked(CheckBox::TimeValue)) break;
        board_.setText(TextBox::TimeValue, numberText(m));
        board_.moveText(TextBox::TimeValue, 5 * m + 45, 444);
        break;
    }
  }
}

}  // namespace ichi
