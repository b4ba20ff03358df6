#include "core/predictioncompare.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/captions.h"
#include "core/order.h"
#include "core/plans.h"

namespace ichi::predict {
namespace {

constexpr const char* kNoLines = "まだ線がありません";
constexpr const char* kNoPrediction = "予想がありません";
constexpr const char* kNothingYet = "まだ比べるところがありません";

// A traveller's line as drawn, from and until which minute.
struct Drawn {
  int traveller = 0;
  Rational from, until;
};

std::vector<TimePoint> timetableOf(const Line& line) {
  std::vector<TimePoint> out;
  for (const Spot& s : line) out.push_back({s.minute, s.metres});
  return out;
}

answers::Line answerLine(const Line& line, int id) {
  answers::Line out{id, {}};
  for (std::size_t i = 1; i < line.size(); ++i)
    out.pieces.push_back({line[i - 1].minute, line[i - 1].metres, line[i].minute, line[i].metres});
  return out;
}

Rational absolute(Rational r) { return r < 0 ? -r : r; }

bool within(Rational t, Rational from, Rational until) { return t >= from && t <= until; }

// ---- which predicted line is whose -------------------------------------------

// How far a predicted line runs from a timetable over the minutes both
// cover inside [from, until]: the mean gap in pixels at whole minutes.
double gap(const Scale& s, const Line& line, const std::vector<TimePoint>& real, Rational from, Rational until) {
  const Rational lo = std::max(from, line.front().minute), hi = std::min(until, line.back().minute);
  if (lo > hi) return std::numeric_limits<double>::infinity();
  const std::vector<TimePoint> predicted = timetableOf(line);
  double sum = 0;
  int n = 0;
  const auto add = [&](Rational t) {
    sum += std::fabs(s.y(metresAt(predicted, t)) - s.y(metresAt(real, t)));
    ++n;
  };
  add(lo);
  for (std::int64_t m = lo.floor() + 1; Rational(m) < hi; ++m) add(m);
  if (hi > lo) add(hi);
  return sum / n;
}

// For each drawn traveller, the index of its predicted line, or -1: as many
// travellers as can have one, and of those ways the nearest in all.
std::vector<int> assign(const Problem& p, const Scale& s, std::span<const Line> lines, std::span<const Drawn> drawn) {
  std::vector<std::vector<double>> cost(drawn.size());
  for (std::size_t d = 0; d < drawn.size(); ++d)
    for (const Line& line : lines)
      cost[d].push_back(gap(s, line, p.travellers[static_cast<std::size_t>(drawn[d].traveller)].points, drawn[d].from,
                            drawn[d].until));
  std::vector<int> best(drawn.size(), -1), now(drawn.size(), -1);
  int bestCount = 0;
  double bestCost = 0;
  std::vector<char> taken(lines.size(), 0);
  const auto go = [&](const auto& self, std::size_t d, int count, double total) -> void {
    if (d == drawn.size()) {
      if (count > bestCount || (count == bestCount && count > 0 && total < bestCost)) {
        best = now;
        bestCount = count;
        bestCost = total;
      }
      return;
    }
    for (std::size_t l = 0; l < lines.size(); ++l) {
      if (taken[l] || !std::isfinite(cost[d][l])) continue;
      taken[l] = true;
      now[d] = static_cast<int>(l);
      self(self, d + 1, count + 1, total + cost[d][l]);
      taken[l] = false;
    }
    now[d] = -1;
    self(self, d + 1, count, total);
  };
  go(go, 0, 0, 0);
  return best;
}

// ---- matching, one to one, nearest first ------------------------------------

// The rows of real things against predicted ones: pairs nearest first, each
// thing in one pair at most (`distance` is infinite where two may not pair);
// each real thing in time order with its predicted one or none, then the
// predicted ones left over. `text` takes either side as null where it is missing.
// A real thing `r` and a predicted one `q`, `d` apart.
struct Candidate {
  double d;
  std::size_t r, q;
};

void nearestFirst(std::vector<Candidate>& all) {
  stableSort(all, [](const Candidate& x, const Candidate& y) { return x.d < y.d; });
}

template <class T, class Distance, class Text, class Place>
void addRows(const std::vector<T>& actual, const std::vector<T>& guessed, Distance distance, Text text, Place place,
             Comparison& out) {
  std::vector<Candidate> all;
  for (std::size_t r = 0; r < actual.size(); ++r)
    for (std::size_t q = 0; q < guessed.size(); ++q)
      if (const double d = distance(actual[r], guessed[q]); std::isfinite(d)) all.push_back({d, r, q});
  nearestFirst(all);
  std::vector<const T*> partner(actual.size(), nullptr);
  std::vector<char> used(guessed.size(), 0);
  for (const Candidate& c : all) {
    if (partner[c.r] || used[c.q]) continue;
    partner[c.r] = &guessed[c.q];
    used[c.q] = true;
  }
  for (std::size_t r = 0; r < actual.size(); ++r) {
    const T* g = partner[r];
    out.rows.push_back({text(g, &actual[r]), g ? std::optional<Spot>(place(*g)) : std::nullopt, place(actual[r])});
  }
  for (std::size_t q = 0; q < guessed.size(); ++q)
    if (!used[q]) out.rows.push_back({text(&guessed[q], nullptr), place(guessed[q]), std::nullopt});
}

// 「予想 … → 実際 …」, 「予想なし」 or 「実際なし」 for a side missing.
std::string sides(const std::optional<std::string>& guess, const std::optional<std::string>& real) {
  return (guess ? "予想 " + *guess : std::string("予想なし")) + " → " + (real ? "実際 " + *real : std::string("実際なし"));
}

// ---- texts ----------------------------------------------------------------

using answers::valueText;

std::string placeText(Rational minute, Rational metres) { return valueText(minute, "分") + "・" + valueText(metres, "m"); }

std::string difference(Rational minutes, Rational metres) {
  if (minutes == 0 && metres == 0) return "（ちがいなし）";
  const std::string place = placeText(minutes, metres);
  // No blank after a closing bracket: 「（約 88.9 m）のちがい」.
  return "（" + place + (place.ends_with("）") ? "" : " ") + "のちがい）";
}

// ---- crossings ------------------------------------------------------------

void compareCrossings(const Scale& s, const answers::Answers& all, std::span<const Line> lines,
                      std::span<const Drawn> drawn, const DrawnMinutes& minutes, const std::vector<int>& whose,
                      Comparison& out) {
  const std::vector<answers::Crossing> real = answers::cut(all, minutes).crossings;
  const auto px = [&](Rational mins, Rational metres) {
    return std::hypot((s.xExact(mins) - s.xExact(0)).toDouble(), (s.yExact(0) - s.yExact(metres)).toDouble());
  };
    for (std::size_t a = 0; a < drawn.size(); ++a)
    for (std::size_t b = a + 1; b < drawn.size(); ++b) {
      const Rational from = std::max(drawn[a].from, drawn[b].from), until = std::min(drawn[a].until, drawn[b].until);
      const int first = std::min(drawn[a].traveller, drawn[b].traveller), second = std::max(drawn[a].traveller, drawn[b].traveller);
      std::vector<answers::Crossing> actual;
      for (const answers::Crossing& c : real)
        if (c.first == first && c.second == second) actual.push_back(c);
      std::vector<answers::Crossing> guessed;
      if (whose[a] >= 0 && whose[b] >= 0) {
        const std::vector<Line> two{lines[static_cast<std::size_t>(whose[a])], lines[static_cast<std::size_t>(whose[b])]};
        for (const answers::Crossing& c : crossings(two))
          if (within(c.minute, from, until)) guessed.push_back(c);
      }
      addRows(
          actual, guessed,
          [&](const answers::Crossing& r, const answers::Crossing& g) {
            return px(r.minute - g.minute, r.metres - g.metres);
          },
          [](const answers::Crossing* g, const answers::Crossing* r) {
            std::string t = sides(g ? std::optional(answers::crossingText(*g)) : std::nullopt,
                                  r ? std::optional(answers::crossingText(*r)) : std::nullopt);
            if (g && r) t += difference(absolute(g->minute - r->minute), absolute(g->metres - r->metres));
            return t;
          },
          [](const answers::Crossing& c) { return Spot{c.minute, c.metres}; }, out);
    }
}

// ---- one traveller: leaving, reaching and stopping ----------------------------

struct Event {
  enum class Kind : std::uint8_t { Arrive, Stop, Leave };  // the order at one minute
  Kind kind;
  Rational metres;  // where: an end of the road, or where it stops
  Rational from, to;  // a stop's minutes; an arrival or a leaving at `from`
};

std::vector<Event> eventsOf(const std::vector<TimePoint>& pts, Rational road, Rational from, Rational until) {
  std::vector<Event> out;
  const auto isEnd = [&](Rational m) { return m == 0 || m == road; };
  // Standing before it first moves is waiting to set off, and after it last
  // moves, having arrived: neither is a stop.
  std::size_t firstMove = pts.size(), lastMove = 0;
  for (std::size_t i = 1; i < pts.size(); ++i)
    if (pts[i - 1].metres != pts[i].metres) {
      firstMove = std::min(firstMove, i);
      lastMove = i;
    }
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const TimePoint &a = pts[i - 1], &b = pts[i];
    if (a.metres == b.metres) {
      if (i < firstMove || i > lastMove) continue;
      if (!out.empty() && out.back().kind == Event::Kind::Stop && out.back().to == a.minute && out.back().metres == a.metres)
        out.back().to = b.minute;
      else
        out.push_back({Event::Kind::Stop, a.metres, a.minute, b.minute});
      continue;
    }
    if (isEnd(a.metres)) out.push_back({Event::Kind::Leave, a.metres, a.minute, a.minute});
    if (isEnd(b.metres)) out.push_back({Event::Kind::Arrive, b.metres, b.minute, b.minute});
  }
  std::vector<Event> kept;
  for (const Event& e : out)
    if (within(e.from, from, until) && within(e.to, from, until)) kept.push_back(e);
  stableSort(kept, [](const Event& x, const Event& y) {
    return x.from != y.from ? x.from < y.from : x.kind < y.kind;
  });
  return kept;
}

// A line's pieces as timetable points, in time order: a piece that starts
// off where the one before ended is a jump, two points at one minute.
std::vector<TimePoint> pointsOf(const std::vector<answers::Piece>& pieces) {
  std::vector<TimePoint> out;
  const auto add = [&](Rational x, Rational y) {
    if (out.empty() || out.back().minute != x || out.back().metres != y) out.push_back({x, y});
  };
  for (const answers::Piece& piece : pieces) {
    add(piece.x0, piece.y0);
    add(piece.x1, piece.y1);
  }
  return out;
}

void compareEvents(const Problem& p, const answers::Line& real, std::span<const Line> lines, const Drawn& drawn,
                   int whose, Comparison& out) {
  // The real line as drawn, each drawn stretch on its own: before and after
  // what is drawn, nothing is known of it.
  std::vector<Event> actual;
  for (std::size_t i = 0; i < real.pieces.size();) {
    std::size_t j = i + 1;
    while (j < real.pieces.size() && real.pieces[j].x0 == real.pieces[j - 1].x1) ++j;
    const std::vector<answers::Piece> stretch(real.pieces.begin() + static_cast<std::ptrdiff_t>(i),
                                              real.pieces.begin() + static_cast<std::ptrdiff_t>(j));
    for (const Event& e : eventsOf(pointsOf(stretch), p.road, drawn.from, drawn.until)) actual.push_back(e);
    i = j;
  }
  const std::vector<Event> guessed =
      whose < 0 ? std::vector<Event>{}
                : eventsOf(timetableOf(lines[static_cast<std::size_t>(whose)]), p.road, drawn.from, drawn.until);
  const auto what = [&](const Event& e) {
    switch (e.kind) {
      case Event::Kind::Arrive: return placeText(p, e.metres) + "に着く";
      case Event::Kind::Leave: return placeText(p, e.metres) + "を出る";
      default: return placeText(p, e.metres) + "で止まる";
    }
  };
  const auto when = [](const Event& e) {
    if (e.kind != Event::Kind::Stop) return valueText(e.from, "分");
    return answers::minutesText(e.from, e.to) + "（" + valueText(e.to - e.from, "分間") + "）";
  };
  addRows(
      actual, guessed,
      [](const Event& a, const Event& g) {
        if (a.kind != g.kind || a.metres != g.metres) return std::numeric_limits<double>::infinity();
        return (absolute(a.from - g.from) + absolute(a.to - g.to)).toDouble();
      },
      [&](const Event* g, const Event* r) {
        return what(r ? *r : *g) + " " +
               sides(g ? std::optional(when(*g)) : std::nullopt, r ? std::optional(when(*r)) : std::nullopt);
      },
      [](const Event& e) { return Spot{e.from, e.metres}; }, out);
}

// Each drawn traveller's first and last minute drawn, with the minutes up
// to its timetable's end when it is drawn to the last whole minute before.
std::vector<Drawn> drawnOf(const Problem& p, DrawnMinutes& minutes) {
  std::vector<Drawn> out;
  for (std::size_t t = 0; t < minutes.size(); ++t) {
    answers::Minutes& m = minutes[t];
    if (m.empty()) continue;
    Drawn d{static_cast<int>(t), m.spans().front().from, m.spans().back().to};
    // A line drawn to its run's last whole minute shows the whole
    // timetable: B's run ends at 63 分, and B reaches the station at 190/3.
    const Rational end = p.travellers[t].points.back().minute;
    if (d.until < end && d.until >= Rational(end.floor())) {
      m.add(d.until, end);
      d.until = end;
    }
    out.push_back(d);
  }
  return out;
}

}  // namespace

