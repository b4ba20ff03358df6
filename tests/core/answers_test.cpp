// The answers worked out from lines: crossings (between whole minutes too,
// touching and running together) and each straight stretch's equation, on
// the window's own problem and on small problems worked by hand; their
// texts; and what the panel writes as runs draw the lines of teachers'
// problems, cut to the minutes drawn (gaps, 初期画面 during a run, runs
// within runs, step back), every expected text worked out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/answers.h"
#include "core/problem.h"
#include "core/problemfile.h"
#include "harness.h"
#include "problems.h"

namespace {

using namespace ichi;
using namespace ichi::answers;
using test::problem, test::kThreeKm, test::kFractions, test::kReturn, test::kEdges, test::kLargest;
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
     {"190/11 分（約 17.3 分）・38000/11 m（約 3454.5 m）", "42 分・1600 m",
      "670/11 分（約 60.9 分）・2000/11 m（約 181.8 m）"}},
    // B's whole timetable: waiting at the park, B touches A where both
    // start; standing at the station, B is reached by A at the end.
    {"AAndBWholeTimetables",
     {timetable(0, 0, 80), timetable(1, 0, 80)},
     {"0 分・4000 m", "30 分・2500 m", "80 分・0 m"}},
    {"AllThree",
     {timetable(0, 0, 80), timetable(1, 10, 63), timetable(2, 0, 80)},
     {"16 分・3200 m", "190/11 分（約 17.3 分）・38000/11 m（約 3454.5 m）", "30 分・2500 m", "40 分・2000 m",
      "42 分・1600 m", "670/11 分（約 60.9 分）・2000/11 m（約 181.8 m）", "64 分・800 m"}},
    {"HalfAMinute", {through(0, {{0, 0}, {1, 1}}), through(1, {{0, 1}, {1, 0}})}, {"1/2 分（0.5 分）・1/2 m（0.5 m）"}},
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
    {"FractionSlopeDown", through(0, {{0, 2400}, {36, 48}}), {"y = −(196/3)x + 2400（0 ≦ x ≦ 36）"}},
    // Back the way it came at the same speed: two stretches that touch.
    {"TurnAtTheSameSpeed",
     through(0, {{0, 0}, {10, 1000}, {20, 0}}),
     {"y = 100x（0 ≦ x ≦ 10）", "y = −100x + 2000（10 ≦ x ≦ 20）"}},
    {"PointsOnOneStraightLine", through(0, {{0, 0}, {5, 500}, {10, 1000}}), {"y = 100x（0 ≦ x ≦ 10）"}},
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


// Lines through points whose fractions have denominators in the hundreds:
// where they cross, the exact fraction needs more than 64 bits (worked out
// apart: x = 96154637408703952569703/193275458237969883973), so it is
// given to one decimal, marked 約, rather than wrapped round into nonsense.
TEST(Crossings, TooFineForExactFractions) {
  const std::vector<TimePoint> a{{R(1, 997), 0}, {R(997001, 1000), 100000}};
  const std::vector<TimePoint> b{{R(1, 991), 100000}, {R(993007, 1000), R(1, 983)}};
  const std::vector<answers::Line> lines{{0, timetablePieces(a, 0, 1000)}, {1, timetablePieces(b, 0, 1000)}};
  const std::vector<Crossing> cs = crossings(lines);
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_TRUE(cs[0].approximate);
  EXPECT_EQ(crossingText(cs[0]), "約 497.5 分・約 49899.6 m");
  // Their equations still fit, exactly.
  EXPECT_EQ(texts(equations(lines[1])),
            (Strings{"y = 100000（0 ≦ x ≦ 1/991）",
                     "y = −(97415299009000/967339765071)x + 96734074807099000/967339765071（1/991 ≦ x ≦ 993007/1000）",
                     "y = 1/983（993007/1000 ≦ x ≦ 1000）"}));
}

// ---- minutes drawn ------------------------------------------------------------

struct MinutesRow {
  const char* name;
  std::vector<std::pair<R, R>> added;
  std::vector<Span> want;
};

class MinutesUnion : public testing::TestWithParam<MinutesRow> {};

TEST_P(MinutesUnion, ClosedIntervalsInOrderApart) {
  Minutes m;
  for (const auto& [a, b] : GetParam().added) m.add(a, b);
  EXPECT_EQ(m.spans(), GetParam().want);
}

