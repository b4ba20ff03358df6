// What the README tells a teacher about the default problem, held against the
// problem itself: each traveller's equations, in Japanese and in English, are
// exact on their ranges, and the ranges run gap-free from where the line
// starts to where it ends; B's arrival is given to the second.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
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

// "y = 10000 − 200x（30 ≦ x ≦ 50）" and "y = 200x (0 ≤ x ≤ 20)", in order;
// a "y =" without a range in that form is left out.
std::vector<Piece> pieces(std::string item) {
  item = replaceAll(item, "−", "-");
  item = replaceAll(item, "（", "(");
  for (const char* le : {"≦", "≤"}) item = replaceAll(item, le, "<=");
  std::vector<Piece> found;
  for (std::size_t at = item.find("y = "); at != std::string::npos; at = item.find("y = ", at + 1)) {
    const std::size_t open = item.find('(', at);
    if (open == std::string::npos) break;
    std::istringstream range(item.substr(open + 1));
    std::string from, le1, x, le2, to;
    range >> from >> le1 >> x >> le2 >> to;
    to = to.substr(0, to.find_first_not_of("0123456789/"));
    if (le1 != "<=" || x != "x" || le2 != "<=" || from.empty() || to.empty()) continue;
    Piece p{0, 0, number(from), number(to), item.substr(at, open - at) + "(" + from + " <= x <= " + to + ")"};
    // Terms of the form [sign]digits[x], blanks left out.
    const std::string expr = replaceAll(item.substr(at + 4, open - at - 4), " ", "");
    for (std::size_t i = 0; i < expr.size();) {
      int sign = 1;
      if (expr[i] == '+' || expr[i] == '-') sign = expr[i++] == '-' ? -1 : 1;
      const std::size_t digits = expr.find_first_not_of("0123456789", i);
      const std::string value = expr.substr(i, digits - i);
      EXPECT_FALSE(value.empty()) << "not a linear expression: " << expr;
      if (value.empty()) break;
      i = digits == std::string::npos ? expr.size() : digits;
      const bool slope = i < expr.size() && expr[i] == 'x';
      if (slope) ++i;
      Rational& into = slope ? p.slope : p.constant;
      into = into + Rational(std::stoll(value)) * sign;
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
