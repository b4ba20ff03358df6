/*
 * Turns presses and keys into up to three snapped lines, and those lines into pixel points and
 * dashes. A press is snapped through the scale and a key moves a cursor by multiples of a step;
 * both then reach the same add and end rules, so mouse and keyboard obey the same limits. The last
 * line in the list is the open one, and the open flag is set only while that line holds a point. A
 * refusal leaves a hint behind, which the note built into the result shows until the next handled
 * operation clears it. Drawing works on finished lines alone and keeps no state.
 */
#include "core/prediction.h"

#include <algorithm>
#include <cmath>

namespace ichi::predict {
namespace {

constexpr const char* kOn = "予想を描いています（Y で終わる）";
constexpr const char* kOpen = "予想を描いています（Enter で線を終える）";
constexpr const char* kFull = "予想を 3 本描きました（Y で終わる）";
constexpr const char* kWhy = "予想を描いています：";
constexpr const char* kBackInTime = "点は前の点より右に置いてください";
constexpr const char* kTooManyLines = "線は 3 本までです";
constexpr const char* kTooManyPoints = "1 本の線の点は 50 個までです";
constexpr const char* kOnePoint = "線には 2 つ目の点が要ります";

double distance(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

Rational absolute(Rational r) { return r < 0 ? -r : r; }

// The next multiple of step above (up) or below `from`, inside [0, top]; the
// top itself when no multiple lies between.
Rational nextMultiple(Rational from, std::int64_t step, bool up, Rational top) {
  // Rounding down to k works for values on and off a multiple: with step 5, 7 gives k = 1, so up
  // is 10 and down is 5.
  const std::int64_t k = (from / step).floor();
  if (up) {
    const Rational next = Rational(k + 1) * step;
    return next > top ? top : next;
  }
  // A value already on a multiple has to go one further down, or the cursor would stay put: 10
  // with step 5 goes to 5, not 10.
  const Rational below = Rational(k) * step == from ? Rational(k - 1) * step : Rational(k) * step;
  return below < 0 ? Rational(0) : below;
}

// Half the grid's step where that is a whole multiple of `unit`, else the
// grid's step.
std::int64_t fineStep(std::int64_t gridStep, std::int64_t unit) {
  // The result is a multiple of the unit in either case, so a fine step never leaves the snap. A
  // grid step of 50 with unit 10 stays 50, as its half, 25, is no multiple of 10.
  if (gridStep % 2 == 0 && (gridStep / 2) % unit == 0) return gridStep / 2;
  return gridStep % unit == 0 ? gridStep : unit;
}

}  // namespace

std::int64_t fineMinuteStep(const Scale& s) { return fineStep(s.minuteStep(), 1); }
std::int64_t fineMetreStep(const Scale& s) { return fineStep(s.metreStep(), s.metreSnap()); }

bool onSnap(const Scale& s, Rational metres) {
  if (metres < 0 || metres > s.road()) return false;
  // The road's end is tested first because it may be a fraction, which the whole-number test would
  // turn down.
  return metres == s.road() || (metres.isWhole() && metres.num() % s.metreSnap() == 0);
}

bool onGraph(double x, double y) {
  return x >= Scale::kLeft - kMarginPx && x <= Scale::kRight + kMarginPx && y >= Scale::kTop - kMarginPx &&
         y <= Scale::kBottom + kMarginPx;
}

Spot snap(const Scale& s, double x, double y) {
  x = std::clamp(x, double(Scale::kLeft), double(Scale::kRight));
  y = std::clamp(y, double(Scale::kTop), double(Scale::kBottom));
  const Rational exact = s.metresAt(y);
  Rational metres = s.snapMetres(y);
  // The road's end is a point too, where it is no multiple of the snap.
  if (absolute(exact - s.road()) < absolute(exact - metres)) metres = s.road();
  return {s.snapMinute(x), metres};
}

Editor::Editor(const Problem& p) : scale_(p) {}

void Editor::setProblem(const Problem& p) {
  scale_ = Scale(p);
  lines_.clear();
  open_ = drawing_ = cursorShown_ = false;
  cursor_ = {0, 0};
  hint_ = nullptr;
  last_.reset();
}

std::optional<Spot> Editor::cursor() const {
  if (!cursorShown_) return std::nullopt;
  return cursor_;
}

std::string Editor::note() const {
  if (!drawing_) return "";
  // A refusal outranks the state texts, so the hint must be set before the result is built.
  if (hint_) return std::string(kWhy) + hint_;
  if (open_) return kOpen;
  return lines_.size() >= kMaxLines ? kFull : kOn;
}

Result Editor::toggleDrawing() {
  hint_ = nullptr;
  last_.reset();
  bool changed = cursorShown_;
  if (drawing_) {
    // An open line has at least one point, so only a line of exactly one is dropped here; a longer
    // one is kept and simply closed.
    if (open_ && lines_.back().size() < 2) lines_.pop_back();
    changed = changed || open_;
    open_ = false;
    cursorShown_ = false;
  }
  drawing_ = !drawing_;
  return result(true, changed);
}

bool Editor::endLine() {
  if (!open_) return false;
  if (lines_.back().size() < 2) {
    hint_ = kOnePoint;
    return false;
  }
  open_ = false;
  return true;
}

bool Editor::add(Spot s) {
  if (open_) {
    Line& line = lines_.back();
    // This must come before the minute test: the last point lies at its own minute and would be
    // refused as going back in time. It also comes before the limit, so a full line can still be
    // ended.
    if (s == line.back()) return endLine();
    if (s.minute <= line.back().minute) {
      hint_ = kBackInTime;
      return false;
    }
    if (line.size() >= kMaxLinePoints) {
      hint_ = kTooManyPoints;
      return false;
    }
    line.push_back(s);
    return true;
  }
  if (lines_.size() >= kMaxLines) {
    hint_ = kTooManyLines;
    return false;
  }
  lines_.push_back({s});
  open_ = true;
  return true;
}

void Editor::follow() {
  if (cursorShown_ && !lines_.empty()) cursor_ = lines_.back().back();
}

Result Editor::press(double x, double y, std::uint32_t ms) {
  if (!drawing_ || !onGraph(x, y)) return result(false, false);
  hint_ = nullptr;
  // A press soon after and near the press before is the second of a double
  // press, or (after one that ended a line) the third, or a finger that bounced.
  const bool again = last_ && ms - last_->ms < kDoubleMs && distance(x, y, last_->x, last_->y) <= kDoublePx;
  // The remembered press stays as it was, so further presses are still timed from the one that
  // ended the line.
  if (again && last_->ended) return result(true, false);
  // Nearness to the earlier press is enough here, even if this one would snap to another point.
  bool onLast = again && open_;
  if (open_ && !onLast) {
    // Measured in pixels from the point as drawn, not from where the press snaps, so the reach is
    // the same on every scale.
    const Spot& end = lines_.back().back();
    const Point at = scale_.at(end.minute, end.metres);
    onLast = distance(x, y, at.x, at.y) <= kHitPx;
  }
  const bool changed = onLast ? endLine() : add(snap(scale_, x, y));
  last_.reset();
  // The flag is read after the change: an open line means the press set a point, a closed one that
  // it ended the line. A refused press is not remembered, so the next one cannot count as its
  // double.
  if (changed) last_ = Press{x, y, ms, !open_};
  follow();
  return result(true, changed);
}

Spot Editor::stepped(Spot from, Key k, bool shift) const {
  const Rational span = scale_.span(), road = scale_.road();
  const std::int64_t snapStep = scale_.metreSnap();
  switch (k) {
    case Key::Left:
    case Key::Right: {
      const bool right = k == Key::Right;
      const std::int64_t step = shift ? fineMinuteStep(scale_) : 1;
      from.minute = nextMultiple(from.minute, step, right, span);
      break;
    }
    case Key::Up:
    case Key::Down: {
      const bool up = k == Key::Up;
      const std::int64_t step = shift ? fineMetreStep(scale_) : snapStep;
      // The road's end may lie off the multiples: with a road of 4500/7 m and a step of 10, up
      // from 640 stops at 4500/7, and down from there returns to 640.
      Rational to = nextMultiple(from.metres, step, up, road);
      // Off the snap only at the road's end; below it, the snap under it.
      if (!onSnap(scale_, to)) to = nextMultiple(to, snapStep, false, road);
      from.metres = to;
      break;
    }
    default: break;
  }
  return from;
}

Result Editor::key(Key k, bool shift) {
  if (!drawing_) return result(false, false);
  hint_ = nullptr;
  last_.reset();
  switch (k) {
    case Key::Enter:
      if (cursorShown_) {
        const bool changed = add(cursor_);
        return result(true, changed);
      }
      if (open_) return result(true, endLine());
      cursorShown_ = true;
      return result(true, true);
    case Key::Backspace: {
      if (lines_.empty()) return result(true, false);
      lines_.back().pop_back();
      // Taking a point off a line that had ended opens it again, so the next point joins it.
      open_ = !lines_.back().empty();
      if (!open_) lines_.pop_back();
      follow();
      return result(true, true);
    }
    default: {
      // The first arrow only shows the cursor, without moving it.
      if (!cursorShown_) {
        cursorShown_ = true;
        follow();
        return result(true, true);
      }
      const Spot to = stepped(cursor_, k, shift);
      // At the graph's edge the step gives the same spot; the key still counts as used, but
      // nothing has changed.
      const bool moved = !(to == cursor_);
      cursor_ = to;
      return result(true, moved);
    }
  }
}

Result Editor::clear() {
  const bool changed = !lines_.empty();
  lines_.clear();
  open_ = false;
  hint_ = nullptr;
  last_.reset();
  return result(true, changed);
}

Result Editor::load(std::vector<Line> lines) {
  // Closing an open line counts as a change even when the loaded points equal the present ones.
  const bool changed = lines != lines_ || open_;
  lines_ = std::move(lines);
  open_ = false;
  hint_ = nullptr;
  last_.reset();
  return result(true, changed);
}

Drawing drawing(const Scale& s, std::span<const Line> lines, std::optional<Spot> cursor) {
  constexpr double period = kDashOn + kDashOff;
  Drawing out;
  for (const Line& line : lines) {
    DashedLine d;
    double along = 0;
    for (const Spot& p : line) {
      const Point at = s.at(p.minute, p.metres);
      if (!d.points.empty()) along += distance(d.points.back().x, d.points.back().y, at.x, at.y);
      d.points.push_back(at);
      // The length so far, wrapped to one period: with dashes of 6 and gaps of 4, a point 13 px
      // along has phase 3.
      d.phases.push_back(std::fmod(along, period));
      out.dots.push_back(at);
    }
    // A line with a single point gives its dot but no dashes.
    if (d.points.size() >= 2) out.lines.push_back(std::move(d));
  }
  if (cursor) out.cursor = s.at(cursor->minute, cursor->metres);
  return out;
}

std::vector<std::pair<Point, Point>> dashes(const DashedLine& line, double caps) {
  // The pattern of the dashes' middles: shorter by the caps, the gaps longer,
  // each dash's middle starting half a cap into the dash as it shows.
  constexpr double period = kDashOn + kDashOff;
  // With caps of 2 px the middle is 4 px long and starts 1 px in, covering 1 to 5; the round ends
  // fill it out to 0 to 6.
  const double on = std::max(0.0, kDashOn - caps), shift = std::min(caps, kDashOn) / 2;
  std::vector<std::pair<Point, Point>> out;
  for (std::size_t i = 1; i < line.points.size(); ++i) {
    const Point a = line.points[i - 1], b = line.points[i];
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    const auto at = [&](double t) { return Point{a.x + dx * t / length, a.y + dy * t / length}; };
    // Two points at the same place give a length of 0, so the loop is skipped and nothing is
    // divided by it.
    for (double t = 0; t < length;) {
      // The second wrap is needed because the shift can make the position negative: phase 0 with
      // shift 1 gives -1, which becomes 9, so the dash starts 1 px later.
      const double in = std::fmod(std::fmod(line.phases[i - 1] + t - shift, period) + period, period);
      if (in < on) {
        // A dash is cut at the corner and the next piece resumes from its own phase: after 13 px,
        // 3 px of the dash are drawn and the remaining 3 follow round the corner.
        const double e = std::min(length, t + (on - in));
        out.push_back({at(t), at(e)});
        t = e;
      } else {
        t += period - in;
      }
    }
  }
  return out;
}

}  // namespace ichi::predict