const MinutesRow kMinutes[] = {
    {"MinuteByMinute", {{0, 0}, {0, 1}, {1, 2}, {2, 3}}, {{0, 3}}},
    {"AGap", {{0, 1}, {1, 2}, {5, 6}, {6, 7}}, {{0, 2}, {5, 7}}},
    // 初期画面 during a run: the next piece goes back to minute 6.
    {"BackToMinuteSix", {{0, 1}, {1, 30}, {30, 6}, {6, 7}, {7, 8}}, {{0, 30}}},
    {"FillsAGap", {{0, 2}, {5, 7}, {2, 5}}, {{0, 7}}},
    {"BeforeTheRest", {{10, 12}, {3, 4}}, {{3, 4}, {10, 12}}},
    {"OverSeveral", {{1, 2}, {4, 5}, {7, 8}, {0, 10}}, {{0, 10}}},
    {"APointInside", {{0, 5}, {3, 3}}, {{0, 5}}},
    {"APointApart", {{0, 5}, {7, 7}}, {{0, 5}, {7, 7}}},
    {"Fractions", {{R(1, 2), R(3, 2)}, {R(3, 2), 2}}, {{R(1, 2), 2}}},
};

INSTANTIATE_TEST_SUITE_P(Adds, MinutesUnion, testing::ValuesIn(kMinutes),
                         [](const testing::TestParamInfo<MinutesRow>& i) { return std::string(i.param.name); });

// ---- texts --------------------------------------------------------------------

TEST(Texts, FractionsAsTheBookWritesThemWithTheirValue) {
  EXPECT_EQ(valueText(30, "分"), "30 分");
  EXPECT_EQ(valueText(R(100, 7), "分"), "100/7 分（約 14.3 分）");
  EXPECT_EQ(valueText(R(25, 2), "分"), "25/2 分（12.5 分）");  // exact in tenths: no 約
  EXPECT_EQ(valueText(R(4400, 3), "m"), "4400/3 m（約 1466.7 m）");
  EXPECT_EQ(valueText(R(-4400, 3), "m"), "−4400/3 m（約 −1466.7 m）");
  EXPECT_EQ(valueText(R(149, 20), "m"), "149/20 m（約 7.5 m）");  // 7.45: a half goes up
  EXPECT_EQ(valueText(R(1, 20), "m"), "1/20 m（約 0.1 m）");
  EXPECT_EQ(crossingText({0, 1, 30, 2500, 30, 2500}), "30 分・2500 m");
  EXPECT_EQ(crossingText({0, 1, R(100, 7), R(4400, 3), R(100, 7), R(4400, 3)}),
            "100/7 分（約 14.3 分）・4400/3 m（約 1466.7 m）");
  EXPECT_EQ(crossingText({0, 2, 10, 4000, 20, 4000}), "10〜20 分・4000 m");
  EXPECT_EQ(crossingText({0, 2, R(21, 2), 4000, 20, 4000}), "21/2 分（10.5 分）〜20 分・4000 m");
  EXPECT_EQ(crossingText({0, 1, 0, 0, 10, 1000}), "0 分・0 m〜10 分・1000 m");
}

// ---- what the panel writes as runs draw the lines -------------------------------

struct RunRow {
  const char* name;
  const char* problem;  // none: the window's own
  Button run;
  std::function<void(test::Harness&)> during;  // what the teacher does while it runs
  Strings crossings, equations;
};

// The answers the panel wrote, in its order: crossings, then equations.
std::pair<Strings, Strings> written(const test::RecordingBoard& b) {
  Strings cs, es;
  for (const test::Print& p : b.prints) {
    if (p.text.rfind("y = ", 0) == 0) es.push_back(p.text);
    else if (p.text.find("・") != std::string::npos) cs.push_back(p.text);
  }
  return {cs, es};
}

class Runs : public testing::TestWithParam<RunRow> {};

TEST_P(Runs, ThePanelWritesTheAnswersOfTheLinesDrawn) {
  const RunRow& row = GetParam();
  test::Harness h;
  if (row.problem) h.program.setProblem(problem(row.problem));
  h.speed("1");
  h.board.tick(CheckBox::GraphLine);
  h.program.setView({.answers = true});
  if (row.during) row.during(h);
  EXPECT_EQ(h.run(row.run), test::Harness::Stop::Idle);
  const auto [cs, es] = written(h.board);
  EXPECT_EQ(cs, row.crossings);
  EXPECT_EQ(es, row.equations);
}

