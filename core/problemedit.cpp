/*
 * Turns the editor form's strings into a Problem and back, and works out what the shortcut buttons
 * add to a lane and the small preview graph. readForm fills one Problem from the top down and
 * stops at the first complaint; the road and span must be good before any point is read, since the
 * points' messages and checks use them. The shortcuts work on a lane's raw text instead, so they
 * read again what they need from it and leave ranges and order to the next readForm. No state is
 * kept between calls.
 */
#include "core/problemedit.h"

#include "core/plans.h"
#include "core/problemcheck.h"

#include <vector>

namespace ichi {
namespace {

using check::NumberRead;
using check::NumberWhy;
using check::Voice;

// A form line's numbers: split at commas (ASCII, full-width, 、 and its
// half-width form) and blanks (the ideographic one too).
std::vector<std::string> fieldsOf(std::string_view line) {
  std::vector<std::string> out;
  std::string cur;
  const auto flush = [&] {
    // Empty runs are dropped, so "10 , 600" gives two fields. A blank inside a fraction splits it,
    // though: "190 / 3" gives three.
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (std::size_t i = 0; i < line.size();) {
    // Near the end of the line substr gives fewer than three bytes, which match no separator.
    const std::string_view three = line.substr(i, 3);
    if (three == "\xEF\xBC\x8C" || three == "\xE3\x80\x81" || three == "\xEF\xBD\xA4" || three == "\xE3\x80\x80") {
      flush();
      i += 3;
    } else if (line[i] == ',' || line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      flush();
      ++i;
    } else {
      cur += line[i++];
    }
  }
  flush();
  return out;
}

// The result is a view into t and lives no longer than it.
std::string_view trimmed(std::string_view t) {
  std::size_t a = 0, b = t.size();
  while (a < b && (t[a] == ' ' || t[a] == '\t')) ++a;
  while (b > a && (t[b - 1] == ' ' || t[b - 1] == '\t')) --b;
  return t.substr(a, b - a);
}

// Folding comes first so that ideographic spaces count as blanks; a line break does not.
bool blank(std::string_view t) { return check::foldNumberText(t).find_first_not_of(" \t") == std::string::npos; }

// The points of a lane with the line each came from (from 1); or why not.
struct Lines {
  std::vector<TimePoint> points;
  // Runs parallel to points: lineOf[k] is the line of points[k].
  std::vector<std::size_t> lineOf;
  std::string error;
};

Lines pointLines(const ProblemForm& f, std::size_t i, const Problem& p) {
  Lines out;
  const std::string& text = f.points[i];
  const std::string named = check::who(i, check::nameProblem(i, f.names[i], Voice::Form).empty() ? f.names[i] : "");
  std::size_t line = 0, start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::vector<std::string> xy = fieldsOf(std::string_view(text).substr(start, end - start));
    ++line;
    start = end + 1;
    if (xy.empty()) continue;
    const std::string at = named + "の点の " + std::to_string(line) + " 行目：";
    if (xy.size() != 2) {
      out.error = at + "「分, m」のように数を 2 つ書いてください（今は " + std::to_string(xy.size()) + " つです）";
      return out;
    }
    // Asked before the push, so a lane of exactly kMaxPoints passes and the next line with two
    // fields is refused.
    if (out.points.size() == kMaxPoints) {
      out.error = named + "の点が多すぎます（" + std::to_string(kMaxPoints) + " 個まで）";
      return out;
    }
    const NumberRead minute = check::readNumberText(xy[0]), metres = check::readNumberText(xy[1]);
    if (minute.why != NumberWhy::None) {
      out.error = check::pointNumberProblem(at, true, minute, xy[0], p.minutes, p.road);
      return out;
    }
    if (metres.why != NumberWhy::None) {
      out.error = check::pointNumberProblem(at, false, metres, xy[1], p.minutes, p.road);
      return out;
    }
    out.points.push_back({minute.value, metres.value});
    out.lineOf.push_back(line);
  }
  return out;
}

}  // namespace

// The braces fill ProblemForm in the order of its fields. Most are plain strings, so a field moved
// there would shift texts here without a compile error. Numbers go out as exact fractions, not
// rounded decimals.
ProblemForm formOf(const Problem& p) {
  ProblemForm f{p.title, fractionText(p.road), fractionText(p.minutes), {}, {}, p.text, p.top, p.bottom, p.clock};
  for (std::size_t i = 0; i < 3; ++i) {
    f.names[i] = p.travellers[i].name;
    for (const TimePoint& pt : p.travellers[i].points)
      f.points[i] += fractionText(pt.minute) + ", " + fractionText(pt.metres) + "\n";
  }
  return f;
}

ProblemOrError readForm(const ProblemForm& f) {
  const auto error = [](std::string why) { return ProblemOrError{std::nullopt, std::move(why)}; };
  const Voice v = Voice::Form;
  Problem p;
  if (std::string e = check::titleProblem(f.title, v); !e.empty()) return error(e);
  p.title = f.title;
  // An empty box gets a message of its own, not the one for a text that is no number.
  const auto head = [&](const std::string& text, bool isRoad, Rational& into) -> std::string {
    const std::string label = isRoad ? check::roadLabel(v) : check::minutesLabel(v);
    if (blank(text)) return label + "を書いてください";
    const NumberRead n = check::readNumberText(text);
    if (n.why != NumberWhy::None) return check::headNumberProblem(label, isRoad, n, trimmed(text));
    into = n.value;
    return "";
  };
  if (std::string e = head(f.road, true, p.road); !e.empty()) return error(e);
  if (std::string e = head(f.minutes, false, p.minutes); !e.empty()) return error(e);
  if (std::string e = check::headProblem(p, v); !e.empty()) return error(e);
  // The optional fields, under the head as the form has them; one left
  // blank is not set.
  const auto optional = [](const std::string& t, bool lines) {
    std::string out;
    for (char c : t)
      if (!(lines && c == '\r')) out += c;  // a pasted Windows line end is one break
    // Folding serves the test for blankness; what is returned keeps the characters as typed, outer
    // blanks included.
    std::string folded = check::foldNumberText(out);
    return folded.find_first_not_of(" \t\r\n") == std::string::npos ? std::string() : out;
  };
  p.top = optional(f.top, false);
  p.bottom = optional(f.bottom, false);
  p.clock = optional(f.clock, false);
  p.text = optional(f.text, true);
  if (std::string e = check::extrasProblem(p, v); !e.empty()) return error(e);
  std::array<std::vector<std::size_t>, 3> lineOf;
  // places points at lineOf, which is still empty here. Each lane's lines must be stored before
  // travellerProblem is called for it, or a message would index an empty vector.
  const check::Places places{v, &lineOf};
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::string e = check::nameProblem(i, f.names[i], v); !e.empty()) return error(e);
    p.travellers[i].name = f.names[i];
    Lines lines = pointLines(f, i, p);
    if (!lines.error.empty()) return error(lines.error);
    p.travellers[i].points = std::move(lines.points);
    lineOf[i] = std::move(lines.lineOf);
    if (std::string e = check::travellerProblem(p, i, places); !e.empty()) return error(e);
  }
  return {std::move(p), ""};
}

