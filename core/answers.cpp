/*
 * Works out exactly where the travellers' lines cross and which equations they follow, then cuts
 * that to the part drawn so far and writes it as Japanese text. Timetables become straight pieces,
 * which workOut turns into equations and crossings for the whole graph at once. drawnBy gathers
 * the minutes a run has plotted, and cut takes both results and keeps what those minutes cover.
 * Arithmetic is exact as long as the fractions fit; past that, long doubles rounded to a millionth
 * take over, and a crossing found so carries an approximate flag that the text functions respect.
 */
#include "core/answers.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/exact.h"
#include "core/order.h"

namespace ichi::answers {
namespace {

// Interpolates between the ends: on a piece from (20, 0) to (50, 3000), x = 30 gives 0 + 3000 · 10
// / 30 = 1000. An upright piece answers its first height, which also avoids dividing by zero.
Exact at(const Piece& p, Exact x) {
  if (p.x1 == p.x0) return p.y0;
  return Exact(p.y0) + (Exact(p.y1) - p.y0) * (x - p.x0) / (Exact(p.x1) - p.x0);
}

long double approx(Rational r) { return static_cast<long double>(r.num()) / static_cast<long double>(r.den()); }

long double atApprox(const Piece& p, long double x) {
  if (p.x1 == p.x0) return approx(p.y0);
  return approx(p.y0) + (approx(p.y1) - approx(p.y0)) * (x - approx(p.x0)) / (approx(p.x1) - approx(p.x0));
}

// A value worked out only approximately, to a millionth.
Rational nearest(long double v) { return Rational(static_cast<std::int64_t>(std::llround(v * 1000000)), 1000000); }

// Crossings in time order.
bool earlier(const Crossing& x, const Crossing& y) { return x.minute < y.minute; }

// A single point has both ends equal; a shared stretch runs from (x0, y0) to (x1, y1).
struct Meeting {
  Rational x0, y0, x1, y1;
  bool approximate = false;
};

// Where two pieces meet, exactly: a point, or a stretch they share; none
// when they do not meet. Nothing at all when a fraction on the way does not
// fit: then meetApprox tells.
std::optional<std::optional<Meeting>> meetExactly(const Piece& p, const Piece& q) {
  using Found = std::optional<Meeting>;
  // Both pieces exist only from the later start to the earlier end, so they can meet nowhere else.
  const Rational lo = std::max(p.x0, q.x0), hi = std::min(p.x1, q.x1);
  if (lo > hi) return Found{};
  if (lo == hi) {
    // One x only: a piece may be upright there, so compare the ranges of y.
    auto range = [&](const Piece& s) -> std::optional<std::pair<Rational, Rational>> {
      if (s.x0 == s.x1) return std::pair{std::min(s.y0, s.y1), std::max(s.y0, s.y1)};
      const std::optional<Rational> y = at(s, lo).rational();
      if (!y) return std::nullopt;
      return std::pair{*y, *y};
    };
    const auto rp = range(p), rq = range(q);
    if (!rp || !rq) return std::nullopt;
    // When two upright pieces share a range of heights, only its lowest point is reported.
    const Rational a = std::max(rp->first, rq->first), b = std::min(rp->second, rq->second);
    if (a > b) return Found{};
    return Found{Meeting{lo, a, lo, a}};
  }
  const Exact yplo = at(p, lo), yphi = at(p, hi);
  // Both pieces are straight, so the height differences at the two ends decide everything: both
  // zero is a shared stretch, one zero a touch at that end, equal signs no meeting, opposite signs
  // one crossing between.
  const Exact dlo = yplo - at(q, lo), dhi = yphi - at(q, hi);
  if (!dlo.ok() || !dhi.ok()) return std::nullopt;
  const auto point = [](Rational x, Exact y) -> std::optional<Found> {
    const std::optional<Rational> r = y.rational();
    if (!r) return std::nullopt;
    return Found{Meeting{x, *r, x, *r}};
  };
  if (dlo.sign() == 0 && dhi.sign() == 0) {
    const std::optional<Rational> a = yplo.rational(), b = yphi.rational();
    if (!a || !b) return std::nullopt;
    return Found{Meeting{lo, *a, hi, *b}};
  }
  if (dlo.sign() == 0) return point(lo, yplo);
  if (dhi.sign() == 0) return point(hi, yphi);
  if ((dlo.sign() > 0) == (dhi.sign() > 0)) return Found{};
  const std::optional<Rational> x = (Exact(lo) + dlo * (Exact(hi) - lo) / (dlo - dhi)).rational();
  if (!x) return std::nullopt;
  return point(*x, at(p, *x));
}

// The same in long doubles, for pieces whose fractions are too fine: what
// it finds is marked approximate, to a millionth.
std::optional<Meeting> meetApprox(const Piece& p, const Piece& q) {
  const Rational lo = std::max(p.x0, q.x0), hi = std::min(p.x1, q.x1);
  if (lo > hi) return std::nullopt;
  const long double l = approx(lo), h = approx(hi);
  const long double plo = atApprox(p, l), phi = atApprox(p, h), dlo = plo - atApprox(q, l), dhi = phi - atApprox(q, h);
  // Rounding rarely leaves an exact zero, so a difference this small counts as one. It grows with
  // the heights: at 3000 m on both ends it is about 0.000006 m.
  const long double near = 1e-9L * (1 + std::fabs(plo) + std::fabs(phi));
  const auto found = [](long double x0, long double y0, long double x1, long double y1) {
    return Meeting{nearest(x0), nearest(y0), nearest(x1), nearest(y1), true};
  };
  const bool zeroLo = std::fabs(dlo) <= near, zeroHi = std::fabs(dhi) <= near;
  if (lo == hi) return zeroLo ? std::optional{found(l, plo, l, plo)} : std::nullopt;
  if (zeroLo && zeroHi) return found(l, plo, h, phi);
  if (zeroLo) return found(l, plo, l, plo);
  if (zeroHi) return found(h, phi, h, phi);
  if ((dlo > 0) == (dhi > 0)) return std::nullopt;
  const long double x = l + dlo * (h - l) / (dlo - dhi), y = atApprox(p, x);
  return found(x, y, x, y);
}

std::optional<Meeting> meet(const Piece& p, const Piece& q) {
  // The outer optional says whether the exact way reached an answer, the inner one what it was. An
  // exact "they do not meet" is therefore final and does not fall through to the approximation.
  if (const auto exactly = meetExactly(p, q)) return *exactly;
  return meetApprox(p, q);
}

std::string whole(std::int64_t n) {
  std::string s = std::to_string(n < 0 ? -n : n);
  return n < 0 ? "−" + s : s;
}

}  // namespace

// Gives the line over [from, to] as pieces joined in time order. No points or a reversed range
// give no pieces; a range of one minute gives a single piece of no length.
std::vector<Piece> timetablePieces(const std::vector<TimePoint>& points, Rational from, Rational to) {
  std::vector<Piece> out;
  if (points.empty() || from > to) return out;
  // The minutes where the line may bend, inside the range.
  std::vector<Rational> xs{from};
  // Comparing with the last minute kept drops repeats, which relies on the points being in time
  // order. Points at 0, 20 and 50 over 0 to 60 give the minutes 0, 20, 50, 60 and so three pieces.
  for (const TimePoint& p : points)
    if (p.minute > from && p.minute < to && p.minute != xs.back()) xs.push_back(p.minute);
  xs.push_back(to);
  if (from == to) xs.pop_back();
  if (xs.size() == 1) {
    const Rational y = metresAt(points, from);
    out.push_back({from, y, from, y});
    return out;
  }
  for (std::size_t i = 1; i < xs.size(); ++i) {
    // Just after a point where the timetable jumps, the piece starts from
    // where it lands.
    const TimePoint* landing = nullptr;
    // A jump is two neighbouring points at the same minute. The search runs to the end, so with
    // three points at one minute the last is where the line lands.
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
      if (points[k].minute == xs[i - 1] && points[k + 1].minute == xs[i - 1]) landing = &points[k + 1];
    const Rational y0 = landing ? landing->metres : metresAt(points, xs[i - 1]);
    out.push_back({xs[i - 1], y0, xs[i], metresAt(points, xs[i])});
  }
  return out;
}

std::vector<Crossing> crossings(std::span<const Line> lines) {
  std::vector<Crossing> found;
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::size_t j = 0; j < lines.size(); ++j) {
      const Line& a = lines[i];
      const Line& b = lines[j];
      // Takes each pair of travellers once, with the lower number first, and never a traveller
      // with itself.
      if (a.traveller >= b.traveller) continue;
      for (const Piece& p : a.pieces)
        for (const Piece& q : b.pieces)
          if (const auto m = meet(p, q))
            found.push_back({a.traveller, b.traveller, m->x0, m->y0, m->x1, m->y1, m->approximate});
    }
  // The merging below compares a crossing only with the one before it, so those of one pair must
  // stand together and in time order.
  stableSort(found, [](const Crossing& x, const Crossing& y) {
    if (x.first != y.first || x.second != y.second) return std::pair{x.first, x.second} < std::pair{y.first, y.second};
    if (x.minute != y.minute) return x.minute < y.minute;
    if (x.metres != y.metres) return x.metres < y.metres;
    return x.untilMinute < y.untilMinute;
  });
  // Points found twice where pieces join, and stretches that continue one
  // another, become one; points inside a stretch go into it.
  std::vector<Crossing> out;
  for (const Crossing& c : found) {
    if (!out.empty()) {
      Crossing& last = out.back();
      const bool samePair = last.first == c.first && last.second == c.second;
      // Stretches 10–20 and 20–30 become 10–30 if the heights agree at 20. Meetings at the same
      // minute but different heights, as at a jump, stay apart.
      const bool joins = c.minute < last.untilMinute ||
                         (c.minute == last.untilMinute && c.metres == last.untilMetres);
      if (samePair && joins) {
        if (c.untilMinute > last.untilMinute) {
          last.untilMinute = c.untilMinute;
          last.untilMetres = c.untilMetres;
        }
        // One approximate part makes the whole merged crossing approximate.
        last.approximate |= c.approximate;
        continue;
      }
    }
    out.push_back(c);
  }
  // Back from pair order to time order across all pairs, which cut needs for its binary search by
  // minute.
  stableSort(out, earlier);
  return out;
}