const Strings kOwnAAndBus = {"y = −50x + 4000（0 ≦ x ≦ 80）",     "y = 200x（0 ≦ x ≦ 20）",
                             "y = 4000（20 ≦ x ≦ 30）",           "y = −200x + 10000（30 ≦ x ≦ 50）",
                             "y = 0（50 ≦ x ≦ 60）",              "y = 200x − 12000（60 ≦ x ≦ 80）"};
const Strings kOwnCrossings = {"16 分・3200 m", "40 分・2000 m", "64 分・800 m"};
const Strings kSister = {"y = −100x + 2000（0 ≦ x ≦ 10）", "y = 1000（10 ≦ x ≦ 20）", "y = 100x − 1000（20 ≦ x ≦ 30）"};
const Strings kEdgesBrother = {"y = 100x（0 ≦ x ≦ 10）", "y = −100x + 2000（10 ≦ x ≦ 20）"};
const Strings kFractionsBrother = {"y = −(196/3)x + 2400（0 ≦ x ≦ 36）"};

Strings operator+(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const RunRow kRuns[] = {
    {"OwnAAndB", nullptr, Button::ab1, {}, {"30 分・2500 m"},
     {"y = −50x + 4000（0 ≦ x ≦ 80）", "y = −75x + 4750（10 ≦ x ≦ 63）"}},
    {"OwnAAndBusByHand", nullptr, Button::abus2, {}, kOwnCrossings, kOwnAAndBus},
    {"OwnBAlone", nullptr, Button::b1, {}, {}, {"y = −75x + 4750（10 ≦ x ≦ 63）"}},
    // 弟 waits at the park till 10 (not drawn) and at the station from 50,
    // where 兄 reaches him at 60.
    {"ThreeKmBrothers", kThreeKm, Button::ab1, {}, {"30 分・1500 m", "60 分・0 m"},
     {"y = −50x + 3000（0 ≦ x ≦ 60）", "y = −75x + 3750（10 ≦ x ≦ 50）", "y = 0（50 ≦ x ≦ 60）"}},
    {"ThreeKmBus", kThreeKm, Button::abus1, {}, {"15 分・2250 m", "45 分・750 m", "60 分・0 m"},
     {"y = −50x + 3000（0 ≦ x ≦ 60）", "y = 150x（0 ≦ x ≦ 20）", "y = 3000（20 ≦ x ≦ 30）",
      "y = −150x + 7500（30 ≦ x ≦ 50）", "y = 0（50 ≦ x ≦ 60）"}},
    // Each drawn to the last whole minute of its timetable (36 and 23).
    {"FractionsBrothers", kFractions, Button::ab1, {}, {"100/7 分（約 14.3 分）・4400/3 m（約 1466.7 m）"},
     kFractionsBrother + Strings{"y = (308/3)x（0 ≦ x ≦ 23）"}},
    {"FractionsBus", kFractions, Button::abus1, {}, {"450/31 分（約 14.5 分）・45000/31 m（約 1451.6 m）"},
     kFractionsBrother + Strings{"y = 100x（0 ≦ x ≦ 24）", "y = 2400（24 ≦ x ≦ 36）", "y = −(200/3)x + 4800（36 ≦ x ≦ 72）"}},
    // They meet where both timetables have a point, and only touch there.
    {"ReturnMeetAtAPoint", kReturn, Button::ab1, {}, {"10 分・1000 m"},
     kSister + Strings{"y = 100x（0 ≦ x ≦ 10）", "y = −50x + 1500（10 ≦ x ≦ 30）"}},
    {"ReturnStandTogether", kReturn, Button::abus1, {}, {"10〜15 分・1000 m"},
     kSister + Strings{"y = 100x（0 ≦ x ≦ 10）", "y = 1000（10 ≦ x ≦ 15）", "y = −50x + 1750（15 ≦ x ≦ 35）"}},
    {"EdgesGoTogether", kEdges, Button::ab1, {}, {"0 分・0 m〜10 分・1000 m"},
     kEdgesBrother + Strings{"y = 100x（0 ≦ x ≦ 20）"}},
    {"EdgesMeetWhereTheBusStops", kEdges, Button::abus1, {}, {"10 分・1000 m"},
     kEdgesBrother + Strings{"y = −100x + 2000（0 ≦ x ≦ 10）", "y = 1000（10 ≦ x ≦ 15）", "y = 200x − 2000（15 ≦ x ≦ 20）"}},
    // グラフ unticked after minute 20 and ticked again after 35: minutes
    // 20 to 35 are not drawn, and the bus's stop at the park is not either.
    {"AGap", nullptr, Button::abus1,
     [](test::Harness& h) {
       h.atMinute(20, [&h] { h.board.tick(CheckBox::GraphLine, false); });
       h.atMinute(35, [&h] { h.board.tick(CheckBox::GraphLine, true); });
     },
     kOwnCrossings,
     {"y = −50x + 4000（0 ≦ x ≦ 20）", "y = −50x + 4000（35 ≦ x ≦ 80）", "y = 200x（0 ≦ x ≦ 20）",
      "y = −200x + 10000（35 ≦ x ≦ 50）", "y = 0（50 ≦ x ≦ 60）", "y = 200x − 12000（60 ≦ x ≦ 80）"}},
    // 初期画面 at minute 30: the graph is cleared, the next piece goes from
    // minute 30 back to 6, and the run goes on from there; the bus's piece
    // from 30 to 6 is a chord, but minutes 6 to 30 are drawn again after it.
    {"ResetDuringARun", nullptr, Button::abus1, [](test::Harness& h) { h.atMinute(30, [&h] { h.click(Button::syoki); }); },
     kOwnCrossings,
     {"y = −50x + 4000（6 ≦ x ≦ 80）", "y = 200x（6 ≦ x ≦ 20）", "y = 4000（20 ≦ x ≦ 30）",
      "y = −200x + 10000（30 ≦ x ≦ 50）", "y = 0（50 ≦ x ≦ 60）", "y = 200x − 12000（60 ≦ x ≦ 80）"}},
    // B alone, sent back to minute 6: before 10 its walk goes on along the
    // line of its first stretch, above the park, and is drawn so.
    {"WalkBackBeforeSettingOff", nullptr, Button::b1,
     [](test::Harness& h) { h.atMinute(30, [&h] { h.click(Button::syoki); }); }, {},
     {"y = −75x + 4750（6 ≦ x ≦ 63）"}},
    // B's run inside A and the bus's at minute 30: B's line on a cleared
    // graph, then A's and the bus's from minute 30 to 65 and on.
    {"ARunWithinARun", nullptr, Button::abus1, [](test::Harness& h) { h.atMinute(30, [&h] { h.click(Button::b1); }); },
     {"30 分・2500 m", "40 分・2000 m", "42 分・1600 m", "670/11 分（約 60.9 分）・2000/11 m（約 181.8 m）", "64 分・800 m"},
     {"y = −50x + 4000（30 ≦ x ≦ 80）", "y = −75x + 4750（10 ≦ x ≦ 63）", "y = −200x + 10000（30 ≦ x ≦ 50）",
      "y = 0（50 ≦ x ≦ 60）", "y = 200x − 12000（60 ≦ x ≦ 80）"}},
};

INSTANTIATE_TEST_SUITE_P(Problems, Runs, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<RunRow>& i) { return std::string(i.param.name); });