// Speed 0 would divide by zero, hence the early "". With road 1200, speed 60 and minute 10 from
// the station the lines are "10, 0" and "30, 1200". An arrival past the span is not caught here.
std::string walkLines(Rational minute, bool fromPark, Rational speed, Rational road) {
  if (speed <= 0) return "";
  const Rational from = fromPark ? road : Rational(0), to = fromPark ? Rational(0) : road;
  return fractionText(minute) + ", " + fractionText(from) + "\n" + fractionText(minute + road / speed) + ", " +
         fractionText(to) + "\n";
}

namespace {

// The last point of a lane's text, when its last line is one.
std::optional<TimePoint> lastPoint(const std::string& points) {
  std::size_t start = 0;
  std::vector<std::string> last;
  while (start <= points.size()) {
    const std::size_t end = std::min(points.find('\n', start), points.size());
    const std::vector<std::string> xy = fieldsOf(std::string_view(points).substr(start, end - start));
    // Blank lines leave the earlier fields standing, so the last line with something on it
    // decides.
    if (!xy.empty()) last = xy;
    start = end + 1;
  }
  if (last.size() != 2) return std::nullopt;
  const std::optional<Rational> minute = readNumberText(last[0]), metres = readNumberText(last[1]);
  if (!minute || !metres) return std::nullopt;
  return TimePoint{*minute, *metres};
}

// A last line typed without its line break gets one first, or the new point would run into it.
std::string appended(const std::string& points, const std::string& lines) {
  if (points.empty() || points.back() == '\n') return points + lines;
  return points + "\n" + lines;
}

// A name that fails its check is left out of the message, and the lane is known by its number
// alone.
std::string laneWho(const ProblemForm& f, std::size_t i) {
  return check::who(i, check::nameProblem(i, f.names[i], Voice::Form).empty() ? f.names[i] : "");
}

}  // namespace

