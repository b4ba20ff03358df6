// The pupils' predictions: where a press lands on the built-in problem and
// on others, the editing rules as sequences of presses and keys with the
// points they leave (worked out by hand from the panel: on the built-in
// problem minute m lies at x = 70 + 5m and d metres at y = 440 - d/10), and
// what is drawn of them.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/prediction.h"
#include "core/problem.h"

namespace ichi::predict {
void PrintTo(const Spot& s, std::ostream* os) {
  *os << "(" << s.minute.num() << "/" << s.minute.den() << " 分, " << s.metres.num() << "/" << s.metres.den() << " m)";
}
}  // namespace ichi::predict

namespace {

using namespace ichi;
using namespace ichi::predict;
using R = Rational;

Problem withRoad(Rational road, Rational minutes) {
  Problem p = defaultProblem();
  p.road = road;
  p.minutes = minutes;
  p.travellers[0].points = {{0, road}, {minutes, 0}};
  p.travellers[1].points = {{0, 0}, {minutes, road}};
  p.travellers[2].points = {{0, 0}};
  return p;
}

// ---- where a press lands -----------------------------------------------------

struct SnapRow {
  const char* name;
  Rational road, minutes;
  double x, y;
  Spot want;
};

const SnapRow kSnaps[] = {
    // 133 px right of 0 at 5 px a minute: 26.6; 249 px up at 10 m a pixel.
    {"built-in", 4000, 80, 203, 191, {27, 2490}},
    // 133 px at 0.15 minutes a pixel: 19.95; 249 px at 7.5 m: 1867.5, to 10 m.
    {"3000 m in an hour", 3000, 60, 203, 191, {20, 1870}},
    {"built-in, half a metre-pixel", 4000, 80, 72.4, 439.6, {0, 0}},
    // Up to 10 px outside the graph: taken to its edge.
    {"above and left", 4000, 80, 61, 31, {0, 4000}},
    {"below and right", 4000, 80, 479, 449, {80, 0}},
    // 3005 m: the snap is 10 m, and the park's end is a point of its own.
    {"the road's end off the snap", 3005, 60, 90, 35, {3, 3005}},
    {"just under the road's end", 3005, 60, 90, 41, {3, 3000}},
    // 1000.5 m: the snap is 5 m; the top is the road's end itself.
    {"a fractional road", R(2001, 2), 20, 470, 40, {20, R(2001, 2)}},
};

TEST(PredictionSnap, PressesLandOnTheSnappedPoints) {
  for (const SnapRow& r : kSnaps) {
    const Scale s(r.road, r.minutes);
    EXPECT_EQ(snap(s, r.x, r.y), r.want) << r.name;
    EXPECT_TRUE(onSnap(s, r.want.metres)) << r.name;
  }
}

TEST(PredictionSnap, WhatCountsAsOnTheGraphAndTheSnap) {
  EXPECT_TRUE(onGraph(60, 200));
  EXPECT_FALSE(onGraph(59.9, 200));
  EXPECT_TRUE(onGraph(480, 450));
  EXPECT_FALSE(onGraph(200, 451));
  EXPECT_FALSE(onGraph(std::nan(""), 200));
  const Scale s(3005, 60);
  EXPECT_TRUE(onSnap(s, 3000));
  EXPECT_TRUE(onSnap(s, 3005));
  EXPECT_FALSE(onSnap(s, 3002));
  EXPECT_FALSE(onSnap(s, R(1, 2)));
  EXPECT_FALSE(onSnap(s, -10));
  EXPECT_FALSE(onSnap(s, 3010));
}

// ---- the editing rules --------------------------------------------------------

struct Op {
  enum Kind { Y, Press, Enter, Back, Left, Right, Up, Down, Clear } kind;
  double x = 0, y = 0;
  std::uint32_t ms = 0;  // 0: a second after the press before
  bool shift = false;
};
Op y() { return {Op::Y}; }
Op press(double x, double y, std::uint32_t ms = 0) { return {Op::Press, x, y, ms}; }
Op enter() { return {Op::Enter}; }
Op back() { return {Op::Back}; }
Op arrow(Op::Kind k, bool shift = false) { return {k, 0, 0, 0, shift}; }
Op clearAll() { return {Op::Clear}; }

constexpr const char* kOn = "予想を描いています（Y で終わる）";
constexpr const char* kOpenNote = "予想を描いています（Enter で線を終える）";

struct EditRow {
  const char* name;
  std::vector<Op> ops;
  std::vector<Line> want;
  bool open;
  std::string note;
  bool lastUsed = true, lastChanged = true;  // what the last operation said
};

const EditRow kEdits[] = {
    {"PressesAndEnter", {y(), press(70, 40), press(470, 440), enter()}, {{{0, 4000}, {80, 0}}}, false, kOn},
    {"APressOnTheLastPointEnds",
     {y(), press(70, 40), press(220, 190), press(222, 187)},
     {{{0, 4000}, {30, 2500}}},
     false,
     kOn},
    // The double press's second press ends the line, its third is ignored;
    // a press later starts a new line.
    {"ADoublePressEnds",
     {y(), press(70, 40, 1000), press(270, 240, 2000), press(271, 240, 2200), press(270, 241, 2300)},
     {{{0, 4000}, {40, 2000}}},
     false,
     kOn,
     true,
     false},
    // A finger's second tap lands a little off the first.
    {"ADoubleTapOfAFinger",
     {y(), press(70, 40, 1000), press(270, 240, 2000), press(276, 245, 2250)},
     {{{0, 4000}, {40, 2000}}},
     false,
     kOn},
    {"ASlowPressNearByIsAPoint",
     {y(), press(70, 40, 1000), press(270, 240, 2000), press(276, 245, 5000)},
     {{{0, 4000}, {40, 2000}, {41, 1950}}},
     true,
     kOpenNote},
    {"AndThenAnotherLine",
     {y(), press(70, 40, 1000), press(270, 240, 2000), press(271, 240, 2200), press(300, 100, 5000)},
     {{{0, 4000}, {40, 2000}}, {{46, 3400}}},
     true,
     kOpenNote},
    {"TimeDoesNotGoBack",
     {y(), press(270, 240), press(170, 140)},
     {{{40, 2000}}},
     true,
     "予想を描いています：点は前の点より右に置いてください",
     true,
     false},
    // Straight up from the last point, out of its reach: the same minute.
    {"NorAtTheSameMinute",
     {y(), press(270, 240), press(272, 100)},
     {{{40, 2000}}},
     true,
     "予想を描いています：点は前の点より右に置いてください",
     true,
     false},
    {"ALineOfOnePointCannotEnd",
     {y(), press(100, 100), enter()},
     {{{6, 3400}}},
     true,
     "予想を描いています：線には 2 つ目の点が要ります",
     true,
     false},
    {"TurningOffDropsIt", {y(), press(100, 100), y()}, {}, false, ""},
    {"TurningOffEndsTheLine", {y(), press(70, 40), press(120, 90), y()}, {{{0, 4000}, {10, 3500}}}, false, ""},
    {"ThreeLines",
     {y(), press(70, 40), press(470, 440), enter(), press(70, 440), press(470, 40), enter(), press(70, 240),
      press(470, 240), enter()},
     {{{0, 4000}, {80, 0}}, {{0, 0}, {80, 4000}}, {{0, 2000}, {80, 2000}}},
     false,
     "予想を 3 本描きました（Y で終わる）"},
    {"NoFourth",
     {y(), press(70, 40), press(470, 440), enter(), press(70, 440), press(470, 40), enter(), press(70, 240),
      press(470, 240), enter(), press(100, 100)},
     {{{0, 4000}, {80, 0}}, {{0, 0}, {80, 4000}}, {{0, 2000}, {80, 2000}}},
     false,
     "予想を描いています：線は 3 本までです",
     true,
     false},
    {"BackspaceTakesTheLastPointAndReopens",
     {y(), press(70, 40), press(470, 440), enter(), back()},
     {{{0, 4000}}},
     true,
     kOpenNote},
    {"BackspaceToNothing", {y(), press(70, 40), back(), back()}, {}, false, kOn, true, false},
    {"ClearTakesAllAndDrawingGoesOn",
     {y(), press(70, 40), press(470, 440), enter(), press(70, 440), clearAll()},
     {},
     false,
     kOn},
    {"NotDrawing", {press(100, 100), enter(), back()}, {}, false, "", false, false},
    {"OffTheGraph", {y(), press(30, 200)}, {}, false, kOn, false, false},
    // Shown without moving, then up 3 snaps, to 500 and 1000 on the finer
    // grid, a point; 5 minutes, one more, 10 m down, a point, and the
    // cursor on it ends the line.
    {"TheKeyboardAlone",
     {y(), arrow(Op::Right), arrow(Op::Up), arrow(Op::Up), arrow(Op::Up), arrow(Op::Up, true), arrow(Op::Up, true),
      enter(), arrow(Op::Right, true), arrow(Op::Right), arrow(Op::Down), enter(), enter()},
     {{{0, 1000}, {6, 990}}},
     false,
     kOn},
    // Minutes 1, 2, 5, 10, 5; metres 10, 20, 500, 1000, 500, 490.
    {"ShiftGoesToTheFinerGridBothWays",
     {y(), enter(), arrow(Op::Right), arrow(Op::Right), arrow(Op::Right, true), arrow(Op::Right, true),
      arrow(Op::Left, true), arrow(Op::Up), arrow(Op::Up), arrow(Op::Up, true), arrow(Op::Up, true),
      arrow(Op::Down, true), arrow(Op::Down), enter()},
     {{{5, 490}}},
     true,
     kOpenNote},
    {"TheCursorStopsAtTheEdges",
     {y(), arrow(Op::Left), arrow(Op::Left), arrow(Op::Down), enter()},
     {{{0, 0}}},
     true,
     kOpenNote},
    // A press takes a shown cursor with it; Enter there ends the line.
    {"APressMovesTheCursor",
     {y(), arrow(Op::Left), press(220, 190), press(270, 240), enter()},
     {{{30, 2500}, {40, 2000}}},
     false,
     kOn},
};

Result play(Editor& e, const Op& op, std::uint32_t& clock) {
  clock = op.ms ? op.ms : clock + 1000;
  switch (op.kind) {
    case Op::Y: return e.toggleDrawing();
    case Op::Press: return e.press(op.x, op.y, clock);
    case Op::Enter: return e.key(Key::Enter, false);
    case Op::Back: return e.key(Key::Backspace, false);
    case Op::Left: return e.key(Key::Left, op.shift);
    case Op::Right: return e.key(Key::Right, op.shift);
    case Op::Up: return e.key(Key::Up, op.shift);
    case Op::Down: return e.key(Key::Down, op.shift);
    case Op::Clear: return e.clear();
  }
  return {};
}

class Editing : public testing::TestWithParam<EditRow> {};

TEST_P(Editing, LeavesThesePoints) {
  const EditRow& row = GetParam();
  Editor e(defaultProblem());
  std::uint32_t clock = 0;
  Result last;
  for (const Op& op : row.ops) last = play(e, op, clock);
  EXPECT_EQ(e.lines(), row.want);
  EXPECT_EQ(e.lineOpen(), row.open);
  EXPECT_EQ(e.note(), row.note);
  EXPECT_EQ(last.note, row.note);
  EXPECT_EQ(last.used, row.lastUsed);
  EXPECT_EQ(last.changed, row.lastChanged);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Editing, testing::ValuesIn(kEdits),
                         [](const testing::TestParamInfo<EditRow>& i) { return std::string(i.param.name); });

TEST(Editing, FiftyPointsALine) {
  Editor e(defaultProblem());
  e.toggleDrawing();
  for (int m = 0; m < 50; ++m) ASSERT_TRUE(e.press(70 + 5 * m, 240, 1000u * m).changed) << m;
  const Result r = e.press(70 + 5 * 50, 240, 60000);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(r.note, "予想を描いています：1 本の線の点は 50 個までです");
  EXPECT_EQ(e.lines()[0].size(), 50u);
}

// The tick count wraps: a press just after it wrapped is still the third
// press of a double press, and one long after is a press again.
TEST(Editing, TheDoublePressAcrossTheWrap) {
  Editor e(defaultProblem());
  e.toggleDrawing();
  e.press(70, 40, 0xFFFFFF00u);
  e.press(120, 90, 0xFFFFFF80u);
  e.press(120, 90, 0xFFFFFFF0u);  // ends the line
  EXPECT_FALSE(e.press(120, 90, 0x40u).changed);
  EXPECT_TRUE(e.press(120, 90, 0x1000u).changed);
  EXPECT_EQ(e.lines().size(), 2u);
}

TEST(Editing, ACursorOnlyWhileDrawing) {
  Editor e(defaultProblem());
  e.toggleDrawing();
  e.key(Key::Up, false);
  e.key(Key::Up, false);
  EXPECT_EQ(e.cursor(), (Spot{0, 10}));
  EXPECT_TRUE(e.toggleDrawing().changed);  // the cursor goes
  EXPECT_EQ(e.cursor(), std::nullopt);
  EXPECT_FALSE(e.key(Key::Up, false).used);
}

// On 3000 m in an hour the steps are the problem's: a minute and 10 m, and
// with Shift 5 minutes and 500 m; the road's end off the snap is a stop.
TEST(Editing, StepsFollowTheProblem) {
  Editor e(withRoad(3005, 60));
  e.toggleDrawing();
  e.key(Key::Up, false);  // shown at 0, 0
  for (int i = 0; i < 7; ++i) e.key(Key::Up, true);
  EXPECT_EQ(e.cursor(), (Spot{0, 3005}));
  e.key(Key::Down, false);
  EXPECT_EQ(e.cursor(), (Spot{0, 3000}));
  for (int i = 0; i < 13; ++i) e.key(Key::Right, true);
  EXPECT_EQ(e.cursor(), (Spot{60, 3000}));
}

TEST(Editing, AnotherProblemClearsAndLoadReplaces) {
  Editor e(defaultProblem());
  e.toggleDrawing();
  e.press(70, 40, 1);
  e.press(470, 440, 2000);
  e.setProblem(withRoad(3000, 60));
  EXPECT_TRUE(e.lines().empty());
  EXPECT_FALSE(e.drawing());
  EXPECT_EQ(e.scale().road(), R(3000));
  const std::vector<Line> lines{{{0, 3000}, {60, 0}}};
  EXPECT_TRUE(e.load(lines).changed);
  EXPECT_EQ(e.lines(), lines);
  EXPECT_FALSE(e.load(lines).changed);
}

// ---- what is drawn -------------------------------------------------------------

TEST(PredictionPicture, LinesDotsAndTheCursorInPixels) {
  const Scale s(defaultProblem());
  const std::vector<Line> lines{{{0, 4000}, {80, 0}}, {{10, 4000}}};
  const Drawing pic = drawing(s, lines, Spot{30, 2500});
  ASSERT_EQ(pic.lines.size(), 1u);  // a line of one point is its dot alone
  EXPECT_EQ(pic.lines[0].points, (std::vector<Point>{{70, 40}, {470, 440}}));
  // 400√2 px long: 56 whole periods of 10 px and 5.685 px.
  ASSERT_EQ(pic.lines[0].phases.size(), 2u);
  EXPECT_EQ(pic.lines[0].phases[0], 0);
  EXPECT_NEAR(pic.lines[0].phases[1], 5.685425, 1e-6);
  EXPECT_EQ(pic.dots, (std::vector<Point>{{70, 40}, {470, 440}, {120, 40}}));
  EXPECT_EQ(pic.cursor, (Point{220, 190}));
  const auto d = dashes(pic.lines[0]);
  ASSERT_EQ(d.size(), 57u);
  EXPECT_EQ(d[0].first, (Point{70, 40}));
  EXPECT_NEAR(d[0].second.x, 70 + 6 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(d.back().second.x, 470, 1e-9);
}

// The pattern goes on round a corner: 5 px of dash, then the dash's last
// pixel on the next piece (√26 px long), a gap of 4 and the next dash.
TEST(PredictionPicture, DashesCarryTheirPhase) {
  const Scale s(defaultProblem());
  const std::vector<Line> lines{{{0, 4000}, {1, 4000}, {2, 3990}}};
  const Drawing pic = drawing(s, lines);
  EXPECT_EQ(pic.lines[0].phases, (std::vector<double>{0, 5, std::fmod(5 + std::hypot(5.0, 1.0), 10)}));
  const auto d = dashes(pic.lines[0]);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0], (std::pair<Point, Point>{{70, 40}, {75, 40}}));
  EXPECT_EQ(d[1].first, (Point{75, 40}));
  EXPECT_NEAR(d[1].second.x, 75 + 5 / std::hypot(5.0, 1.0), 1e-9);
  EXPECT_NEAR(d[2].first.x, 75 + 25 / std::hypot(5.0, 1.0), 1e-9);
  EXPECT_EQ(d[2].second, (Point{80, 41}));
  EXPECT_EQ(pic.cursor, std::nullopt);
}