// The marks of the crossings: a dot at a point, a line over a stretch run
// together, on the problem's own scale.
TEST(Runs, TheMarksCoverWhereTheyMeet) {
  struct Row {
    const char* problem;
    Button run;
    std::vector<std::pair<Point, Point>> marks;
  };
  const Row rows[] = {
      {kThreeKm, Button::ab1, {{{270, 240}, {270, 240}}, {{470, 440}, {470, 440}}}},
      {kEdges, Button::ab1, {{{70, 440}, {270, 240}}}},
      {kReturn, Button::abus1, {{{170, 240}, {220, 240}}}},
  };
  for (const Row& row : rows) {
    test::Harness h;
    h.program.setProblem(problem(row.problem));
    h.speed("0");
    h.board.tick(CheckBox::GraphLine);
    h.program.setView({.answers = true});
    h.run(row.run);
    std::vector<std::pair<Point, Point>> got;
    for (const test::Stroke& s : h.board.strokes)
      if (s.width == 9 && s.colour == kAnswerColour) got.emplace_back(s.from, s.to);
    EXPECT_EQ(got, row.marks) << row.problem;
  }
}

// A bend between two whole minutes: the run draws a chord across it, the
// answers show the bend where the timetable has it, and a step back takes
// the part after it away again.
TEST(Runs, ABendBetweenTwoMinutes) {
  test::Harness h;
  h.program.setProblem(test::problemText(R"({"road": 2000, "minutes": 20, "travellers": [
    {"name": "兄", "points": [[0, 0], ["21/2", 1050], [20, 1050]]},
    {"name": "弟", "points": [[0, 2000]]}, {"name": "バス", "points": [[0, 0]]}]})"));
  h.speed("0");
  h.board.tick(CheckBox::GraphLine);
  h.program.setView({.answers = true});
  h.pressNext = false;
  h.run(Button::a2);
  while (h.program.minute() < 10) {
    h.click(Button::tugihe);
    h.pump();
  }
  EXPECT_EQ(written(h.board).second, (Strings{"y = 100x（0 ≦ x ≦ 10）"}));
  h.click(Button::tugihe);
  h.pump();
  ASSERT_EQ(h.program.minute(), 11);
  EXPECT_EQ(written(h.board).second, (Strings{"y = 100x（0 ≦ x ≦ 21/2）", "y = 1050（21/2 ≦ x ≦ 11）"}));
  ASSERT_TRUE(h.program.stepBack());
  EXPECT_EQ(written(h.board).second, (Strings{"y = 100x（0 ≦ x ≦ 10）"}));
}

