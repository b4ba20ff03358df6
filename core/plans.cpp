/*
 * Works out which steps a run draws in which minutes, and where a traveller stands at a minute.
 * The constructor reduces each traveller's points to a walk (its set-off, its end and its first
 * moving stretch) and builds five plans from the three walks; of() picks one by scenario.
 * position() and path() read the same walks, carrying the first moving stretch back to the minutes
 * before the set-off. The axis helpers space and size labels by fixed fractions of the em.
 */
#include "core/plans.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/exact.h"

#include "core/numbertext.h"

namespace ichi::plan {
namespace {

using O = Op;
constexpr TextBox kFirst = TextBox::FirstValue, kSecond = TextBox::SecondValue;

int floorOf(Rational r) { return static_cast<int>(r.floor()); }

// Needs at least one point, as the last gives the end. Waits are skipped until the metres first
// change; without such a stretch `moves` is not set here.
Plans::Walk walkOf(const Traveller& t) {
  Plans::Walk w;
  const std::vector<TimePoint>& pts = t.points;
  w.end = floorOf(pts.back().minute);
  for (std::size_t i = 1; i < pts.size(); ++i) {
    if (pts[i].metres == pts[i - 1].metres) continue;
    w.moves = true;
    // Rounded down to a whole minute: a stretch starting at 2.5 gives a set-off of 2.
    w.setOff = floorOf(pts[i - 1].minute);
    w.lineFrom = pts[i - 1];
    w.lineTo = pts[i];
    break;
  }
  return w;
}

// One traveller alone: clock, the traveller, its time aids, its value; the
// minutes before it sets off show only the clock and where it stands.
Plan alonePlan(Who who, const Plans::Walk& w) {
  Plan p;
  if (w.setOff > 0)
    p.phases.push_back({0, w.setOff - 1, {{O::Clock}, {O::TimeValue}, {O::Value, who, kFirst, INT_MIN, INT_MAX, true}}, false});
  p.phases.push_back({w.setOff,
                      w.end,
                      {{O::Clock}, {O::Plot, who}, {O::Guides, who}, {O::Higher, who}, {O::TimeGuide}, {O::TimeValue},
                       {O::Value, who, kFirst}},
                      true});
  return p;
}

// With a set-off of 5, the standing value is limited to minute 4 and the moving steps start from
// 6. With a set-off of 0 there is no standing step and no lower limit.
void addMember(std::vector<Step>& steps, Who who, const Plans::Walk& w, TextBox box) {
  const int from = w.setOff > 0 ? w.setOff + 1 : INT_MIN;
  if (w.setOff > 0) steps.push_back({O::Value, who, box, INT_MIN, w.setOff - 1, true});
  steps.push_back({O::Plot, who, kFirst, from, w.end});
  steps.push_back({O::Higher, who, kFirst, from, w.end});
  steps.push_back({O::Guides, who, kFirst, from, w.end});
  steps.push_back({O::Value, who, box, from, w.end});
}

Plan pairPlan(Who first, const Plans::Walk& wf, Who second, const Plans::Walk& ws, int span) {
  std::vector<Step> steps{{O::Clock}};
  addMember(steps, first, wf, kFirst);
  addMember(steps, second, ws, kSecond);
  steps.push_back({O::TimeGuide});
  steps.push_back({O::TimeValue});
  Plan p;
  p.phases.push_back({0, span, std::move(steps), true});
  return p;
}

}  // namespace

namespace {
// The panel's text in pixels for its points, as the front ends size it.
double emOf(double points) { return std::lround(points * 4.0 / 3.0); }
}  // namespace

std::string minuteAxisText(const Scale& s) {
  const double em = emOf(kMinuteAxisPoints), cell = em / 2, blank = em * 0.315;
  const std::int64_t step = s.minuteStep();
  std::vector<std::int64_t> minutes;
  for (std::int64_t m = step; Rational(m) <= s.span(); m += step) minutes.push_back(m);
  if (s.spanEdge()) {
    // Minutes are whole: the span is one too.
    const std::int64_t span = s.span().floor();
    // The span's label is centred on its place and must stay, so earlier labels that would come
    // within a blank of its left edge are dropped, last first.
    const double edgeLeft = s.x(span) - cell * static_cast<double>(std::to_string(span).size()) / 2;
    while (!minutes.empty() &&
           s.x(minutes.back()) + cell * static_cast<double>(std::to_string(minutes.back()).size()) / 2 + blank > edgeLeft)
      minutes.pop_back();
    minutes.push_back(span);
  }
  std::string text = "0";
  double end = 50 + cell;  // where the text so far ends; it starts at x = 50
  for (const std::int64_t m : minutes) {
    const std::string label = std::to_string(m);
    const double want = s.x(m) - cell * static_cast<double>(label.size()) / 2;
    // At least one blank keeps labels apart. With an em of 16 a blank is 5.04 px, so a gap of 40
    // takes 8; `end` moves by the 40.32 really used, so rounding errors do not add up.
    const long blanks = std::max(1L, std::lround((want - end) / blank));
    text.append(static_cast<std::size_t>(blanks), ' ');
    text += label;
    end += static_cast<double>(blanks) * blank + cell * static_cast<double>(label.size());
  }
  return text;
}

std::string metreText(Rational metres) {
  return metres.isWhole() ? numberText(metres.num()) : " " + std::to_string(metres.num()) + "/" + std::to_string(metres.den());
}

// Tries whole sizes from 21 down and stops at 8 even if the label is still too wide. Six
// characters count as 2.815 em: 18 points (24 px) give 67.6, too wide; 17 (23 px) give 64.7 and
// fit.
double metreLabelPoints(std::string_view label) {
  // A label ends short of the axis at x = 70: a blank and its digits.
  double points = 21;
  while (points > 8 && (0.315 + 0.5 * static_cast<double>(label.size() - 1)) * emOf(points) > 66) --points;
  return points;
}

// The walks come first, since the plans are built from them.
Plans::Plans(const Problem& p) : problem_(p), scale_(p) {
  for (int i = 0; i < 3; ++i) walks_[i] = walkOf(p.travellers[i]);
  const Who a = Who::WalkerA, b = Who::WalkerB, bus = Who::Bus;
  plans_[0] = alonePlan(a, walks_[0]);
  plans_[1] = alonePlan(b, walks_[1]);
  plans_[2] = alonePlan(bus, walks_[2]);
  const int span = floorOf(p.minutes);
  plans_[3] = pairPlan(a, walks_[0], b, walks_[1], span);
  plans_[4] = pairPlan(a, walks_[0], bus, walks_[2], span);
}

const Plan& Plans::of(Scenario s) const {
  switch (s) {
    case Scenario::a1:
    case Scenario::a2: return plans_[0];
    case Scenario::b1:
    case Scenario::b2: return plans_[1];
    case Scenario::bus1:
    case Scenario::bus2: return plans_[2];
    case Scenario::ab1:
    case Scenario::ab2: return plans_[3];
    case Scenario::abus1:
    case Scenario::abus2: return plans_[4];
  }
  return plans_[0];
}

Position Plans::position(Who who, int m, bool standing) const {
  if (who == Who::Nobody) who = Who::WalkerA;
  const int i = static_cast<int>(who);
  const std::vector<TimePoint>& pts = problem_.travellers[i].points;
  const Walk& w = walks_[i];
  Rational d;
  if (standing) {
    d = metresAt(pts, 0);
  } else if (w.moves && m < w.setOff) {
    d = metresAlong(w.lineFrom, w.lineTo, m);
  } else {
    d = metresAt(pts, m);
  }
  const double top = scale_.top(d);
  // Whole metres for the value box; a walk carried far back along a steep
  // stretch may leave the road by more than an int holds.
  const std::int64_t metres = std::clamp<std::int64_t>((d + Rational(1, 2)).floor(), -1000000000, 1000000000);
  // Both places use the exact distance; only the metres are rounded, halves upwards, so -2.5
  // becomes -2.
  return Position{top, scale_.y(d), static_cast<int>(metres)};
}

std::vector<TimePoint> Plans::path(Who who) const {
  const int i = static_cast<int>(who == Who::Nobody ? Who::WalkerA : who);
  const std::vector<TimePoint>& pts = problem_.travellers[i].points;
  const Walk& w = walks_[i];
  // Nothing to carry back: it never moves, or sets off within minute 0.
  if (!w.moves || w.setOff <= 0) return pts;
  const TimePoint &a = w.lineFrom, &b = w.lineTo;
  const auto along = [&](Rational m) {
    return (Exact(a.metres) + (Exact(b.metres) - a.metres) * (Exact(m) - a.minute) / (Exact(b.minute) - a.minute)).rational();
  };
  const std::optional<Rational> start = along(0), setOff = along(w.setOff);
  if (!start || !setOff) return pts;  // too fine a walk to carry back exactly
  std::vector<TimePoint> out{{0, *start}, {w.setOff, *setOff}};
  const Rational standing = metresAt(pts, w.setOff);
  // A set-off rounded down can leave a gap. Standing at 0 until 2.5, then walking 80 a minute, the
  // line carried back runs from -200 at 0 to -40 at 2; this point brings it up to 0 in the same
  // minute.
  if (standing != out.back().metres) out.push_back({w.setOff, standing});
  for (const TimePoint& p : pts)
    if (p.minute > w.setOff) out.push_back(p);
  return out;
}

Point Plans::start(Who who) const {
  const int m = walk(who).setOff;
  return Point{scale_.x(m), position(who, m).y};
}

// Rests on the order of Scenario's enumerators: a2 and those after it count as manual.
bool isManual(Scenario s) { return s >= Scenario::a2; }

Object objectOf(Who who) {
  switch (who) {
    case Who::WalkerA: return Object::WalkerA;
    case Who::Bus: return Object::Bus;
    default: return Object::WalkerB;
  }
}

}  // namespace ichi::plan
