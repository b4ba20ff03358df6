#include "core/problemedit.h"

#include "core/plans.h"

#include <vector>

namespace ichi {
namespace {

std::string jsonString(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// A statement's text: its line breaks kept, other control characters as blanks.
std::string jsonLines(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '\r') continue;
    if (static_cast<unsigned char>(c) < 0x20) {
      out += ' ';
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// A form line's two numbers: split at commas (ASCII, full-width or 、) and blanks.
std::vector<std::string> fieldsOf(std::string_view line) {
  std::vector<std::string> out;
  std::string cur;
  const auto flush = [&] {
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (std::size_t i = 0; i < line.size();) {
    if (line.substr(i, 3) == "\xEF\xBC\x8C" || line.substr(i, 3) == "\xE3\x80\x81" || line.substr(i, 3) == "\xE3\x80\x80") {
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

}  // namespace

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
  std::string json = "{\"title\": " + jsonString(f.title) + ", \"road\": " + jsonString(f.road) +
                     ", \"minutes\": " + jsonString(f.minutes) + ", \"travellers\": [";
  for (std::size_t i = 0; i < 3; ++i) {
    json += i ? ", " : "";
    json += "{\"name\": " + jsonString(f.names[i]) + ", \"points\": [";
    std::size_t line = 0, start = 0, written = 0;
    while (start <= f.points[i].size()) {
      const std::size_t end = std::min(f.points[i].find('\n', start), f.points[i].size());
      const std::vector<std::string> xy = fieldsOf(std::string_view(f.points[i]).substr(start, end - start));
      ++line;
      start = end + 1;
      if (xy.empty()) continue;
      if (xy.size() != 2)
        return {std::nullopt, std::to_string(i + 1) + " 人目の点の " + std::to_string(line) +
                                  " 行目：「分, m」のように数を 2 つ書いてください"};
      json += written++ ? ", " : "";
      json += "[" + jsonString(xy[0]) + ", " + jsonString(xy[1]) + "]";
    }
    json += "]}";
  }
  json += "]";
  // A blank optional field is one the problem does not set.
  const auto blank = [](const std::string& t) { return t.find_first_not_of(" \n\r\t") == std::string::npos; };
  if (!blank(f.top) || !blank(f.bottom)) {
    json += ", \"places\": {";
    if (!blank(f.top)) json += "\"top\": " + jsonString(f.top);
    if (!blank(f.top) && !blank(f.bottom)) json += ", ";
    if (!blank(f.bottom)) json += "\"bottom\": " + jsonString(f.bottom);
    json += "}";
  }
  if (!blank(f.clock)) json += ", \"clock\": " + jsonString(f.clock);
  if (!blank(f.text)) json += ", \"text\": " + jsonLines(f.text);
  return readProblem(json + "}");
}

std::string walkLines(Rational minute, bool fromPark, Rational speed, Rational road) {
  if (speed <= 0) return "";
  const Rational from = fromPark ? road : Rational(0), to = fromPark ? Rational(0) : road;
  return fractionText(minute) + ", " + fractionText(from) + "\n" + fractionText(minute + road / speed) + ", " +
         fractionText(to) + "\n";
}

std::string stopLine(const std::string& points, Rational minutes) {
  std::size_t start = 0;
  std::vector<std::string> last;
  while (start <= points.size()) {
    const std::size_t end = std::min(points.find('\n', start), points.size());
    const std::vector<std::string> xy = fieldsOf(std::string_view(points).substr(start, end - start));
    if (!xy.empty()) last = xy;
    start = end + 1;
  }
  if (last.size() != 2) return "";
  const std::optional<Rational> minute = readNumberText(last[0]), metres = readNumberText(last[1]);
  if (!minute || !metres) return "";
  return fractionText(*minute + minutes) + ", " + fractionText(*metres) + "\n";
}

Preview previewOf(const Problem& p, double size) {
  Preview out;
  const plan::Scale scale{p.road, p.minutes};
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
  for (std::int64_t m = scale.minuteStep(); Rational(m) < p.minutes; m += scale.minuteStep()) out.columns.push_back(x(Rational(m)));
  for (std::int64_t d = scale.metreStep(); Rational(d) < p.road; d += scale.metreStep()) out.rows.push_back(y(Rational(d)));
  return out;
}

}  // namespace ichi