std::vector<answers::Line> realLines(const answers::Answers& all, const DrawnMinutes& drawn) {
  std::vector<answers::Line> out;
  for (std::size_t t = 0; t < drawn.size(); ++t) {
    if (drawn[t].empty()) continue;
    const std::vector<TimePoint> line = pointsOf(all.lines[t].pieces);
    answers::Line cut{static_cast<int>(t), {}};
    for (const answers::Span& s : drawn[t].spans())
      for (const answers::Piece& piece : answers::timetablePieces(line, s.from, s.to)) cut.pieces.push_back(piece);
    out.push_back(std::move(cut));
  }
  return out;
}

std::vector<answers::Crossing> crossings(std::span<const Line> lines) {
  std::vector<answers::Line> all;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].size() >= 2) all.push_back(answerLine(lines[i], static_cast<int>(i)));
  return answers::crossings(all);
}

Comparison compare(const Problem& p, std::span<const Line> predicted, const DrawnMinutes& drawn) {
  return compare(p, answers::ofRuns(plan::Plans(p)), predicted, drawn);
}

Comparison compare(const Problem& p, const answers::Answers& all, std::span<const Line> predicted,
                   const DrawnMinutes& drawnMinutes) {
  Comparison out;
  DrawnMinutes minutes = drawnMinutes;
  const std::vector<Drawn> drawn = drawnOf(p, minutes);
  std::vector<Line> lines;
  for (const Line& l : predicted)
    if (l.size() >= 2) lines.push_back(l);
  if (drawn.empty()) {
    out.message = kNoLines;
    return out;
  }
  if (lines.empty()) {
    out.message = kNoPrediction;
    return out;
  }
  const Scale s(p);
  const std::vector<int> whose = assign(p, s, lines, drawn);
  if (drawn.size() == 1) {
    const std::vector<answers::Line> real = realLines(all, minutes);
    compareEvents(p, real.front(), lines, drawn[0], whose[0], out);
  } else {
    compareCrossings(s, all, lines, drawn, minutes, whose, out);
  }
  if (out.rows.empty()) out.message = kNothingYet;
  return out;
}

std::string rowMark(std::size_t row) {
  if (row < 20) {
    // ① is U+2460; the twenty run on in order.
    const auto cp = static_cast<unsigned>(0x2460 + row);
    return {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))};
  }
  return "(" + std::to_string(row + 1) + ")";
}

std::string rowText(const Comparison& c, std::size_t row) { return rowMark(row) + " " + c.rows[row].text; }

}  // namespace ichi::predict
