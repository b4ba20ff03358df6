#include "core/statement.h"

#include "core/answers.h"
#include "core/captions.h"
#include "core/problemfile.h"

namespace ichi {
namespace {

// A quantity as the answers and the help write it: 「20/3 分（約 6.7 分）」.
std::string value(Rational r, std::string_view unit) { return answers::valueText(r, unit); }
// And the word after it: a blank between them, none after a closing bracket.
std::string then(const std::string& quantity, std::string_view word) {
  return quantity + (quantity.ends_with("）") ? "" : " ") + std::string(word);
}

// A place on the road: an end by its name, else by the metres from the bottom.
std::string placeOf(const Problem& p, Rational metres) { return placeText(p, metres); }

bool isEnd(const Problem& p, Rational metres) { return metres == 0 || metres == p.road; }

// A stretch of the timetable: a move at one speed, or a stop.
struct Stretch {
  Rational from, to;      // minutes
  Rational start, end;    // metres
  bool moving() const { return start != end; }
  Rational speed() const {
    const Rational v = (end - start) / (to - from);
    return v < 0 ? -v : v;
  }
  int direction() const { return end > start ? 1 : end < start ? -1 : 0; }
};

// The timetable as stretches, the ones that go on one another at the same
// speed and direction taken together.
std::vector<Stretch> stretchesOf(const std::vector<TimePoint>& pts) {
  std::vector<Stretch> out;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const Stretch s{pts[i - 1].minute, pts[i].minute, pts[i - 1].metres, pts[i].metres};
    if (!out.empty()) {
      Stretch& last = out.back();
      const bool sameStop = !last.moving() && !s.moving();
      const bool sameMove = last.moving() && s.moving() && last.direction() == s.direction() && last.speed() == s.speed();
      if (sameStop || sameMove) {
        last.to = s.to;
        last.end = s.end;
        continue;
      }
    }
    out.push_back(s);
  }
  return out;
}

}  // namespace

std::string travellerSentence(const Problem& p, int traveller) {
  const Traveller& t = p.travellers[static_cast<std::size_t>(traveller)];
  std::vector<Stretch> parts = stretchesOf(t.points);
  // Standing before the first move says only when it sets off.
  while (!parts.empty() && !parts.front().moving()) parts.erase(parts.begin());
  // And standing after the last move is where it stays: nothing to tell.
  while (!parts.empty() && !parts.back().moving()) parts.pop_back();
  if (parts.empty()) {
    const Rational at = t.points.empty() ? Rational(0) : t.points.front().metres;
    return t.name + "は、ずっと" + placeOf(p, at) + "にいました。";
  }
  std::string s = t.name + "は、" + placeOf(p, parts.front().start) + "を " + value(parts.front().from, "分") + "に出発し、";
  const Stretch* lastMove = nullptr;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Stretch& part = parts[i];
    const bool last = i + 1 == parts.size();
    if (!part.moving()) {
      // A stop always follows a move here: 「そこで」 is where that move ended.
      s += "そこで " + value(part.to - part.from, "分間") + "休み、";
      continue;
    }
    if (lastMove) {
      if (lastMove->direction() != part.direction()) s += "折り返して";
      else if (i > 0 && parts[i - 1].moving()) s += "そこから";
    }
    s += lastMove && lastMove->speed() == part.speed() ? std::string("同じ速さで")
                                                        : "分速 " + then(value(part.speed(), "m"), "で");
    const std::string to = placeOf(p, part.end);
    if (last)
      s += isEnd(p, part.end) ? to + "へ向かいました。" : to + "まで進みました。";
    else
      s += isEnd(p, part.end) ? to + "まで行き、" : to + "まで進み、";
    lastMove = &part;
  }
  return s;
}

std::vector<std::string> writtenStatement(const Problem& p) {
  std::vector<std::string> out;
  out.push_back(topPlace(p) + "と" + bottomPlace(p) + "の間に " + then(value(p.road, "m"), "のまっすぐな道があります。"));
  for (int i = 0; i < 3; ++i) out.push_back(travellerSentence(p, i));
  return out;
}

std::vector<std::string> statementParagraphs(const Problem& p) {
  if (p.text.empty()) return writtenStatement(p);
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= p.text.size()) {
    const std::size_t end = std::min(p.text.find('\n', start), p.text.size());
    std::string line = p.text.substr(start, end - start);
    bool blank = true;
    for (char c : line)
      if (c != ' ') blank = false;
    if (!blank) out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

}  // namespace ichi
