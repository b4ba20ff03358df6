#include "core/predictioncompare.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "core/amounttext.h"

namespace ichi::predict {
namespace {

constexpr const char* kNoLines = "まだ線がありません";
constexpr const char* kNoPrediction = "予想がありません";
constexpr const char* kNothingYet = "まだ比べるところがありません";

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
  std::vector<bool> taken(lines.size(), false);
  std::function<void(std::size_t, int, double)> go = [&](std::size_t d, int count, double total) {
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
      go(d + 1, count + 1, total + cost[d][l]);
      taken[l] = false;
    }
    now[d] = -1;
    go(d + 1, count, total);
  };
  go(0, 0, 0);
  return best;
}

// ---- matching, one to one, nearest first ------------------------------------

// The rows of real things against predicted ones: pairs nearest first, each
// thing in one pair at most (`distance` is infinite where two may not pair);
// each real thing in time order with its predicted one or none, then the
// predicted ones left over. `text` takes either side as null where it is missing.
template <class T, class Distance, class Text, class Place>
void addRows(const std::vector<T>& actual, const std::vector<T>& guessed, Distance distance, Text text, Place place,
             Comparison& out) {
  struct Candidate {
    double d;
    std::size_t r, q;
  };
  std::vector<Candidate> all;
  for (std::size_t r = 0; r < actual.size(); ++r)
    for (std::size_t q = 0; q < guessed.size(); ++q)
      if (const double d = distance(actual[r], guessed[q]); std::isfinite(d)) all.push_back({d, r, q});
  std::stable_sort(all.begin(), all.end(), [](const Candidate& x, const Candidate& y) { return x.d < y.d; });
  std::vector<const T*> partner(actual.size(), nullptr);
  std::vector<bool> used(guessed.size(), false);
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

std::string rangeText(Rational from, Rational to) {
  if (from.isWhole() && to.isWhole()) return answers::numberText(from) + "〜" + amountText(to, "分");
  return amountText(from, "分") + "〜" + amountText(to, "分");
}

std::string crossingPlace(const answers::Crossing& c) {
  if (!c.together()) return placeText(c.minute, c.metres);
  if (c.metres == c.untilMetres) return rangeText(c.minute, c.untilMinute) + "・" + amountText(c.metres, "m");
  return placeText(c.minute, c.metres) + "〜" + placeText(c.untilMinute, c.untilMetres);
}

std::string difference(Rational minutes, Rational metres) {
  if (minutes == 0 && metres == 0) return "（ちがいなし）";
  const std::string place = placeText(minutes, metres);
  // No blank after a closing bracket: 「（約 88.9 m）のちがい」.
  return "（" + place + (place.ends_with("）") ? "" : " ") + "のちがい）";
}

// ---- crossings ------------------------------------------------------------

void compareCrossings(const Problem& p, const Scale& s, std::span<const Line> lines, std::span<const Drawn> drawn,
                      const std::vector<int>& whose, Comparison& out) {
  const std::vector<answers::Line> real = realLines(p, drawn);
  const auto px = [&](Rational minutes, Rational metres) {
    return std::hypot((s.xExact(minutes) - s.xExact(0)).toDouble(), (s.yExact(0) - s.yExact(metres)).toDouble());
  };
  for (std::size_t a = 0; a < drawn.size(); ++a)
    for (std::size_t b = a + 1; b < drawn.size(); ++b) {
      const Rational from = std::max(drawn[a].from, drawn[b].from), until = std::min(drawn[a].until, drawn[b].until);
      const std::vector<answers::Line> pair{real[a], real[b]};
      const std::vector<answers::Crossing> actual = answers::crossings(pair);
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
            std::string t = sides(g ? std::optional(crossingPlace(*g)) : std::nullopt,
                                  r ? std::optional(crossingPlace(*r)) : std::nullopt);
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
  std::stable_sort(kept.begin(), kept.end(), [](const Event& x, const Event& y) {
    return x.from != y.from ? x.from < y.from : x.kind < y.kind;
  });
  return kept;
}

void compareEvents(const Problem& p, std::span<const Line> lines, const Drawn& drawn, int whose, Comparison& out) {
  const std::vector<TimePoint>& timetable = p.travellers[static_cast<std::size_t>(drawn.traveller)].points;
  const std::vector<Event> actual = eventsOf(timetable, p.road, drawn.from, drawn.until);
  const std::vector<Event> guessed =
      whose < 0 ? std::vector<Event>{}
                : eventsOf(timetableOf(lines[static_cast<std::size_t>(whose)]), p.road, drawn.from, drawn.until);
  const auto what = [&](const Event& e) {
    const std::string place = e.metres == p.road ? topPlace(p) : e.metres == 0 ? bottomPlace(p) : "";
    switch (e.kind) {
      case Event::Kind::Arrive: return place + "に着く";
      case Event::Kind::Leave: return place + "を出る";
      default: return (place.empty() ? "駅から " + amountText(e.metres, "m") + " の所" : place) + "で止まる";
    }
  };
  const auto when = [](const Event& e) {
    if (e.kind != Event::Kind::Stop) return amountText(e.from, "分");
    return rangeText(e.from, e.to) + "（" + amountText(e.to - e.from, "分間") + "）";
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

}  // namespace

std::vector<Drawn> drawnRanges(std::span<const answers::Line> lines) {
  std::vector<Drawn> out;
  for (const answers::Line& l : lines) {
    if (l.pieces.empty()) continue;
    Drawn d{l.traveller, l.pieces.front().x0, l.pieces.front().x1};
    for (const answers::Piece& piece : l.pieces) {
      d.from = std::min({d.from, piece.x0, piece.x1});
      d.until = std::max({d.until, piece.x0, piece.x1});
    }
    out.push_back(d);
  }
  return out;
}

std::vector<answers::Line> realLines(const Problem& p, std::span<const Drawn> drawn) {
  std::vector<answers::Line> out;
  for (const Drawn& d : drawn)
    out.push_back({d.traveller, answers::timetablePieces(p.travellers[static_cast<std::size_t>(d.traveller)].points,
                                                         d.from, d.until)});
  return out;
}

std::vector<answers::Crossing> crossings(std::span<const Line> lines) {
  std::vector<answers::Line> all;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].size() >= 2) all.push_back(answerLine(lines[i], static_cast<int>(i)));
  return answers::crossings(all);
}

// The problem's own names, once problems carry them.
std::string topPlace(const Problem&) { return "公園"; }
std::string bottomPlace(const Problem&) { return "駅"; }

Comparison compare(const Problem& p, std::span<const Line> predicted, std::span<const Drawn> drawnLines) {
  Comparison out;
  std::vector<Drawn> drawn;
  for (const Drawn& d : drawnLines) {
    const bool again = std::any_of(drawn.begin(), drawn.end(), [&](const Drawn& e) { return e.traveller == d.traveller; });
    if (d.traveller < 0 || d.traveller > 2 || d.from > d.until || again) continue;
    drawn.push_back(d);
    // A line drawn to its run's last whole minute shows the whole
    // timetable: B's run ends at 63 分, and B reaches the station at 190/3.
    const Rational end = p.travellers[static_cast<std::size_t>(d.traveller)].points.back().minute;
    if (d.until < end && d.until >= Rational(end.floor())) drawn.back().until = end;
  }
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
  if (drawn.size() == 1)
    compareEvents(p, lines, drawn[0], whose[0], out);
  else
    compareCrossings(p, s, lines, drawn, whose, out);
  if (out.rows.empty()) out.message = kNothingYet;
  return out;
}

}  // namespace ichi::predict