std::vector<Equation> equations(const Line& line) {
  std::vector<Equation> out;
  bool continues = false;  // the piece before ended where the next may go on
  Rational endX, endY;
  for (const Piece& p : line.pieces) {
    // An upright piece or a lone point has no equation y = ax + b, and it also breaks the joining
    // of its neighbours.
    if (p.x1 == p.x0) {
      continues = false;
      continue;
    }
    // From (20, 0) to (50, 3000) the slope is 3000 / 30 = 100 and the intercept 0 − 100 · 20 =
    // −2000.
    const Exact exactSlope = (Exact(p.y1) - p.y0) / (Exact(p.x1) - p.x0);
    const std::optional<Rational> slope = exactSlope.rational(), intercept = (Exact(p.y0) - exactSlope * p.x0).rational();
    if (!slope || !intercept) {
      // A piece whose equation's fractions would not fit has none.
      continues = false;
      continue;
    }
    // A timetable point where the speed does not change is no bend, so the equation before is
    // lengthened. While `continues` is true, `out` has an equation at its back.
    if (continues && endX == p.x0 && endY == p.y0 && out.back().slope == *slope)
      out.back().to = p.x1;
    else
      out.push_back({line.traveller, p.x0, p.x1, *slope, *intercept});
    continues = true;
    endX = p.x1;
    endY = p.y1;
  }
  return out;
}