// Same metres, later minute: after "10, 600" a stop of 5 gives "15, 600".
std::string stopLine(const std::string& points, Rational minutes) {
  const std::optional<TimePoint> last = lastPoint(points);
  if (!last) return "";
  return fractionText(last->minute + minutes) + ", " + fractionText(last->metres) + "\n";
}

Shortcut addWalk(const ProblemForm& f, std::size_t i, std::string_view setOff, bool fromPark, std::string_view speed) {
  const std::string who = laneWho(f, i) + "：";
  const std::optional<Rational> road = readNumberText(f.road), t = readNumberText(setOff), v = readNumberText(speed);
  if (!road || *road <= 0) return {"", who + "先に道のりを書いてください"};
  if (!t) return {"", who + "出発する分を数で書いてください"};
  if (!v || *v <= 0) return {"", who + "分速を 0 より大きい数で書いてください"};
  std::string lines = walkLines(*t, fromPark, *v, *road);
  // Setting off from where a stop left the traveller: that point is there already.
  const std::optional<TimePoint> last = lastPoint(f.points[i]);
  // Two points at one minute are refused by travellerProblem, so the walk's first line goes when
  // the lane already ends there. At the same minute but another place both lines stay, and
  // readForm then complains.
  if (last && last->minute == *t && last->metres == (fromPark ? *road : Rational(0))) lines.erase(0, lines.find('\n') + 1);
  return {appended(f.points[i], lines), ""};
}

Shortcut addStop(const ProblemForm& f, std::size_t i, std::string_view minutes) {
  const std::string who = laneWho(f, i) + "：";
  const std::optional<Rational> k = readNumberText(minutes);
  if (!k || *k <= 0) return {"", who + "止まる分を 0 より大きい数で書いてください"};
  const std::string line = stopLine(f.points[i], *k);
  if (line.empty()) return {"", who + "止まる前の点を、先に 1 行に「分, m」で書いてください"};
  return {appended(f.points[i], line), ""};
}

// Divides by the span and the road, so both must be above 0.
Preview previewOf(const Problem& p, double size) {
  Preview out;
  const Scale scale(p);
  const double span = p.minutes.toDouble(), road = p.road.toDouble();
  const auto x = [&](Rational minute) { return size * minute.toDouble() / span; };
  const auto y = [&](Rational metres) { return size - size * metres.toDouble() / road; };
  for (std::size_t i = 0; i < 3; ++i) {
    const std::vector<TimePoint>& pts = p.travellers[i].points;
    if (pts.empty()) continue;
    auto& line = out.lines[i];
    if (pts.front().minute > 0) line.emplace_back(0.0, y(pts.front().metres));
    for (const TimePoint& pt : pts) line.emplace_back(x(pt.minute), y(pt.metres));
    if (pts.back().minute < p.minutes) line.emplace_back(size, y(pts.back().metres));
  }
  // Starting one step in and stopping before the span leaves out both edges: a span of 60 with a
  // step of 10 gives five lines, 10 to 50. The step must be above 0 for the loop to end.
  for (std::int64_t m = scale.minuteStep(); Rational(m) < p.minutes; m += scale.minuteStep()) out.columns.push_back(x(Rational(m)));
  for (std::int64_t d = scale.metreStep(); Rational(d) < p.road; d += scale.metreStep()) out.rows.push_back(y(Rational(d)));
  return out;
}

}  // namespace ichi
