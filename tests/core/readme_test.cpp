// What the README tells a teacher about the default problem, held against the
// problem itself: each traveller's equations, in Japanese and in English, are
// exact on their ranges, and the ranges run gap-free from where the line
// starts to where it ends; B's arrival is given to the second.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/problem.h"

namespace ichi {
// Fractions in the failure messages as 190/3.
void PrintTo(Rational r, std::ostream* os) { *os << r.num() << '/' << r.den(); }
}  // namespace ichi

namespace {

using ichi::Rational;

std::string readme() {
  std::ifstream in(ICHI_README);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// The bullet of the README that starts with "- <label>", its continuation
// lines joined; empty if there is none.
std::string bullet(const std::string& text, const std::string& label) {
  std::istringstream lines(text);
  std::string line, item;
  bool in = false;
  while (std::getline(lines, line)) {
    if (in && line.rfind("  ", 0) == 0) {
      item += ' ' + line.substr(2);
      continue;
    }
    if (in) break;
    if (line.rfind("- " + label, 0) == 0) {
      in = true;
      item = line.substr(2 + label.size());
    }
  }
  return item;
}

Rational number(const std::string& s) {
  const std::size_t slash = s.find('/');
  if (slash == std::string::npos) return Rational(std::stoll(s));
  return Rational(std::stoll(s.substr(0, slash)), std::stoll(s.substr(slash + 1)));
}

struct Piece {
  Rational constant, slope, from, to;
  std::string text;
};

// "y = 10000 − 200x（30 ≦ x ≦ 50）" and "y = 200x (0 ≤ x ≤ 20)", in order.
std::vector<Piece> pieces(std::string item) {
  item = replaceAll(item, "−", "-");
  static const std::regex piece(
      "y = ([0-9x +-]+?) ?(?:（|\\()([0-9/]+) (?:≦|≤) x (?:≦|≤) ([0-9/]+)");
  static const std::regex term("([+-]?)([0-9]+)(x?)");
  std::vector<Piece> found;
  for (auto m = std::sregex_iterator(item.begin(), item.end(), piece); m != std::sregex_iterator(); ++m) {
    Piece p{0, 0, number((*m)[2]), number((*m)[3]), m->str()};
    const std::string expr = replaceAll((*m)[1], " ", "");
    for (auto t = std::sregex_iterator(expr.begin(), expr.end(), term); t != std::sregex_iterator(); ++t) {
      const Rational v = Rational(std::stoll((*t)[2])) * ((*t)[1] == "-" ? -1 : 1);
      Rational& into = (*t)[3] == "x" ? p.slope : p.constant;
      into = into + v;
    }
    found.push_back(p);
  }
  return found;
}

std::string show(Rational r) {
  std::ostringstream s;
  ichi::PrintTo(r, &s);
  return s.str();
}

struct Label {
  int traveller;
  const char* text;
};

}  // namespace

TEST(Readme, EquationsHoldOnTheirRangesAndCoverTheLine) {
  const std::string text = readme();
  ASSERT_FALSE(text.empty()) << "README not read from " << ICHI_README;
  const ichi::Problem& problem = ichi::defaultProblem();
  const Label labels[] = {{0, "Ａさん："}, {1, "Ｂさん："}, {2, "バス："}, {0, "A: "}, {1, "B: "}, {2, "the bus: "}};
  for (const Label& l : labels) {
    SCOPED_TRACE(l.text);
    const auto& points = problem.travellers[static_cast<std::size_t>(l.traveller)].points;
    const std::vector<Piece> found = pieces(bullet(text, l.text));
    ASSERT_FALSE(found.empty()) << "no equation with a range";
    for (const Piece& p : found) {
      EXPECT_LT(p.from, p.to) << p.text;
      for (Rational x : {p.from, (p.from + p.to) / 2, p.to})
        EXPECT_EQ(ichi::metresAt(points, x), p.constant + p.slope * x) << p.text << " at x = " << show(x);
    }
    for (std::size_t i = 1; i < found.size(); ++i)
      EXPECT_EQ(found[i].from, found[i - 1].to) << "a gap or overlap before " << found[i].text;
    // From the minute the traveller leaves its first place to its last point
    // or the end of the graph, whichever comes first.
    std::size_t wait = 0;
    while (wait + 1 < points.size() && points[wait + 1].metres == points.front().metres) ++wait;
    const Rational end = std::min(points.back().minute, problem.minutes);
    EXPECT_EQ(found.front().from, points[wait].minute) << found.front().text;
    EXPECT_EQ(found.back().to, end) << found.back().text;
  }
}

TEST(Readme, BsArrivalToTheSecond) {
  const std::string text = readme();
  const Rational arrival = ichi::defaultProblem().travellers[1].points.back().minute;
  const std::int64_t minutes = arrival.num() / arrival.den();
  const Rational seconds = (arrival - Rational(minutes)) * 60;
  ASSERT_EQ(seconds.den(), 1);
  const std::string ja = std::to_string(minutes) + " 分 " + std::to_string(seconds.num()) + " 秒";
  const std::string en = std::to_string(minutes) + " min " + std::to_string(seconds.num()) + " s";
  EXPECT_NE(text.find(ja), std::string::npos) << ja;
  EXPECT_NE(text.find(en), std::string::npos) << en;
}