// Keeps the spans sorted and apart, with no two even touching; the binary searches here, in within
// and in cut depend on it. Adding 10–20 to 0–10 and 20–30 leaves the one span 0–30.
void Minutes::add(Rational a, Rational b) {
  if (b < a) std::swap(a, b);
  // The intervals that [a, b] overlaps or touches, merged with it: a run
  // adds on at the end, so this is mostly the last interval alone.
  auto first = std::lower_bound(spans_.begin(), spans_.end(), a, [](const Span& s, Rational x) { return s.to < x; });
  auto last = std::upper_bound(first, spans_.end(), b, [](Rational x, const Span& s) { return x < s.from; });
  if (first == last) {
    spans_.insert(first, Span{a, b});
    return;
  }
  const Span merged{std::min(a, first->from), std::max(b, (last - 1)->to)};
  *first = merged;
  spans_.erase(first + 1, last);
}

// The line at index i must carry traveller number i, because cut finds lines and drawn minutes by
// the numbers in a crossing.
Answers workOut(const std::array<Line, 3>& lines) {
  Answers a;
  a.lines = lines;
  for (std::size_t i = 0; i < lines.size(); ++i) a.equations[i] = equations(lines[i]);
  a.crossings = crossings(lines);
  return a;
}

// Covers the whole time axis, not just what has been drawn; cut narrows it afterwards.
Answers ofRuns(const plan::Plans& plans) {
  std::array<Line, 3> lines;
  for (int i = 0; i < 3; ++i)
    lines[static_cast<std::size_t>(i)] = {i, timetablePieces(plans.path(static_cast<plan::Who>(i)), 0, plans.scale().span())};
  return workOut(lines);
}

