// The answers worked out from lines: crossings (between whole minutes too,
// touching and running together) and each straight stretch's equation, on
// the window's own problem and on small problems worked by hand; and the
// same from the lines a run draws on the panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/answers.h"
#include "core/problem.h"
#include "harness.h"

namespace {

using namespace ichi;
using namespace ichi::answers;
using R = Rational;

answers::Line timetable(int traveller, R from, R to) {
  return {traveller, timetablePieces(defaultProblem().travellers[static_cast<std::size_t>(traveller)].points, from, to)};
}

answers::Line through(int traveller, std::vector<std::pair<R, R>> points) {
  answers::Line l{traveller, {}};
  for (std::size_t i = 1; i < points.size(); ++i)
    l.pieces.push_back({points[i - 1].first, points[i - 1].second, points[i].first, points[i].second});
  return l;
}

std::vector<std::string> texts(const std::vector<Crossing>& cs) {
  std::vector<std::string> out;
  for (const Crossing& c : cs) out.push_back(crossingText(c));
  return out;
}

std::vector<std::string> texts(const std::vector<Equation>& es) {
  std::vector<std::string> out;
  for (const Equation& e : es) out.push_back(equationText(e));
  return out;
}

using Strings = std::vector<std::string>;

struct CrossRow {
  const char* name;
  std::vector<answers::Line> lines;
  Strings want;
};

class Crossings : public testing::TestWithParam<CrossRow> {};

TEST_P(Crossings, Found) {
  const CrossRow& row = GetParam();
  EXPECT_EQ(texts(crossings(row.lines)), row.want);
}

// A is traveller 0, B 1, the bus 2; B's line is drawn from 10 to 63 minutes.
const CrossRow kCross[] = {
    {"AAndB", {timetable(0, 0, 80), timetable(1, 10, 63)}, {"30 分・2500 m"}},
    {"AAndBus", {timetable(0, 0, 80), timetable(2, 0, 80)}, {"16 分・3200 m", "40 分・2000 m", "64 分・800 m"}},
    // Between whole minutes: 275x = 4750, 125x = 5250, 275x = 16750.
    {"BAndBus",
     {timetable(1, 10, 63), timetable(2, 0, 80)},
     {"190/11 分・38000/11 m", "42 分・1600 m", "670/11 分・2000/11 m"}},
    // B's whole timetable: waiting at the park, B touches A where both
    // start; standing at the station, B is reached by A at the end.
    {"AAndBWholeTimetables",
     {timetable(0, 0, 80), timetable(1, 0, 80)},
     {"0 分・4000 m", "30 分・2500 m", "80 分・0 m"}},
    {"AllThree",
     {timetable(0, 0, 80), timetable(1, 10, 63), timetable(2, 0, 80)},
     {"16 分・3200 m", "190/11 分・38000/11 m", "30 分・2500 m", "40 分・2000 m", "42 分・1600 m",
      "670/11 分・2000/11 m", "64 分・800 m"}},
    {"HalfAMinute", {through(0, {{0, 0}, {1, 1}}), through(1, {{0, 1}, {1, 0}})}, {"1/2 分・1/2 m"}},
    // Both bend at the same point: one crossing, not one per piece.
    {"BothBendThere",
     {through(0, {{0, 0}, {2, 2}, {4, 0}}), through(1, {{0, 4}, {2, 2}, {4, 4}})},
     {"2 分・2 m"}},
    {"OneBendsOnTheOther", {through(0, {{0, 0}, {2, 2}, {4, 4}}), through(1, {{0, 4}, {4, 0}})}, {"2 分・2 m"}},
    {"TouchAtAnEnd", {through(0, {{0, 0}, {2, 2}}), through(1, {{2, 2}, {4, 0}})}, {"2 分・2 m"}},
    {"RunTogether",
     {through(0, {{0, 0}, {4, 4}}), through(1, {{2, 2}, {4, 4}, {6, 6}})},
     {"2 分・2 m〜4 分・4 m"}},
    {"StandTogether", {through(0, {{0, 100}, {10, 100}}), through(1, {{5, 100}, {8, 100}})}, {"5〜8 分・100 m"}},
    {"Parallel", {through(0, {{0, 0}, {4, 4}}), through(1, {{0, 1}, {4, 5}})}, {}},
    {"ApartInTime", {through(0, {{0, 0}, {2, 2}}), through(1, {{3, 2}, {5, 0}})}, {}},
    // A line never crosses itself, however it turns.
    {"OneTravellerOnly", {through(0, {{0, 0}, {2, 2}, {4, 0}}), through(0, {{0, 2}, {4, 2}})}, {}},
};

INSTANTIATE_TEST_SUITE_P(Lines, Crossings, testing::ValuesIn(kCross),
                         [](const testing::TestParamInfo<CrossRow>& i) { return std::string(i.param.name); });

TEST(Crossings, KeepTheTravellersAndExactPoints) {
  const auto cs = crossings(std::vector{timetable(0, 0, 80), timetable(2, 0, 80)});
  ASSERT_EQ(cs.size(), 3u);
  EXPECT_EQ(cs[1], (Crossing{0, 2, 40, 2000, 40, 2000}));
  const auto bBus = crossings(std::vector{timetable(1, 10, 63), timetable(2, 0, 80)});
  ASSERT_FALSE(bBus.empty());
  EXPECT_EQ(bBus[0].minute, R(190, 11));
  EXPECT_FALSE(bBus[0].together());
}

struct EquationRow {
  const char* name;
  answers::Line line;
  Strings want;
};

class Equations : public testing::TestWithParam<EquationRow> {};

TEST_P(Equations, OnePerStretch) { EXPECT_EQ(texts(equations(GetParam().line)), GetParam().want); }

answers::Line minuteByMinute(int traveller, int from, int to) {
  // As a run draws it: one piece a minute.
  const auto& points = defaultProblem().travellers[static_cast<std::size_t>(traveller)].points;
  answers::Line l{traveller, {}};
  for (int m = from; m < to; ++m) l.pieces.push_back({m, ichi::metresAt(points, m), m + 1, ichi::metresAt(points, m + 1)});
  return l;
}

const EquationRow kEquations[] = {
    {"A", timetable(0, 0, 80), {"y = −50x + 4000（0 ≦ x ≦ 80）"}},
    {"AMinuteByMinute", minuteByMinute(0, 0, 80), {"y = −50x + 4000（0 ≦ x ≦ 80）"}},
    {"BDrawn", minuteByMinute(1, 10, 63), {"y = −75x + 4750（10 ≦ x ≦ 63）"}},
    {"BWholeTimetable",
     timetable(1, 0, 80),
     {"y = 4000（0 ≦ x ≦ 10）", "y = −75x + 4750（10 ≦ x ≦ 190/3）", "y = 0（190/3 ≦ x ≦ 80）"}},
    {"Bus",
     minuteByMinute(2, 0, 80),
     {"y = 200x（0 ≦ x ≦ 20）", "y = 4000（20 ≦ x ≦ 30）", "y = −200x + 10000（30 ≦ x ≦ 50）", "y = 0（50 ≦ x ≦ 60）",
      "y = 200x − 12000（60 ≦ x ≦ 80）"}},
    {"FractionSlope", through(0, {{0, 0}, {2, 3}}), {"y = (3/2)x（0 ≦ x ≦ 2）"}},
    {"MinusOne", through(0, {{1, 4}, {5, 0}}), {"y = −x + 5（1 ≦ x ≦ 5）"}},
    {"FractionIntercept", through(0, {{0, R(1, 3)}, {3, R(10, 3)}}), {"y = x + 1/3（0 ≦ x ≦ 3）"}},
    // A gap, or a jump, starts a new stretch even on the same slope.
    {"Gap", through(0, {{0, 0}, {1, 1}}), {"y = x（0 ≦ x ≦ 1）"}},
    {"UprightHasNone", through(0, {{0, 0}, {0, 5}, {2, 5}}), {"y = 5（0 ≦ x ≦ 2）"}},
};

INSTANTIATE_TEST_SUITE_P(Lines, Equations, testing::ValuesIn(kEquations),
                         [](const testing::TestParamInfo<EquationRow>& i) { return std::string(i.param.name); });

TEST(Equations, AGapStartsANewStretch) {
  answers::Line l = through(0, {{0, 0}, {1, 1}});
  l.pieces.push_back({2, 2, 3, 3});
  EXPECT_EQ(texts(equations(l)), (Strings{"y = x（0 ≦ x ≦ 1）", "y = x（2 ≦ x ≦ 3）"}));
}

TEST(TimetablePieces, ClippedToTheRangeAndStillBeforeAndAfter) {
  const auto& b = defaultProblem().travellers[1].points;
  EXPECT_EQ(timetablePieces(b, 5, 20), (std::vector<Piece>{{5, 4000, 10, 4000}, {10, 4000, 20, 3250}}));
  EXPECT_EQ(timetablePieces(b, 70, 80), (std::vector<Piece>{{70, 0, 80, 0}}));
  EXPECT_EQ(timetablePieces(b, 30, 30), (std::vector<Piece>{{30, 2500, 30, 2500}}));
}

// ---- from the lines a run draws --------------------------------------------

struct DrawnRow {
  Button run;
  Strings crossings;
  Strings equations;
};

class Drawn : public testing::TestWithParam<DrawnRow> {};

TEST_P(Drawn, AnswersFromThePanelsLines) {
  test::Harness h;
  h.speed("0");
  h.board.tick(CheckBox::GraphLine);
  h.run(GetParam().run);
  const std::vector<answers::Line> lines = h.program.panel().drawnLines();
  EXPECT_EQ(texts(crossings(lines)), GetParam().crossings);
  Strings eqs;
  for (const answers::Line& l : lines)
    for (const std::string& e : texts(equations(l))) eqs.push_back(e);
  EXPECT_EQ(eqs, GetParam().equations);
}

const DrawnRow kDrawn[] = {
    {Button::ab1, {"30 分・2500 m"}, {"y = −50x + 4000（0 ≦ x ≦ 80）", "y = −75x + 4750（10 ≦ x ≦ 63）"}},
    {Button::abus2,
     {"16 分・3200 m", "40 分・2000 m", "64 分・800 m"},
     {"y = −50x + 4000（0 ≦ x ≦ 80）", "y = 200x（0 ≦ x ≦ 20）", "y = 4000（20 ≦ x ≦ 30）",
      "y = −200x + 10000（30 ≦ x ≦ 50）", "y = 0（50 ≦ x ≦ 60）", "y = 200x − 12000（60 ≦ x ≦ 80）"}},
    {Button::b1, {}, {"y = −75x + 4750（10 ≦ x ≦ 63）"}},
};

INSTANTIATE_TEST_SUITE_P(Runs, Drawn, testing::ValuesIn(kDrawn));

TEST(Drawn, NothingWithoutTheGraphLine) {
  test::Harness h;
  h.speed("0");
  h.run(Button::abus1);
  EXPECT_TRUE(h.program.panel().drawnLines().empty());
}

}  // namespace
