#include "core/program.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/answers.h"
#include "core/captions.h"
#include "core/numbertext.h"
#include "core/problemfile.h"
#include "core/speedtext.h"

namespace ichi {
namespace {

constexpr Rgb kGridColour = 0x008000;

// Text boxes sit on whole pixels; a half-pixel place goes to the pixel below
// (422.5 to 423), the same on every screen.
int pixel(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// The problem's traveller whose marker an object is.
int travellerOf(Object o) {
  switch (o) {
    case Object::WalkerA: return 0;
    case Object::WalkerB: return 1;
    case Object::Bus: return 2;
  }
  return 0;
}

}  // namespace

Program::Program(Board& board)
    : board_(board), problem_(defaultProblem()), plans_(problem_), panel_(board, problem_), predictions_(problem_) {
  panel_.setAnswers(answers::ofRuns(plans_), plans_.scale());
  for (const layout::MarkerRow& m : layout::markers()) shown_.top[static_cast<int>(m.object)] = m.at.y;
  for (const layout::GuideRow& g : layout::guides()) shown_.guide[static_cast<int>(g.id)] = {g.x1, g.x2, g.y1, g.y2};
  for (const layout::TextRow& t : layout::texts()) {
    shown_.text[static_cast<int>(t.id)] = std::string(t.text);
    shown_.place[static_cast<int>(t.id)] = {t.at.x, t.at.y};
  }
}

void Program::startUp() {
  setText(TextBox::Clock, "0");
  reset();
}

void Program::setProblem(const Problem& p) {
  // A problem no reader would give (no points, a jump back in time) changes nothing.
  if (ended_ || !checkProblem(p).empty()) return;
  runs_.clear();
  paused_ = false;  // nothing is left to hold, as after Esc
  problem_ = p;
  plans_ = plan::Plans(problem_);
  panel_.setAnswers(answers::ofRuns(plans_), plans_.scale());
  panel_.setProblem(p);
  // The predictions were of the problem before.
  predictions_.setProblem(p);
  class_.reset();
  predicted({});
  lastScenario_.reset();
  // Nothing of the last problem's run stays: every value box goes back to
  // where and what it was at start, before the start-up picture.
  for (const layout::TextRow& t : layout::texts()) {
    setText(t.id, std::string(t.text));
    moveText(t.id, t.at.x, t.at.y);
  }
  startUp();
}

void Program::drawGrid() {
  // The loop counters are the shared minute, on purpose: drawGrid leaves it
  // one past the last metre label (5 for 4000 m in steps of 1000).
  std::int16_t& minute = minute_;
  const Rgb g = kGridColour;
  const Scale& sc = plans_.scale();
  const std::int64_t across = sc.minuteStep(), up = sc.metreStep();
  const int rows = sc.rows(), columns = sc.columns();
  const auto lineY = [&](int k) { return sc.y(up * k); };
  Panel& p = panel_;
  forget();  // the picture goes: no minute before it can be shown again
  p.clear();
  p.setWidth(2);
  // A road or a span off the grid's steps has a line of its own at its edge.
  for (minute = 0; minute <= rows; ++minute) p.line({70.0, lineY(minute)}, {510.0, lineY(minute)}, g);
  if (sc.roadEdge()) p.line({70.0, sc.y(sc.road())}, {510.0, sc.y(sc.road())}, g);
  for (minute = 0; minute <= columns; ++minute) {
    const double x = sc.x(across * minute);
    p.line({x, 440}, {x, 10}, g);
  }
  if (sc.spanEdge()) p.line({sc.x(sc.span()), 440}, {sc.x(sc.span()), 10}, g);
  p.line({70, 441}, {510, 441}, g);
  p.line({69, 441}, {69, 10}, g);
  p.setTextPos({50, 445});
  p.setFontSize(plan::kMinuteAxisPoints);
  p.print(plan::minuteAxisText(sc));
  // The road's own number at its edge; a step's number too close under it
  // gives way to it.
  const std::string edge = sc.roadEdge() ? plan::metreText(sc.road()) : std::string();
  const double points = plan::metreLabelPoints(std::max(numberText(up * rows), edge, [](const std::string& a, const std::string& b) {
    return a.size() < b.size();
  }));  // the widest label fits
  p.setFontSize(points);
  for (minute = 1; minute <= rows; ++minute) {
    if (!edge.empty() && lineY(minute) - sc.y(sc.road()) < panelPixels(points)) continue;
    p.setTextPos({0.0, lineY(minute) - 15});
    p.print(numberText(up * minute));
  }
  if (!edge.empty()) {
    p.setTextPos({0.0, sc.y(sc.road()) - 15});
    p.print(edge);
  }
  p.setFontSize(16);
  p.setTextPos({35, 5});
  p.print("(m)");
  p.setTextPos({490, 455});
  p.print("(分)");
  p.setWidth(5);
}

void Program::reset() {
  if (ended_) return;
  drawGrid();
  advance_ = 1;
  setNext(false);
  // Each marker back where its traveller stands at minute 0.
  for (const plan::Who w : {plan::Who::WalkerB, plan::Who::WalkerA, plan::Who::Bus})
    setTop(plan::objectOf(w), plans_.position(w, 0, true).top);
  moveText(TextBox::TimeValue, 160, 512);
  for (const layout::GuideRow& g : layout::guides()) setGuide(g.id, g.x1, g.x2, g.y1, g.y2);
}

void Program::setTop(Object o, double top) {
  shown_.top[static_cast<int>(o)] = top;
  board_.setMarkerTop(o, top);
}

void Program::setGuide(Guide g, double x1, double x2, double y1, double y2) {
  shown_.guide[static_cast<int>(g)] = {x1, x2, y1, y2};
  // The panel's guide lines are part of its picture.
  if (layout::guide(g).in == layout::Container::Gamen)
    panel_.setGuide(g, x1, x2, y1, y2);
  else
    board_.setGuide(g, x1, x2, y1, y2);
}

void Program::setText(TextBox t, std::string text) {
  board_.setText(t, text);
  shown_.text[static_cast<int>(t)] = std::move(text);
}

void Program::moveText(TextBox t, int left, int top) {
  shown_.place[static_cast<int>(t)] = {left, top};
  board_.moveText(t, left, top);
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
      runs_.back().pauseStart = ticks();
    }
    return;
  } else if (b == Button::syoki) {
    reset();
  } else if (b == Button::end) {
    runs_.clear();
    forget();
    paused_ = false;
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
  forget();
  paused_ = false;
  setNext(false);
}

void Program::startRun(Scenario s) {
  Run r;
  r.scenario = s;
  for (const plan::Who w : {plan::Who::WalkerA, plan::Who::WalkerB, plan::Who::Bus}) {
    r.prev[static_cast<int>(plan::objectOf(w))] = plans_.start(w);
    r.prevMinute[static_cast<int>(plan::objectOf(w))] = plans_.walk(w).setOff;
  }
  runs_.push_back(r);
  lastScenario_ = s;
  forget();
  reset();
  minute_ = static_cast<std::int16_t>(plans_.of(s).phases[0].first);
}

Wait Program::wait() const {
  if (runs_.empty() || ended_) return {};
  if (paused_) return {Wait::Kind::Paused, 0};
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
  while (!runs_.empty() && !paused_) {
    Run& r = runs_.back();
    const plan::Plan& plan = plans_.of(r.scenario);
    const plan::Phase& phase = plan.phases[r.phase];
    switch (r.at) {
      case Run::At::Bound:
        if (minute_ > phase.last) {
          if (r.phase + 1u < plan.phases.size()) {
            ++r.phase;
            minute_ = static_cast<std::int16_t>(plan.phases[r.phase].first);
          } else {
            runs_.pop_back();  // the run below goes on with its own wait
            forget();  // its minutes before are under another run's picture
          }
          continue;
        }
        doMinute(r, phase);
        startPause(r);
        // A pause of 1 ms or more serves the events (and lets the minute be
        // painted) at least once, even when its deadline has already passed
        // because the drawing took that long.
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
          if (r.at == Run::At::FirstPass) waitsOnNext(r);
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
  r.pauseStart = ticks();
  r.pauseMs = ms > 0 ? static_cast<std::uint32_t>(ms) : 0;
}

void Program::doMinute(Run& r, const plan::Phase& phase) {
  const int m = minute_;
  const double x = plans_.scale().x(m);
  double yh = std::numeric_limits<double>::infinity();
  // With nobody drawn this minute, the time line starts at the higher of the
  // travellers who wait.
  double yWaiting = 440;
  bool drew = false;
  for (const plan::Step& s : phase.steps) {
    if (!s.runsAt(m)) continue;
    const Position p = plans_.position(s.who, m, s.standing);
    if (s.standing) yWaiting = std::min(yWaiting, p.y);
    const Object o = plan::objectOf(s.who);
    const layout::ObjectRow& obj = layout::object(o);
    switch (s.op) {
      case plan::Op::Clock: setText(TextBox::Clock, numberText(m)); break;
      case plan::Op::Plot: {
        setTop(o, p.top);
        Point& prev = r.prev[static_cast<int>(o)];
        int& prevMinute = r.prevMinute[static_cast<int>(o)];
        const Point now{x, p.y};
        if (board_.isChecked(CheckBox::GraphLine)) {
          panel_.travellerLine(travellerOf(o), prevMinute, prev, m, now);
          drew = true;
        }
        prev = now;
        prevMinute = m;
        break;
      }
      case plan::Op::Guides:
        if (!board_.isChecked(CheckBox::PositionGuides)) break;
        // From the marker's centre (the bus's right edge) across to the
        // panel's left edge, then on inside the panel to the graph point.
        setGuide(obj.windowGuide, board_.markerLeft(o) + 25, 408, p.y + 49, p.y + 49);
        setGuide(obj.panelGuide, 0, x, p.y, p.y);
        break;
      case plan::Op::Value:
        if (!board_.isChecked(CheckBox::PositionValue)) break;
        setText(s.box, numberText(p.d));
        moveText(s.box, 0, pixel(p.y - 15));
        break;
      case plan::Op::Higher:
        if (yh > p.y) yh = p.y;
        break;
      case plan::Op::TimeGuide:
        if (board_.isChecked(CheckBox::TimeGuide))
          setGuide(Guide::Line6, x, x, std::isinf(yh) ? yWaiting : yh, 440);
        break;
      case plan::Op::TimeValue:
        if (!board_.isChecked(CheckBox::TimeValue)) break;
        setText(TextBox::TimeValue, numberText(m));
        moveText(TextBox::TimeValue, pixel(x - 25), 444);
        break;
    }
  }
  if (drew) panel_.linesAdded();
}

// ---- The teacher's aids ------------------------------------------------------

std::uint32_t Program::ticks() { return paused_ ? pausedAt_ : board_.tickCount(); }

void Program::togglePause() {
  if (ended_) return;
  if (!paused_) {
    if (runs_.empty()) return;
    pausedAt_ = board_.tickCount();
    paused_ = true;
    return;
  }
  // Every run's pause or first pass goes on from where it was held.
  const std::uint32_t held = board_.tickCount() - pausedAt_;
  for (Run& r : runs_) r.pauseStart += held;
  paused_ = false;
  drive();
}

Snapshot Program::snapshot(const Run& r) const {
  Snapshot s = shown_;
  for (int i = 0; i < 3; ++i) {
    s.prev[static_cast<std::size_t>(i)] = r.prev[i];
    s.prevMinute[static_cast<std::size_t>(i)] = r.prevMinute[i];
  }
  s.minute = minute_;
  s.phase = r.phase;
  s.marks = static_cast<std::int64_t>(panel_.marks().size());
  return s;
}

void Program::forget() {
  history_.clear();
  waiting_.reset();
}

void Program::waitsOnNext(const Run& r) {
  Snapshot now = snapshot(r);
  if (waiting_) history_.push(*waiting_, now);
  waiting_ = std::move(now);
}

bool Program::canStepBack() const {
  if (ended_ || runs_.empty() || history_.empty() || !waiting_) return false;
  const Run& r = runs_.back();
  return plan::isManual(r.scenario) && r.at == Run::At::Stepping;
}

bool Program::stepBack() {
  if (!canStepBack()) return false;
  Snapshot before = *waiting_;
  history_.pop(before);
  restore(before);
  waiting_ = std::move(before);
  return true;
}

void Program::restore(const Snapshot& s) {
  for (int i = 0; i < 3; ++i)
    if (shown_.top[static_cast<std::size_t>(i)] != s.top[static_cast<std::size_t>(i)])
      setTop(static_cast<Object>(i), s.top[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 7; ++i) {
    const auto& g = s.guide[static_cast<std::size_t>(i)];
    if (shown_.guide[static_cast<std::size_t>(i)] != g) setGuide(static_cast<Guide>(i), g[0], g[1], g[2], g[3]);
  }
  for (int i = 0; i < 4; ++i) {
    const auto t = static_cast<TextBox>(i);
    if (shown_.text[static_cast<std::size_t>(i)] != s.text[static_cast<std::size_t>(i)])
      setText(t, s.text[static_cast<std::size_t>(i)]);
    const auto& at = s.place[static_cast<std::size_t>(i)];
    if (shown_.place[static_cast<std::size_t>(i)] != at) moveText(t, at[0], at[1]);
  }
  panel_.truncate(static_cast<std::size_t>(s.marks));
  Run& r = runs_.back();
  for (int i = 0; i < 3; ++i) {
    r.prev[i] = s.prev[static_cast<std::size_t>(i)];
    r.prevMinute[i] = static_cast<int>(s.prevMinute[static_cast<std::size_t>(i)]);
  }
  r.phase = static_cast<std::uint8_t>(s.phase);
  r.at = Run::At::Stepping;
  minute_ = static_cast<std::int16_t>(s.minute);
  advance_ = 0;
  setNext(true);
}

std::string Program::shownCaption() const {
  std::string s;
  if (lastScenario_) {
    for (const Captions::ButtonText& b : captionsFor(problem_).buttons)
      if (layout::button(b.id).scenario() == *lastScenario_) s = b.accessibleName;
  }
  if (s.empty()) s = "グラフ";
  return s + "　" + shown_.text[static_cast<int>(TextBox::Clock)] + " 分";
}

// ---- The pupils' predictions ---------------------------------------------------

predict::Result Program::predicted(predict::Result r) {
  PanelPredictions p;
  p.lines = predictions_.lines();
  p.cursor = predictions_.cursor();
  if (class_) p.classLines = predict::overlay(plans_.scale(), *class_);
  panel_.setPredictions(std::move(p));
  return r;
}

predict::Result Program::toggleDrawing() {
  if (ended_) return {};
  return predicted(predictions_.toggleDrawing());
}

predict::Result Program::pressGraph(double x, double y) {
  if (ended_) return {};
  // The tick count as it is, paused or not: a double press is the pupil's.
  const predict::Result r = predictions_.press(x, y, board_.tickCount());
  return r.changed ? predicted(r) : r;
}

predict::Result Program::predictionKey(predict::Key k, bool shift) {
  if (ended_) return {};
  const predict::Result r = predictions_.key(k, shift);
  return r.changed ? predicted(r) : r;
}

predict::Result Program::clearPredictions() {
  if (ended_) return {};
  predict::Result r = predictions_.clear();
  r.changed = r.changed || class_.has_value();
  class_.reset();
  return predicted(r);
}

predict::Result Program::loadPredictions(std::vector<predict::Line> lines) {
  if (ended_) return {};
  return predicted(predictions_.load(std::move(lines)));
}

std::optional<std::string> Program::predictionLink() const {
  for (const predict::Line& l : predictions_.lines())
    if (l.size() >= 2) return predict::linkFragment(problem_, predictions_.lines());
  return std::nullopt;
}

const predict::ClassPredictions& Program::readClass(std::string_view pasted) {
  class_ = predict::readClass(problem_, pasted);
  if (!ended_) predicted({});
  return *class_;
}

}  // namespace ichi