namespace {

// The parts of [from, to] that lie in `m`, each with its ends.
template <class F>
void within(const Minutes& m, Rational from, Rational to, F&& f) {
  // Touching ends count, so `f` may get a single minute: 10–20 against a span 20–30 calls it with
  // 20 and 20.
  const std::vector<Span>& s = m.spans();
  for (auto it = std::lower_bound(s.begin(), s.end(), from, [](const Span& x, Rational v) { return x.to < v; });
       it != s.end() && it->from <= to; ++it)
    f(std::max(from, it->from), std::min(to, it->to));
}

// Where a line is at minute x: on the piece that starts there or runs
// through it (where the line jumps, the piece it lands on).
// Marks `approximate` when the fraction would not fit.
Rational metresOn(const Line& line, Rational x, bool& approximate) {
  // The step back from the first piece starting after x lands on the later of two pieces that join
  // at x. The line must have at least one piece, which holds for any line with a crossing.
  const std::vector<Piece>& ps = line.pieces;
  auto it = std::upper_bound(ps.begin(), ps.end(), x, [](Rational v, const Piece& p) { return v < p.x0; });
  if (it != ps.begin()) --it;
  if (const std::optional<Rational> y = at(*it, x).rational()) return *y;
  approximate = true;
  return nearest(atApprox(*it, approx(x)));
}

}  // namespace

// Equations come out by traveller and then by time.
Shown cut(const Answers& all, const std::array<Minutes, 3>& drawn) {
  Shown out;
  for (std::size_t t = 0; t < drawn.size(); ++t) {
    const std::vector<Equation>& eqs = all.equations[t];
    for (const Span& s : drawn[t].spans()) {
      // Starts at the first equation that ends after the span begins. An equation for 20–50 with
      // 0–30 drawn is shown for 20–30; an overlap of one minute alone shows nothing.
      auto e = std::upper_bound(eqs.begin(), eqs.end(), s.from, [](Rational v, const Equation& q) { return v < q.to; });
      for (; e != eqs.end() && e->from < s.to; ++e) {
        Equation part = *e;
        part.from = std::max(e->from, s.from);
        part.to = std::min(e->to, s.to);
        if (part.from < part.to) out.equations.push_back(part);
      }
    }
  }
  // Only crossings up to the last minute drawn can show.
  Rational end;
  bool any = false;
  for (const Minutes& m : drawn)
    if (!m.empty() && (!any || m.spans().back().to > end)) {
      end = m.spans().back().to;
      any = true;
    }
  if (!any) return out;
  bool split = false;
  const auto last = std::upper_bound(all.crossings.begin(), all.crossings.end(), end,
                                     [](Rational v, const Crossing& c) { return v < c.minute; });
  for (auto c = all.crossings.begin(); c != last; ++c) {
    const Line& line = all.lines[static_cast<std::size_t>(c->first)];
    std::size_t parts = 0;
    // The stretch is cut first by what is drawn of one traveller, then each part by the other's,
    // so a crossing shows only where both lines are drawn.
    within(drawn[static_cast<std::size_t>(c->first)], c->minute, c->untilMinute, [&](Rational a, Rational b) {
      within(drawn[static_cast<std::size_t>(c->second)], a, b, [&](Rational u, Rational v) {
        Crossing part = *c;
        part.minute = u;
        part.untilMinute = v;
        // An end that the cut moved needs its own height; an untouched end keeps the one already
        // worked out.
        if (u != c->minute) part.metres = metresOn(line, u, part.approximate);
        if (v != c->untilMinute) part.untilMetres = metresOn(line, v, part.approximate);
        if (u == v) part.untilMetres = part.metres;
        out.crossings.push_back(part);
        ++parts;
      });
    });
    split |= parts > 1;
  }
  // The later parts of a stretch cut in two go among the crossings after it.
  if (split)
    stableSort(out.crossings, earlier);
  return out;
}

// `f` is the share of the way from the equation's start to its end. For y = 100x − 2000 over
// 20–50, one half gives x = 35 and y = 1500. If either coordinate does not fit, both are taken
// approximately.
std::pair<Rational, Rational> pointOn(const Equation& e, Rational f) {
  const Exact x = Exact(e.from) + (Exact(e.to) - e.from) * f;
  const Exact y = Exact(e.slope) * x + e.intercept;
  if (x.rational() && y.rational()) return {*x.rational(), *y.rational()};
  const long double ax = approx(e.from) + (approx(e.to) - approx(e.from)) * approx(f);
  return {nearest(ax), nearest(approx(e.slope) * ax + approx(e.intercept))};
}