// For a 2-px pen with round caps, each dash's middle runs 1 px inside the
// dash as it shows (4 px of pen from 71, so that it shows from 70 to 76, and
// the next from 80), and a dash that goes round a corner is two pieces that
// meet at it (160 minutes across: 2.5 px a minute).
TEST(PredictionPicture, DashesForRoundCaps) {
  const std::vector<Line> level{{{0, 4000}, {1, 4000}, {2, 4000}, {3, 4000}}};
  EXPECT_EQ(dashes(drawing(Scale(defaultProblem()), level).lines[0], 2),
            (std::vector<std::pair<Point, Point>>{{{71, 40}, {75, 40}}, {{81, 40}, {85, 40}}}));
  const std::vector<Line> bent{{{0, 4000}, {1, 4000}, {2, 3990}}};
  const auto d = dashes(drawing(Scale(4000, 160), bent).lines[0], 2);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0], (std::pair<Point, Point>{{71, 40}, {72.5, 40}}));
  EXPECT_EQ(d[1].first, (Point{72.5, 40}));
  const double along = std::hypot(2.5, 1.0);
  EXPECT_NEAR(d[1].second.x, 72.5 + 2.5 * 2.5 / along, 1e-9);
  EXPECT_NEAR(d[1].second.y, 40 + 2.5 / along, 1e-9);
}

}  // namespace