// What the help says of a pair's run is what the run draws: the minutes of
// each line a run draws, left alone, for every scenario.
TEST(Runs, DrawnByARunIsWhatItDraws) {
  for (const char* json : {kThreeKm, kFractions, kReturn, kEdges}) {
    const Problem p = problem(json);
    const plan::Plans plans(p);
    for (int s = 0; s <= static_cast<int>(Scenario::abus2); ++s) {
      test::Harness h;
      h.program.setProblem(p);
      h.speed("0");
      h.board.tick(CheckBox::GraphLine);
      h.run(static_cast<Button>(s));
      const auto want = drawnBy(plans, static_cast<Scenario>(s));
      for (std::size_t t = 0; t < 3; ++t)
        EXPECT_EQ(h.program.panel().drawn()[t].spans(), want[t].spans()) << p.title << " scenario " << s << " traveller " << t;
    }
  }
}

// The largest problem there may be: 兄 and 弟 meet in the middle of each of
// 兄's 99 stretches. Every crossing has its mark; of the labels, those that
// fit, first the crossings, then each traveller's stretches in time order,
// none more than two deep, all on the panel.
TEST(Runs, TheLargestProblem) {
  // How many strips of paper lie over each pixel, at most.
  const auto deepest = [](const test::RecordingBoard& b) {
    std::vector<int> depth(525 * 509, 0);
    int most = 0;
    for (const test::Stroke& s : b.strokes) {
      if (s.colour != kPaperColour) continue;
      const int x0 = static_cast<int>(std::min(s.from.x, s.to.x)), x1 = static_cast<int>(std::max(s.from.x, s.to.x));
      const int y0 = static_cast<int>(s.from.y - s.width / 2.0), y1 = static_cast<int>(s.from.y + s.width / 2.0);
      for (int y = std::max(0, y0 + 1); y < std::min(509, y1); ++y)
        for (int x = std::max(0, x0 + 1); x < std::min(525, x1); ++x) most = std::max(most, ++depth[static_cast<std::size_t>(y * 525 + x)]);
    }
    return most;
  };
  const auto marks = [](const test::RecordingBoard& b) {
    std::size_t n = 0;
    for (const test::Stroke& s : b.strokes) n += s.width == 9 && s.colour == kAnswerColour;
    return n;
  };
  test::Harness h;
  h.program.setProblem(problem(kLargest));
  h.speed("0");
  h.board.tick(CheckBox::GraphLine);
  h.program.setView({.answers = true});
  h.run(Button::ab1);
  const auto [cs, es] = written(h.board);
  EXPECT_EQ(marks(h.board), 99u);
  ASSERT_GE(cs.size(), 4u);
  EXPECT_LT(cs.size(), 99u);
  EXPECT_EQ(cs.front(), "5 分・50000 m");
  ASSERT_GE(es.size(), 10u);
  EXPECT_EQ(es[0], "y = −10000x + 100000（0 ≦ x ≦ 10）");
  EXPECT_EQ(es[1], "y = 10000x − 100000（10 ≦ x ≦ 20）");
  EXPECT_LE(deepest(h.board), 2);
  // Each label's strip of paper lies inside the panel (525 × 509).
  for (const test::Stroke& s : h.board.strokes)
    if (s.colour == kPaperColour) {
      EXPECT_GE(std::min(s.from.x, s.to.x), 0);
      EXPECT_LE(std::max(s.from.x, s.to.x), 525);
      EXPECT_GE(s.from.y - s.width / 2.0, 0);
      EXPECT_LE(s.from.y + s.width / 2.0, 509);
    }
  // A and the bus, a quarter of the way through each other's stretches.
  h.run(Button::abus1);
  const auto [bcs, bes] = written(h.board);
  EXPECT_EQ(marks(h.board), 99u);
  ASSERT_GE(bcs.size(), 2u);
  EXPECT_EQ(bcs.front(), "15/2 分（7.5 分）・25000 m");
  EXPECT_EQ(bcs[1], "35/2 分（17.5 分）・75000 m");
  EXPECT_LE(deepest(h.board), 2);
}