std::array<Minutes, 3> drawnBy(const plan::Plans& plans, Scenario s) {
  std::array<Minutes, 3> out;
  for (const plan::Phase& phase : plans.of(s).phases)
    for (const plan::Step& step : phase.steps) {
      if (step.op != plan::Op::Plot) continue;
      // A step may reach beyond its phase; only the minutes inside the phase count, and a step
      // with none is passed over.
      const int last = std::min(step.to, phase.last);
      if (std::max(step.from, phase.first) > last) continue;
      // The run's first piece starts where the traveller sets off.
      out[static_cast<std::size_t>(step.who)].add(plans.walk(step.who).setOff, last);
    }
  return out;
}

std::string numberText(Rational r) {
  if (r.isWhole()) return whole(r.num());
  return whole(r.num()) + "/" + std::to_string(r.den());
}

namespace {

// To one decimal, halves away from zero, worked out exactly: "14.3".
std::string decimalText(Rational r) {
  const bool negative = r < 0;
  // The wider type keeps 20 · n from overflowing. The quotient is ten times the value plus a half,
  // rounded down: 100/7 gives 2007 / 14 = 143, written 14.3.
  const __int128 n = negative ? -static_cast<__int128>(r.num()) : r.num();
  const auto tenths = static_cast<std::int64_t>((20 * n + r.den()) / (2 * static_cast<__int128>(r.den())));
  const std::string s = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  // A small negative such as −1/30 rounds to 0.0 and is written without a sign.
  return negative && tenths != 0 ? "−" + s : s;
}

std::string approxText(Rational r, std::string_view unit) { return "約 " + decimalText(r) + " " + std::string(unit); }

}  // namespace

// Whole ends share one unit, as in 10〜20 分; otherwise each end carries its own unit and decimal.
std::string minutesText(Rational from, Rational to) {
  if (from.isWhole() && to.isWhole()) return numberText(from) + "〜" + numberText(to) + " 分";
  return valueText(from, "分") + "〜" + valueText(to, "分");
}

std::string valueText(Rational r, std::string_view unit) {
  std::string s = numberText(r) + " " + std::string(unit);
  if (r.isWhole()) return s;
  // Only denominators 1, 2, 5 and 10 divide 10, so 1/2 shows 0.5 as exact while 1/4 shows 約 0.3.
  const bool exact = 10 % r.den() == 0;  // in tenths
  return s + "（" + (exact ? "" : "約 ") + decimalText(r) + " " + std::string(unit) + "）";
}

std::string crossingText(const Crossing& c) {
  // An approximate value is shown only as a decimal, since its fraction in millionths would pass
  // for an exact answer.
  if (c.approximate) {
    if (!c.together()) return approxText(c.minute, "分") + "・" + approxText(c.metres, "m");
    return approxText(c.minute, "分") + "・" + approxText(c.metres, "m") + "〜" + approxText(c.untilMinute, "分") + "・" +
           approxText(c.untilMetres, "m");
  }
  if (!c.together()) return valueText(c.minute, "分") + "・" + valueText(c.metres, "m");
  // Two travellers standing together share one distance, so it is written once after the minutes;
  // if they move together, both end places are written.
  if (c.metres == c.untilMetres) return minutesText(c.minute, c.untilMinute) + "・" + valueText(c.metres, "m");
  return valueText(c.minute, "分") + "・" + valueText(c.metres, "m") + "〜" + valueText(c.untilMinute, "分") + "・" +
         valueText(c.untilMetres, "m");
}

// Slope 100 and intercept −2000 over 20–50 read y = 100x − 2000（20 ≦ x ≦ 50）. A fractional slope
// goes in brackets, a slope of 1 is left out, and a level line shows its height alone.
std::string equationText(const Equation& e) {
  std::string s = "y = ";
  const Rational k = e.slope, b = e.intercept;
  if (k != 0) {
    const Rational size = k < 0 ? -k : k;
    if (k < 0) s += "−";
    if (!size.isWhole())
      s += "(" + numberText(size) + ")";
    else if (size != 1)
      s += numberText(size);
    s += "x";
    if (b != 0) s += (b < 0 ? " − " : " + ") + numberText(b < 0 ? -b : b);
  } else {
    s += numberText(b);
  }
  return s + "（" + numberText(e.from) + " ≦ x ≦ " + numberText(e.to) + "）";
}

}  // namespace ichi::answers