// What the answers' labels and marks look like on the screens, read from
// the picture: a label's writing (its text's runs, a line high), all that it
// paints (its strip of paper with the strip's round ends, and its text), and
// each crossing's mark (a dot, or a stretch run together, 9 px wide).
struct LabelSeen {
  std::string text;
  Area writing, painted;
};
struct AnswersSeen {
  std::vector<LabelSeen> labels;
  std::vector<std::pair<Point, Point>> marks;
};
AnswersSeen answersSeen(const Picture& picture) {
  AnswersSeen out;
  std::optional<Area> paper;
  for (const PictureItem& it : picture.layer(Layer::Overlays)) {
    if (it.kind == PictureItem::Kind::Stroke && it.paper) {
      const double r = it.width / 2.0;
      paper = Area{std::min(it.points[0].x, it.points[1].x) - r, it.points[0].y - r, std::max(it.points[0].x, it.points[1].x) + r,
                   it.points[0].y + r};
    } else if (it.kind == PictureItem::Kind::Text && paper && !it.runs.empty()) {
      const Area writing{it.runs.front().left, it.at.y, it.runs.back().right, it.at.y + it.fontPoints * 4 / 3};
      out.labels.push_back({it.text, writing,
                            {std::min(paper->left, writing.left), std::min(paper->top, writing.top),
                             std::max(paper->right, writing.right), std::max(paper->bottom, writing.bottom)}});
      paper.reset();
    } else if (it.kind == PictureItem::Kind::Stroke && it.colour == kAnswerColour && it.width == 9) {
      out.marks.emplace_back(it.points[0], it.points[1]);
    }
  }
  return out;
}

// Whether a mark 9 px wide along a to b comes within a pixel of `area`.
bool markNear(const std::pair<Point, Point>& m, const Area& area) {
  constexpr double clear = 4.5 + 1;
  const double len = std::hypot(m.second.x - m.first.x, m.second.y - m.first.y);
  for (double s = 0; s <= len; s += 0.5) {
    const double f = len > 0 ? s / len : 0;
    const double x = m.first.x + (m.second.x - m.first.x) * f, y = m.first.y + (m.second.y - m.first.y) * f;
    if (x > area.left - clear && x < area.right + clear && y > area.top - clear && y < area.bottom + clear) return true;
    if (len == 0) break;
  }
  return false;
}

TEST(Runs, LabelsKeepOffOtherLabelsAndTheMarks) {
  // At every minute of every run, on the window's own problem and on 3000 m
  // in an hour (where 「60 分・0 m」 falls in the graph's bottom right corner,
  // with 弟's 「y = 0」 beside it): no label's writing lies under another
  // label or against a crossing's mark, its own included.
  for (const char* file : {static_cast<const char*>(nullptr), kThreeKm}) {
    for (int s = 0; s < 10; ++s) {
      const auto b = static_cast<Button>(s);
      test::Harness h;
      if (file) h.program.setProblem(problem(file));
      h.speed("0");
      h.board.tick(CheckBox::GraphLine);
      h.program.setView({.answers = true});
      std::size_t labels = 0, faults = 0;
      const auto look = [&] {
        const AnswersSeen seen = answersSeen(h.program.panel().picture());
        labels = std::max(labels, seen.labels.size());
        for (const LabelSeen& a : seen.labels) {
          for (const LabelSeen& other : seen.labels)
            if (&other != &a && other.painted.meets(a.writing) && faults++ < 5)
              ADD_FAILURE() << (file ? file : "the window's own problem") << ", run " << s << ", minute " << h.program.minute()
                            << ": 「" << other.text << "」 over 「" << a.text << "」";
          for (const auto& m : seen.marks)
            if (markNear(m, a.writing) && faults++ < 5)
              ADD_FAILURE() << (file ? file : "the window's own problem") << ", run " << s << ", minute " << h.program.minute()
                            << ": a mark at (" << m.first.x << ", " << m.first.y << ") against 「" << a.text << "」";
        }
      };
      h.onPass = look;
      h.run(b);
      look();  // a run at full speed has its end alone to show
      EXPECT_GE(labels, 1u) << s;  // the run wrote its answers
    }
  }
}

TEST(Runs, ALabelWiderThanTheGraphStaysOnThePanel) {
  // Crossings at fractions of many digits, on long roads run in a few
  // minutes: each label would be wider than the graph, its paper and its
  // text both.
  for (const char* text : {
           R"({"road": 100000, "minutes": 7, "travellers": [
             {"name": "Ａさん", "points": [[0, 100000], ["19/4", 100000], ["11/2", 0], [7, 100000]]},
             {"name": "りな", "points": [[0, 0], [7, 100000]]},
             {"name": "あや", "points": [[0, 19744], [6, "24635343/500"], [7, "106411/2"]]}]})",
           R"({"road": 31362, "minutes": 1, "travellers": [
             {"name": "B2", "points": [[0, 0], [1, 12467]]},
             {"name": "電車", "points": [[0, 31362], [1, 31362]]},
             {"name": "こうじ", "points": [[0, 25026], ["29/983", 31362], [1, "9113055/983"]]}]})"}) {
    test::Harness h;
    h.program.setProblem(test::problemText(text));
    h.speed("0");
    h.board.tick(CheckBox::GraphLine);
    h.program.setView({.answers = true});
    h.run(Button::abus1);
    const Area panel = Picture::panelArea();
    std::size_t papers = 0, widest = 0;
    for (const PictureItem& it : h.program.panel().picture().layer(Layer::Overlays)) {
      if (it.kind == PictureItem::Kind::Stroke && it.paper) {
        ++papers;
        for (const Point p : it.points) {
          EXPECT_GE(p.x, panel.left) << text;
          EXPECT_LE(p.x, panel.right) << text;
        }
      }
      if (it.kind != PictureItem::Kind::Text) continue;
      widest = std::max(widest, it.text.size());
      ASSERT_FALSE(it.runs.empty()) << it.text;
      EXPECT_GE(it.runs.front().left, panel.left) << it.text;
      for (const TextRun& r : it.runs) EXPECT_LE(r.right, panel.right) << it.text;
    }
    EXPECT_GT(papers, 0u) << text;
    EXPECT_GT(widest, 80u) << text;  // the label in question was written
  }
}

TEST(Runs, LabelsStandAboveTheTimeAxis) {
  // 兄 reaches the station at the last minute, where 弟 waits: the crossing
  // 「60 分・0 m」 and 弟's 「y = 0」 are labelled at the foot of the graph,
  // above the axis's numbers, not over them.
  test::Harness h;
  h.program.setProblem(test::problemText(R"({"road": 3000, "minutes": 60, "travellers": [
      {"name": "兄", "points": [[0, 3000], [60, 0]]},
      {"name": "弟", "points": [[0, 3000], [10, 3000], [50, 0], [60, 0]]},
      {"name": "バス", "points": [[0, 0], [20, 3000], [30, 3000], [50, 0], [60, 0]]}]})"));
  h.speed("0");
  h.board.tick(CheckBox::GraphLine);
  h.program.setView({.answers = true});
  h.run(Button::ab1);
  std::size_t papers = 0;
  for (const PictureItem& it : h.program.panel().picture().layer(Layer::Overlays)) {
    if (it.kind != PictureItem::Kind::Stroke || !it.paper) continue;
    ++papers;
    for (const Point p : it.points) EXPECT_LE(p.y + it.width / 2.0, Scale::kBottom) << "a label's paper at y " << p.y;
  }
  EXPECT_GE(papers, 3u);  // the crossings and the equations were labelled
}

}  // namespace
