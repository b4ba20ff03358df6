// The run driver on a recording board under a scripted clock: start-up and
// reset, every scenario to its end, the aids at the minutes the lesson looks
// at, manual stepping with 次, pacing, boxes read as each step runs, clicks
// during runs (resets and runs nested in runs), Esc and 終了.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using namespace ichi;
using namespace ichi::test;

constexpr Rgb kGrid = 0x008000;

const Line kParked[7] = {
    {40, 472, 64, 472},   // Line3(0)
    {88, 472, 112, 472},  // Line4(0)
    {136, 472, 160, 472}, // Line5(0)
    {8, 520, 32, 520},    // Line3(1)
    {40, 520, 64, 520},   // Line4(1)
    {72, 520, 96, 520},   // Line5(1)
    {104, 520, 128, 520}, // Line6
};

const Polyline kALine = {{70, 40}, {470, 440}};
const Polyline kBLine = {{120, 40}, {385, 437.5}};
const Polyline kBusLine = {{70, 440}, {170, 40}, {220, 40}, {320, 440}, {370, 440}, {470, 40}};

void expectParked(const RecordingBoard& b) {
  for (int g = 0; g < 7; ++g) EXPECT_EQ(b.guide[g], kParked[g]) << layout::guides()[g].name;
  EXPECT_EQ(b.markerTop(Object::WalkerA), 64);
  EXPECT_EQ(b.markerTop(Object::WalkerB), 64);
  EXPECT_EQ(b.markerTop(Object::Bus), 464);
  EXPECT_EQ(b.text(TextBox::TimeValue).left, 160);
  EXPECT_EQ(b.text(TextBox::TimeValue).top, 512);
}

void expectBox(const RecordingBoard& b, TextBox t, const std::string& text, int left, int top) {
  EXPECT_EQ(b.text(t).text, text) << layout::text(t).name;
  EXPECT_EQ(b.text(t).left, left) << layout::text(t).name;
  EXPECT_EQ(b.text(t).top, top) << layout::text(t).name;
}

// The grid exactly as it is drawn: five horizontal lines, nine vertical ones,
// the two axes thickened, in this order, 2 px in the grid's green.
void expectBareGrid(const Harness& h) {
  const RecordingBoard& b = h.board;
  std::vector<Stroke> want;
  for (double y : {440, 340, 240, 140, 40}) want.push_back({{70, y}, {510, y}, kGrid, 2});
  for (double x : {70, 120, 170, 220, 270, 320, 370, 420, 470}) want.push_back({{x, 440}, {x, 10}, kGrid, 2});
  want.push_back({{70, 441}, {510, 441}, kGrid, 2});
  want.push_back({{69, 441}, {69, 10}, kGrid, 2});
  ASSERT_EQ(b.strokes.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(b.strokes[i].from, want[i].from) << i;
    EXPECT_EQ(b.strokes[i].to, want[i].to) << i;
    EXPECT_EQ(b.strokes[i].colour, want[i].colour) << i;
    EXPECT_EQ(b.strokes[i].width, want[i].width) << i;
  }
  struct P {
    Point at;
    double points;
    std::string text;
  };
  const P prints[] = {
      {{50, 445}, 23, "0    10  20  30  40  50  60  70  80"},
      {{0, 325}, 21, " 1000"},
      {{0, 225}, 21, " 2000"},
      {{0, 125}, 21, " 3000"},
      {{0, 25}, 21, " 4000"},
      {{35, 5}, 16, "(m)"},
      {{490, 455}, 16, "(分)"},
  };
  ASSERT_EQ(b.prints.size(), std::size(prints));
  for (std::size_t i = 0; i < std::size(prints); ++i) {
    EXPECT_EQ(b.prints[i].at, prints[i].at) << i;
    EXPECT_EQ(b.prints[i].points, prints[i].points) << i;
    EXPECT_EQ(b.prints[i].text, prints[i].text) << i;
  }
  EXPECT_EQ(h.program.panel().width(), 5);  // every graph line is drawn 5 px wide
}

std::string lines(const RecordingBoard& b, Object o) { return describe(pieces(b.graphOf(o))); }
std::string want(std::vector<Polyline> p) { return describe(p); }

// ---- start-up and reset ------------------------------------------------------

TEST(StartUp, ClockMarkersGuidesGridAndRunState) {
  Harness h;
  EXPECT_EQ(h.board.text(TextBox::Clock).text, "0");  // no leading blank
  EXPECT_EQ(h.program.minute(), 5);                   // drawGrid's loop counter
  EXPECT_EQ(h.program.advance(), 1);
  EXPECT_FALSE(h.board.next);
  EXPECT_FALSE(h.program.nextEnabled());
  EXPECT_EQ(h.program.depth(), 0u);
  EXPECT_EQ(h.program.wait(), Wait{});
  EXPECT_EQ(h.board.clears, 1);
  expectParked(h.board);
  expectBareGrid(h);
  // The value boxes keep their design place and text.
  expectBox(h.board, TextBox::FirstValue, "4000", 208, 512);
  expectBox(h.board, TextBox::SecondValue, "4000", 280, 512);
}

TEST(Reset, AfterARunClearsTheGraphButKeepsValueBoxesAndClock) {
  Harness h;
  h.board.tickAll();
  h.speed("0");
  h.click(Button::ab1);
  ASSERT_EQ(h.program.depth(), 0u);
  ASSERT_FALSE(h.board.graph().empty());

  h.click(Button::syoki);

  EXPECT_EQ(h.program.minute(), 5);
  EXPECT_EQ(h.program.advance(), 1);
  EXPECT_FALSE(h.board.next);
  expectParked(h.board);
  expectBareGrid(h);
  expectBox(h.board, TextBox::FirstValue, " 0", 0, 425);
  expectBox(h.board, TextBox::SecondValue, " 25", 0, 423);
  EXPECT_EQ(h.board.text(TextBox::Clock).text, " 80");
  for (int c = 0; c < 5; ++c) EXPECT_TRUE(h.board.checked[c]);
  EXPECT_EQ(h.board.speed, "0");
}

// ---- every scenario to its end ---------------------------------------------------

struct EndRow {
  Button run;
  int minute;
  double topA, topB, topBus;
  std::string clock;
  Line timeGuide;
  std::vector<std::pair<TextBox, Box>> boxes;
  std::vector<std::pair<Guide, Line>> guides;
  std::vector<Polyline> a, b, bus;
};

void PrintTo(const EndRow& r, std::ostream* os) { *os << layout::button(r.run).name; }

class EndState : public testing::TestWithParam<EndRow> {};

// Every box ticked, 次 pressed whenever a step wait waits.
TEST_P(EndState, EveryScenarioEndsWhereItsStoryEnds) {
  const EndRow& r = GetParam();
  Harness h;
  h.board.tickAll();
  EXPECT_EQ(h.run(r.run), Harness::Stop::Idle);

  EXPECT_EQ(h.program.minute(), r.minute);
  EXPECT_EQ(h.program.depth(), 0u);
  EXPECT_EQ(h.program.wait(), Wait{});
  EXPECT_FALSE(h.board.next);
  EXPECT_EQ(h.board.markerTop(Object::WalkerA), r.topA);
  EXPECT_EQ(h.board.markerTop(Object::WalkerB), r.topB);
  EXPECT_EQ(h.board.markerTop(Object::Bus), r.topBus);
  EXPECT_EQ(h.board.text(TextBox::Clock).text, r.clock);
  EXPECT_EQ(h.board.line(Guide::Line6), r.timeGuide);
  for (const auto& [t, box] : r.boxes) expectBox(h.board, t, box.text, box.left, box.top);
  for (const auto& [g, line] : r.guides) EXPECT_EQ(h.board.line(g), line) << layout::guide(g).name;
  EXPECT_EQ(lines(h.board, Object::WalkerA), want(r.a));
  EXPECT_EQ(lines(h.board, Object::WalkerB), want(r.b));
  EXPECT_EQ(lines(h.board, Object::Bus), want(r.bus));
  for (const Stroke& s : h.board.graph()) {
    EXPECT_EQ(s.colour, 0x000000u);
    EXPECT_EQ(s.width, 5);
  }
}

const Box kTime80{" 80", 445, 444};
const Box kUntouched4{"4000", 280, 512};
const Line kA80Window{249, 489, 408, 489}, kA80Panel{0, 440, 470, 440};
const Line kBus80Window{377, 89, 408, 89}, kBus80Panel{0, 40, 470, 40};

const EndRow kEnds[] = {
    {Button::a1, 81, 464, 64, 464, " 80", {470, 440, 470, 440},
     {{TextBox::TimeValue, kTime80}, {TextBox::FirstValue, {" 0", 0, 425}}, {TextBox::SecondValue, kUntouched4}},
     {{Guide::Line4_0, kA80Window}, {Guide::Line4_1, kA80Panel}, {Guide::Line3_0, kParked[0]}},
     {kALine}, {}, {}},
    {Button::b1, 64, 64, 461.5, 464, " 63", {385, 437.5, 385, 440},
     {{TextBox::TimeValue, {" 63", 360, 444}}, {TextBox::FirstValue, {" 25", 0, 423}},
      {TextBox::SecondValue, kUntouched4}},
     {{Guide::Line3_0, {305, 486.5, 408, 486.5}}, {Guide::Line3_1, {0, 437.5, 385, 437.5}},
      {Guide::Line4_0, kParked[1]}},
     {}, {kBLine}, {}},
    {Button::bus1, 81, 64, 64, 64, " 80", {470, 40, 470, 440},
     {{TextBox::TimeValue, kTime80}, {TextBox::FirstValue, {" 4000", 0, 25}}, {TextBox::SecondValue, kUntouched4}},
     {{Guide::Line5_0, kBus80Window}, {Guide::Line5_1, kBus80Panel}},
     {}, {}, {kBusLine}},
    {Button::ab1, 81, 464, 461.5, 464, " 80", {470, 440, 470, 440},
     {{TextBox::TimeValue, kTime80}, {TextBox::FirstValue, {" 0", 0, 425}}, {TextBox::SecondValue, {" 25", 0, 423}}},
     {{Guide::Line4_1, kA80Panel}, {Guide::Line3_1, {0, 437.5, 385, 437.5}}},
     {kALine}, {kBLine}, {}},
    {Button::abus1, 81, 464, 64, 64, " 80", {470, 40, 470, 440},
     {{TextBox::TimeValue, kTime80}, {TextBox::FirstValue, {" 0", 0, 425}}, {TextBox::SecondValue, {" 4000", 0, 25}}},
     {{Guide::Line4_0, kA80Window}, {Guide::Line4_1, kA80Panel}, {Guide::Line5_0, kBus80Window},
      {Guide::Line5_1, kBus80Panel}},
     {kALine}, {}, {kBusLine}},
};

std::vector<EndRow> withManualTwins() {
  std::vector<EndRow> rows;
  for (EndRow r : kEnds) {
    rows.push_back(r);
    r.run = static_cast<Button>(static_cast<int>(r.run) + 5);  // the manual button of the same scenario
    rows.push_back(r);
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, EndState, testing::ValuesIn(withManualTwins()),
                         [](const testing::TestParamInfo<EndRow>& i) {
                           return std::string(layout::button(i.param.run).name);
                         });

// ---- the aids at the minutes the lesson looks at -------------------------------

TEST(Aids, EveryAidAtMinute40OfA1) {
  Harness h;
  h.board.tickAll();
  Look at40;
  std::string graph40;
  h.atMinute(40, [&] {
    at40 = h.look();
    graph40 = lines(h.board, Object::WalkerA);
  });
  h.run(Button::a1);

  EXPECT_EQ(at40.text(TextBox::Clock).text, " 40");
  EXPECT_EQ(at40.markerTop(Object::WalkerA), 264);
  EXPECT_EQ(graph40, want({{{70, 40}, {270, 240}}}));
  EXPECT_EQ(at40.line(Guide::Line4_1), (Line{0, 240, 270, 240}));
  EXPECT_EQ(at40.line(Guide::Line4_0), (Line{249, 289, 408, 289}));
  EXPECT_EQ(at40.line(Guide::Line6), (Line{270, 240, 270, 440}));
  EXPECT_EQ(at40.text(TextBox::TimeValue).text, " 40");
  EXPECT_EQ(at40.text(TextBox::TimeValue).left, 245);
  EXPECT_EQ(at40.text(TextBox::TimeValue).top, 444);
  EXPECT_EQ(at40.text(TextBox::FirstValue).text, " 2000");
  EXPECT_EQ(at40.text(TextBox::FirstValue).left, 0);
  EXPECT_EQ(at40.text(TextBox::FirstValue).top, 225);
  // The other objects' aids stay parked.
  EXPECT_EQ(at40.line(Guide::Line3_0), kParked[0]);
  EXPECT_EQ(at40.line(Guide::Line5_1), kParked[5]);
  EXPECT_EQ(at40.text(TextBox::SecondValue).text, "4000");
}

// 25 m from the station B's point is at y 437.5, so the box's top is 422.5:
// a half pixel goes down, to 423, in a run of its own and as A's partner.
TEST(Aids, HalfPixelValueBoxGoesDown) {
  for (Button run : {Button::b1, Button::ab1}) {
    Harness h;
    h.board.tickAll();
    Look at63;
    h.atMinute(63, [&] { at63 = h.look(); });
    h.run(run);
    const TextBox box = run == Button::b1 ? TextBox::FirstValue : TextBox::SecondValue;
    EXPECT_EQ(at63.text(box).text, " 25");
    EXPECT_EQ(at63.text(box).left, 0);
    EXPECT_EQ(at63.text(box).top, 423) << layout::button(run).name;
    EXPECT_EQ(at63.markerTop(Object::WalkerB), 461.5);
  }
  // B at minute 11: y 47.5, box top 32.5 goes to 33.
  Harness h;
  h.board.tickAll();
  Look at11;
  h.atMinute(11, [&] { at11 = h.look(); });
  h.run(Button::b1);
  EXPECT_EQ(at11.text(TextBox::FirstValue).text, " 3925");
  EXPECT_EQ(at11.text(TextBox::FirstValue).top, 33);
  EXPECT_EQ(at11.line(Guide::Line3_0), (Line{305, 96.5, 408, 96.5}));
  EXPECT_EQ(at11.line(Guide::Line3_1), (Line{0, 47.5, 125, 47.5}));
}

// B waits ten minutes at the park: only the clock, Text2 and Text3 change,
// nothing is drawn, no step wait runs; minute 10 plots a dot at (120, 40).
TEST(Aids, WalkerBWaitsThenSetsOffWithADot) {
  for (Button run : {Button::b1, Button::b2}) {
    Harness h;
    h.board.tickAll();
    h.board.box[static_cast<int>(TextBox::FirstValue)].text = "x";
    h.board.box[static_cast<int>(TextBox::SecondValue)].text = "y";
    h.program.reset();
    const Look before = h.look();
    std::vector<Look> waiting(10);
    for (int m = 0; m <= 9; ++m) h.atMinute(m, [&, m] { waiting[m] = h.look(); });
    std::vector<Stroke> at10;
    h.atMinute(10, [&] { at10 = h.board.graph(); });
    h.run(run);

    for (int m = 0; m <= 9; ++m) {
      Look l = before;
      l.minute = m;
      l.depth = 1;
      l.clears = before.clears + 1;  // the run's own reset
      l.box[0].text = " " + std::to_string(m);
      l.box[1] = {" " + std::to_string(m), 5 * m + 45, 444};
      l.box[2] = {" 4000", 0, 25};
      EXPECT_EQ(waiting[m], l) << layout::button(run).name << " minute " << m;
    }
    ASSERT_EQ(at10.size(), 1u);
    EXPECT_EQ(at10[0], (Stroke{{120, 40}, {120, 40}, 0x000000, 5, static_cast<int>(Object::WalkerB)}));
  }
}

TEST(Aids, AAndB) {
  Harness h;
  h.board.tickAll();
  std::map<int, Look> at;
  std::map<int, std::string> bGraph;
  for (int m : {0, 5, 9, 10, 11, 20, 29, 30, 31, 63, 64, 70, 80}) {
    h.atMinute(m, [&, m] {
      at[m] = h.look();
      bGraph[m] = lines(h.board, Object::WalkerB);
    });
  }
  h.run(Button::ab1);

  // The time line starts at the higher point of the minute.
  const std::pair<int, double> timeTop[] = {{0, 40},    {10, 90},  {11, 47.5}, {20, 115}, {29, 182.5},
                                            {30, 190},  {31, 195}, {63, 355},  {64, 360}, {80, 440}};
  for (const auto& [m, y] : timeTop) {
    const double x = 70 + 5 * m;
    EXPECT_EQ(at[m].line(Guide::Line6), (Line{x, y, x, 440})) << "minute " << m;
  }
  // While B waits: Text4 shows 4000 at the park's level, Text3 follows A;
  // B's marker and guide lines stay parked, nothing of B is drawn.
  const std::pair<int, Box> aBox[] = {{0, {" 4000", 0, 25}}, {5, {" 3750", 0, 50}}, {9, {" 3550", 0, 70}}};
  for (const auto& [m, box] : aBox) {
    EXPECT_EQ(at[m].text(TextBox::FirstValue).text, box.text) << m;
    EXPECT_EQ(at[m].text(TextBox::FirstValue).top, box.top) << m;
    EXPECT_EQ(at[m].text(TextBox::SecondValue).text, " 4000") << m;
    EXPECT_EQ(at[m].text(TextBox::SecondValue).top, 25) << m;
  }
  for (int m : {0, 9, 10}) {
    EXPECT_EQ(at[m].markerTop(Object::WalkerB), 64) << m;
    EXPECT_EQ(at[m].line(Guide::Line3_0), kParked[0]) << m;
    EXPECT_EQ(at[m].line(Guide::Line3_1), kParked[3]) << m;
    EXPECT_EQ(bGraph[m], "") << m;
  }
  // B's first segment is drawn at minute 11, from the park end of minute 10.
  EXPECT_EQ(bGraph[11], want({{{120, 40}, {125, 47.5}}}));
  // Minute 30: side by side, 2500 m from the station.
  EXPECT_EQ(at[30].markerTop(Object::WalkerA), 214);
  EXPECT_EQ(at[30].markerTop(Object::WalkerB), 214);
  EXPECT_EQ(at[30].text(TextBox::FirstValue).text, " 2500");
  EXPECT_EQ(at[30].text(TextBox::SecondValue).text, " 2500");
  // From minute 64 on nothing of B changes.
  for (int m : {64, 70, 80}) {
    EXPECT_EQ(at[m].markerTop(Object::WalkerB), 461.5) << m;
    EXPECT_EQ(at[m].line(Guide::Line3_0), at[63].line(Guide::Line3_0)) << m;
    EXPECT_EQ(at[m].line(Guide::Line3_1), (Line{0, 437.5, 385, 437.5})) << m;
    EXPECT_EQ(at[m].text(TextBox::SecondValue).text, " 25") << m;
    EXPECT_EQ(at[m].text(TextBox::SecondValue).top, 423) << m;
  }
}

TEST(Aids, AAndBWithoutPositionValues) {
  Harness h;
  h.board.tickAll();
  h.board.tick(CheckBox::PositionValue, false);
  h.board.box[static_cast<int>(TextBox::SecondValue)] = {"x", 280, 300};
  Look at5;
  h.atMinute(5, [&] { at5 = h.look(); });
  h.run(Button::ab1);
  EXPECT_EQ(at5.text(TextBox::SecondValue).text, "x");
  EXPECT_EQ(at5.text(TextBox::SecondValue).top, 300);
  EXPECT_EQ(at5.text(TextBox::FirstValue).text, "4000");
}

TEST(Aids, AAndBusMeet) {
  Harness h;
  h.board.tickAll();
  std::map<int, Look> at;
  for (int m : {0, 10, 16, 21, 25, 30, 31, 40, 55, 64, 70, 80}) h.atMinute(m, [&, m] { at[m] = h.look(); });
  h.run(Button::abus1);

  struct Meet {
    int m;
    double x, y, top;
    std::string d;
    int boxTop;
    double windowY;
  };
  const Meet meets[] = {{16, 150, 120, 144, " 3200", 105, 169},
                        {40, 270, 240, 264, " 2000", 225, 289},
                        {64, 390, 360, 384, " 800", 345, 409}};
  for (const Meet& w : meets) {
    const Look& l = at[w.m];
    EXPECT_EQ(l.markerTop(Object::WalkerA), w.top) << w.m;
    EXPECT_EQ(l.markerTop(Object::Bus), w.top) << w.m;
    EXPECT_EQ(l.text(TextBox::FirstValue).text, w.d) << w.m;
    EXPECT_EQ(l.text(TextBox::SecondValue).text, w.d) << w.m;
    EXPECT_EQ(l.text(TextBox::FirstValue).top, w.boxTop) << w.m;
    EXPECT_EQ(l.text(TextBox::SecondValue).top, w.boxTop) << w.m;
    EXPECT_EQ(l.line(Guide::Line4_0), (Line{249, w.windowY, 408, w.windowY})) << w.m;
    EXPECT_EQ(l.line(Guide::Line5_0), (Line{377, w.windowY, 408, w.windowY})) << w.m;
    EXPECT_EQ(l.line(Guide::Line4_1), (Line{0, w.y, w.x, w.y})) << w.m;
    EXPECT_EQ(l.line(Guide::Line5_1), (Line{0, w.y, w.x, w.y})) << w.m;
    EXPECT_EQ(l.line(Guide::Line6), (Line{w.x, w.y, w.x, 440})) << w.m;
  }
  const std::pair<int, double> timeTop[] = {{0, 40},  {10, 90},  {21, 40},  {25, 40}, {30, 40},
                                            {31, 60}, {55, 315}, {70, 240}, {80, 40}};
  for (const auto& [m, y] : timeTop) {
    const double x = 70 + 5 * m;
    EXPECT_EQ(at[m].line(Guide::Line6), (Line{x, y, x, 440})) << "minute " << m;
  }
}

TEST(Aids, BusMinutes) {
  Harness h;
  h.board.tickAll();
  std::map<int, Look> at;
  std::map<int, std::string> graph;
  for (int m : {10, 20, 25, 30, 45, 55, 75}) {
    h.atMinute(m, [&, m] {
      at[m] = h.look();
      graph[m] = lines(h.board, Object::Bus);
    });
  }
  h.run(Button::bus1);
  struct Row {
    int m;
    double top, x, y;
    double windowY;
    Box minute, metres;
  };
  const Row rows[] = {
      {10, 264, 120, 240, 289, {" 10", 95, 444}, {" 2000", 0, 225}},
      {25, 64, 195, 40, 89, {" 25", 170, 444}, {" 4000", 0, 25}},
      {45, 364, 295, 340, 389, {" 45", 270, 444}, {" 1000", 0, 325}},
      {55, 464, 345, 440, 489, {" 55", 320, 444}, {" 0", 0, 425}},
      {75, 164, 445, 140, 189, {" 75", 420, 444}, {" 3000", 0, 125}},
  };
  for (const Row& r : rows) {
    const Look& l = at[r.m];
    EXPECT_EQ(l.markerTop(Object::Bus), r.top) << r.m;
    // The bus's window-side guide starts at its right edge.
    EXPECT_EQ(l.line(Guide::Line5_0), (Line{377, r.windowY, 408, r.windowY})) << r.m;
    EXPECT_EQ(l.line(Guide::Line5_1), (Line{0, r.y, r.x, r.y})) << r.m;
    EXPECT_EQ(l.line(Guide::Line6), (Line{r.x, r.y, r.x, 440})) << r.m;
    EXPECT_EQ(l.text(TextBox::TimeValue).text, r.minute.text) << r.m;
    EXPECT_EQ(l.text(TextBox::TimeValue).left, r.minute.left) << r.m;
    EXPECT_EQ(l.text(TextBox::FirstValue).text, r.metres.text) << r.m;
    EXPECT_EQ(l.text(TextBox::FirstValue).top, r.metres.top) << r.m;
  }
  // The stop at the park is drawn by minutes 21-30.
  EXPECT_EQ(graph[20], want({{{70, 440}, {170, 40}}}));
  EXPECT_EQ(graph[30], want({{{70, 440}, {170, 40}, {220, 40}}}));
}

// ---- manual runs and 次 -------------------------------------------------------------

struct ManualRow {
  Button run;
  std::vector<int> presses;  // the minutes at which the run waits for 次
  int firstWaitMinute;       // where 次 becomes enabled
};

class Manual : public testing::TestWithParam<ManualRow> {};

// 次 is disabled before the run and while its first minute shows, enabled
// from the end of that minute (whose wait passes at once), first awaited
// after the next minute, disabled by each press, one minute per press, and
// disabled at the last minute.
TEST_P(Manual, NextIsAwaitedOncePerMinute) {
  const ManualRow& r = GetParam();
  // At speed 0 the next minute, drawn at once, would enable 次 again: the
  // second of two quick presses finds it disabled only because the step
  // wait lets the events already waiting be served first.
  for (const char* speed : {"100", "0"}) {
    SCOPED_TRACE(std::string("speed ") + speed);
    Harness h;
    h.speed(speed);
    EXPECT_FALSE(h.board.next);
    std::vector<std::pair<int, bool>> enabledAt;  // at the first pass of each minute
    std::vector<bool> enabledAfterPress;
    h.onPass = [&] {
      if (enabledAt.empty() || enabledAt.back().first != h.program.minute())
        enabledAt.emplace_back(h.program.minute(), h.board.next);
      if (h.program.wait().kind == Wait::Kind::Next) {
        // Press it here, twice quickly: the second press finds it disabled.
        const int m = h.program.minute();
        h.presses.push_back(m);
        h.click(Button::tugihe);
        enabledAfterPress.push_back(h.board.next);
        h.click(Button::tugihe);
      }
    };
    EXPECT_EQ(h.run(r.run), Harness::Stop::Idle);

    EXPECT_EQ(ranges(h.presses), ranges(r.presses));
    EXPECT_EQ(enabledAfterPress, std::vector<bool>(r.presses.size(), false));
    // With no pause, each minute's first pass is its step wait's, with 次 enabled.
    for (const auto& [m, on] : enabledAt) {
      if (std::string_view(speed) == "0")
        EXPECT_EQ(on, m >= r.firstWaitMinute) << "minute " << m;
      else if (m == r.firstWaitMinute + 1)
        EXPECT_TRUE(on) << "minute " << m;  // enabled by the first wait, which passed at once
      else
        EXPECT_FALSE(on) << "minute " << m;  // each press disables it
    }
    EXPECT_FALSE(h.board.next);
  }
}

// 次 pressed in the pause of every minute in which it is enabled, the last
// minute's too or all but the last: no step wait ever has to wait, every
// press counts for the next minute, and once the run is over 次 is
// disabled, whatever the last press left.
TEST_P(Manual, PressedInEveryPauseThroughToTheEnd) {
  const ManualRow& r = GetParam();
  const int last = r.presses.back() + 1;
  for (const bool inTheLast : {true, false}) {
    Harness h;
    std::vector<int> pressedAt;
    h.onPass = [&] {
      const Wait w = h.program.wait();
      // A pause ends later; the step wait's own pass is due at once.
      const bool inPause = w.kind == Wait::Kind::Tick && w.at != h.board.now;
      if (!inPause || !h.board.next) return;
      if (h.program.minute() == last && !inTheLast) return;
      pressedAt.push_back(h.program.minute());
      h.click(Button::tugihe);
      EXPECT_FALSE(h.board.next) << "minute " << h.program.minute();
    };
    EXPECT_EQ(h.run(r.run), Harness::Stop::Idle) << inTheLast;
    EXPECT_EQ(ranges(h.presses), "") << "no step wait waited for 次; " << inTheLast;
    EXPECT_EQ(ranges(pressedAt), ranges(minutes(r.firstWaitMinute + 1, inTheLast ? last : last - 1))) << inTheLast;
    EXPECT_FALSE(h.board.next) << "次 after the run; pressed in the last pause: " << inTheLast;
    EXPECT_EQ(h.program.depth(), 0u);
  }
}

const ManualRow kManual[] = {
    {Button::a2, minutes(1, 79), 0},   {Button::b2, minutes(11, 62), 10}, {Button::bus2, minutes(1, 79), 0},
    {Button::ab2, minutes(1, 79), 0}, {Button::abus2, minutes(1, 79), 0},
};
INSTANTIATE_TEST_SUITE_P(Scenarios, Manual, testing::ValuesIn(kManual), [](const testing::TestParamInfo<ManualRow>& i) {
  return std::string(layout::button(i.param.run).name);
});

TEST(ManualSteps, TheFirstWaitStepsThroughItsEventPassWithoutBlocking) {
  Harness h;
  h.board.now = 1000;
  h.click(Button::a2);
  EXPECT_EQ(h.program.minute(), 0);
  EXPECT_FALSE(h.board.next);  // not yet while minute 0 shows
  EXPECT_EQ(h.program.wait(), (Wait{Wait::Kind::Tick, 1100}));
  h.board.now = 1100;
  h.program.wake();
  // The step wait after minute 0 is enabled and gives events one pass.
  EXPECT_TRUE(h.board.next);
  EXPECT_EQ(h.program.minute(), 0);
  EXPECT_EQ(h.program.wait(), (Wait{Wait::Kind::Tick, 1100}));  // due at once
  h.program.wake();
  EXPECT_EQ(h.program.minute(), 1);  // advance was 1 from the reset
  EXPECT_EQ(h.program.advance(), 0);
  EXPECT_TRUE(h.board.next);
  EXPECT_EQ(h.program.wait(), (Wait{Wait::Kind::Tick, 1200}));
  h.board.now = 1200;
  h.program.wake();
  h.program.wake();
  EXPECT_EQ(h.program.wait(), (Wait{Wait::Kind::Next, 0}));
  EXPECT_EQ(h.program.minute(), 1);
  // Waking does not release a step wait; only 次 (or a reset) does.
  h.board.now = 100000;
  h.program.wake();
  EXPECT_EQ(h.program.minute(), 1);
  h.click(Button::tugihe);
  EXPECT_FALSE(h.board.next);
  h.program.wake();  // the events that came with the press are served first
  EXPECT_EQ(h.program.minute(), 2);
  EXPECT_EQ(h.program.wait(), (Wait{Wait::Kind::Tick, 100100}));
}

// A press during minute 1's pause (次 is already enabled then) makes minute
// 1's wait pass at once.
TEST(ManualSteps, APressDuringAPauseCounts) {
  Harness h;
  bool enabled = false;
  h.atMinute(1, [&] {
    enabled = h.board.next;
    h.click(Button::tugihe);
  });
  h.run(Button::a2);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(ranges(h.presses), ranges(minutes(2, 79)));
  EXPECT_EQ(h.program.minute(), 81);
}

// ---- pacing ------------------------------------------------------------------------

struct PauseRow {
  const char* name;
  std::uint32_t start;
  std::string speed;
  std::uint32_t ms;
};

class Pause : public testing::TestWithParam<PauseRow> {};

// A minute is shown until the tick count has moved on by the speed's
// milliseconds, whatever the count's value: across the 32-bit wrap and the
// signed boundary too. Early wakes change nothing.
TEST_P(Pause, LastsAtLeastTheSpeedAcrossTheWrap) {
  const PauseRow& r = GetParam();
  Harness h;
  h.board.tickAll();
  h.speed(r.speed);
  h.board.now = r.start;
  h.click(Button::a1);
  ASSERT_EQ(h.program.minute(), 0);
  const Wait w = h.program.wait();
  ASSERT_EQ(w.kind, Wait::Kind::Tick);
  EXPECT_EQ(w.at, static_cast<std::uint32_t>(r.start + r.ms));
  const Look shown = h.look();
  for (std::uint32_t early : {1u, r.ms / 2, r.ms - 1}) {
    if (early == 0 || early >= r.ms) continue;
    h.board.now = r.start + early;
    h.program.wake();
    EXPECT_EQ(h.look(), shown) << "woken " << early << " ms after the start";
    EXPECT_EQ(h.program.wait(), w);
  }
  // Late by 5 ms: the minute goes on, and the next pause starts from then.
  h.board.now = r.start + r.ms + 5;
  h.program.wake();
  EXPECT_EQ(h.program.minute(), 1);
  EXPECT_EQ(h.board.text(TextBox::Clock).text, " 1");
  EXPECT_EQ(h.program.wait(), (Wait{Wait::Kind::Tick, static_cast<std::uint32_t>(r.start + r.ms + 5 + r.ms)}));
}

const PauseRow kPauses[] = {
    {"from_zero", 0, "100", 100},
    {"wraps_in_the_middle", 0xFFFFFFFFu - 49, "100", 100},
    {"wraps_at_the_first_tick", 0xFFFFFFFFu, "100", 100},
    {"one_ms_across_the_wrap", 0xFFFFFFFFu, "1", 1},
    {"crosses_the_signed_boundary", 0x7FFFFFFFu - 9, "100", 100},
    {"half_even_2_5", 5, "2.5", 2},
    {"half_even_3_5", 5, "3.5", 4},
    {"blank_50_letter", 7, " 50a", 50},
    {"full_width", 7, "１００", 100},
    {"longest_across_the_wrap", 0xFFFFFFF0u, "1e20", 0x7FFFFFFFu},
    {"longest_typed", 0xFFFFFFF0u, "2147483647", 0x7FFFFFFFu},
};
INSTANTIATE_TEST_SUITE_P(Clock, Pause, testing::ValuesIn(kPauses),
                         [](const testing::TestParamInfo<PauseRow>& i) { return std::string(i.param.name); });

// A pause of 1 ms or more serves the events once before it ends, even on a
// machine so busy that it is over by the time it is first looked at: each
// minute is shown in a wake of its own, and a click can come between.
TEST(Pacing, APauseOverAtOnceStillServesTheEventsOnce) {
  Harness h;
  h.board.tickAll();
  h.speed("10");
  h.board.msPerRead = 50;
  h.click(Button::a1);
  EXPECT_EQ(h.program.minute(), 0);
  EXPECT_EQ(h.board.text(TextBox::Clock).text, " 0");
  EXPECT_EQ(h.program.wait().kind, Wait::Kind::Tick);
  for (int m = 1; m <= 80; ++m) {
    h.program.wake();
    ASSERT_EQ(h.board.text(TextBox::Clock).text, " " + std::to_string(m)) << "one wake, one minute";
  }
  h.program.wake();
  EXPECT_EQ(h.program.depth(), 0u);
  EXPECT_EQ(lines(h.board, Object::WalkerA), want({kALine}));
}

// No leading number, zero or negative: no pause, no events served; the whole
// automatic run completes inside the click and draws everything.
TEST(Pacing, ZeroOrLessServesNoEvents) {
  for (const char* speed : {"0", "-5", "-1e20", "abc", "", "\u3000", "nan", ".4"}) {
    Harness h;
    h.board.tickAll();
    h.speed(speed);
    h.click(Button::a1);
    EXPECT_EQ(h.program.wait(), Wait{}) << "'" << speed << "'";
    EXPECT_EQ(h.program.depth(), 0u) << speed;
    EXPECT_EQ(h.program.minute(), 81) << speed;
    EXPECT_EQ(h.board.text(TextBox::Clock).text, " 80") << speed;
    EXPECT_EQ(lines(h.board, Object::WalkerA), want({kALine})) << speed;
    EXPECT_EQ(h.board.graph().size(), 81u) << speed;  // one plot per minute
    // Still answering: the reset.
    h.click(Button::syoki);
    EXPECT_EQ(h.board.markerTop(Object::WalkerA), 64);
    EXPECT_EQ(h.program.minute(), 5);
  }
  // A manual run at speed 0 still waits for 次, one minute per press.
  Harness h;
  h.speed("0");
  h.click(Button::a2);
  EXPECT_EQ(h.program.minute(), 0);
  EXPECT_EQ(h.program.wait().kind, Wait::Kind::Tick);  // the first wait's pass
  h.pump();
  EXPECT_EQ(ranges(h.presses), ranges(minutes(1, 79)));
  EXPECT_EQ(h.program.minute(), 81);
}

// A pause of 1 ms or more gives the events a pass before it ends, even when
// the clock has already passed its deadline by the time the pause begins (the
// drawing took longer than the pause): every minute of the run is served, and
// so painted. Speeds that round to 0 still serve nothing.
TEST(Pacing, APauseAlreadyOverStillServesTheEventsOnce) {
  struct Row {
    const char* speed;
    std::uint32_t msPerRead;
    Trail passes;
  };
  const Row rows[] = {
      {"1", 1, span(0, 80, 1)},
      {"1", 7, span(0, 80, 1)},
      {"1.5", 3, span(0, 80, 1)},  // 2 ms, over before the first look
      {"0.4", 3, {}},
  };
  for (const Row& r : rows) {
    Harness h;
    h.board.tickAll();
    h.speed(r.speed);
    h.board.msPerRead = r.msPerRead;
    h.click(Button::a1);
    if (!r.passes.empty()) {
      EXPECT_EQ(h.program.minute(), 0) << r.speed << " " << r.msPerRead;
      const Wait w = h.program.wait();
      EXPECT_EQ(w.kind, Wait::Kind::Tick) << r.speed;
      EXPECT_LE(static_cast<std::int32_t>(w.at - h.board.now), 0) << "already due: " << r.speed;
    }
    EXPECT_EQ(h.pump(), Harness::Stop::Idle);
    EXPECT_EQ(ranges(h.trail), ranges(r.passes)) << r.speed << " " << r.msPerRead;
    EXPECT_EQ(h.program.minute(), 81) << r.speed;
    EXPECT_EQ(h.board.graph().size(), 81u) << r.speed;
  }
}

// The speed box is read after each minute's drawing: a change acts from the
// next minute on.
TEST(Pacing, SpeedChangeActsFromTheNextMinute) {
  Harness h;
  h.board.now = 0;
  std::vector<std::uint32_t> lasted;  // each pause's length
  std::uint32_t started = 0;
  int last = -1;
  h.onPass = [&] {
    if (h.program.minute() == last) return;
    if (last >= 0) lasted.push_back(h.board.now - started);
    last = h.program.minute();
    started = h.board.now;
    if (h.program.minute() == 3) h.speed("250");
  };
  h.run(Button::a1);
  ASSERT_GE(lasted.size(), 5u);
  EXPECT_EQ(lasted[0], 100u);
  EXPECT_EQ(lasted[2], 100u);  // minute 2's pause was read before the change
  EXPECT_EQ(lasted[3], 100u);  // minute 3 was read before the pass that changed it
  EXPECT_EQ(lasted[4], 250u);
}

// ---- boxes read as each step runs ------------------------------------------------

// Changed during pauses, the boxes act from the next minute on: the line
// starts at minute 20's point and stops at minute 60's; A's guide lines
// follow A from minute 21 and freeze at minute 50; the time aids and the
// distance box come in at minute 71.
TEST(Boxes, ChangedMidRunActFromTheNextMinute) {
  Harness h;
  h.board.box[static_cast<int>(TextBox::FirstValue)].text = "x";
  Look at20, at21, at50, at70;
  h.atMinute(20, [&] {
    at20 = h.look();
    h.board.tick(CheckBox::GraphLine);
    h.board.tick(CheckBox::PositionGuides);
  });
  h.atMinute(21, [&] { at21 = h.look(); });
  h.atMinute(50, [&] {
    at50 = h.look();
    h.board.tick(CheckBox::PositionGuides, false);
  });
  h.atMinute(60, [&] { h.board.tick(CheckBox::GraphLine, false); });
  h.atMinute(70, [&] {
    at70 = h.look();
    for (CheckBox c : {CheckBox::TimeGuide, CheckBox::TimeValue, CheckBox::PositionValue}) h.board.tick(c);
  });
  h.run(Button::a1);

  EXPECT_EQ(at20.line(Guide::Line4_0), kParked[1]);
  EXPECT_EQ(at20.line(Guide::Line4_1), kParked[4]);
  EXPECT_EQ(at20.text(TextBox::Clock).text, " 20");
  EXPECT_EQ(at21.line(Guide::Line4_0), (Line{249, 194, 408, 194}));
  EXPECT_EQ(at21.line(Guide::Line4_1), (Line{0, 145, 175, 145}));
  EXPECT_EQ(at50.line(Guide::Line4_1), (Line{0, 290, 320, 290}));
  EXPECT_EQ(at70.line(Guide::Line6), kParked[6]);
  EXPECT_EQ(at70.text(TextBox::FirstValue).text, "x");
  EXPECT_EQ(at70.text(TextBox::TimeValue).left, 160);
  EXPECT_EQ(at70.text(TextBox::TimeValue).top, 512);

  // Unticked guides stay frozen where minute 50 left them, not hidden.
  EXPECT_EQ(h.board.line(Guide::Line4_0), (Line{249, 339, 408, 339}));
  EXPECT_EQ(h.board.line(Guide::Line4_1), (Line{0, 290, 320, 290}));
  EXPECT_EQ(h.board.line(Guide::Line6), (Line{470, 440, 470, 440}));
  expectBox(h.board, TextBox::TimeValue, " 80", 445, 444);
  expectBox(h.board, TextBox::FirstValue, " 0", 0, 425);
  EXPECT_EQ(h.board.markerTop(Object::WalkerA), 464);  // the marker moves whatever the boxes say
  EXPECT_EQ(lines(h.board, Object::WalkerA), want({{{170, 140}, {370, 340}}}));
}

// Each box is read when its own step runs, not once per minute: a box
// ticked while an earlier step of the same minute reads its box already
// acts in that minute.
TEST(Boxes, ReadAtTheMomentTheirStepRuns) {
  Harness h;
  h.speed("0");
  h.board.onCheckRead = [&](CheckBox c) {
    if (c == CheckBox::GraphLine && h.program.minute() == 40) h.board.tick(CheckBox::PositionGuides);
    if (c == CheckBox::PositionGuides && h.program.minute() == 41) h.board.tick(CheckBox::PositionGuides, false);
  };
  h.click(Button::a1);
  // Placed at minute 40 (ticked while minute 40 plotted), frozen from 41.
  EXPECT_EQ(h.board.line(Guide::Line4_1), (Line{0, 240, 270, 240}));
  EXPECT_EQ(h.board.line(Guide::Line4_0), (Line{249, 289, 408, 289}));
}

// ---- resets during runs ---------------------------------------------------------------

struct ResetRow {
  const char* name;
  Button run;
  std::string speed;
  int at;
  Trail trail;
  std::vector<int> presses;
  bool inStepWait;  // the wait ends at once: the run goes on inside the click
};

class ResetDuringRun : public testing::TestWithParam<ResetRow> {};

// The graph is cleared and A goes back to the park; the run goes on from
// minute 6, its first new segment starting where A had got to.
TEST_P(ResetDuringRun, A) {
  const ResetRow& r = GetParam();
  Harness h;
  h.board.tickAll();
  h.speed(r.speed);
  Look afterReset, six;
  std::string graph6;
  std::size_t strokesAfterReset = 0;
  h.atMinute(r.at, [&] {
    h.click(Button::syoki);
    afterReset = h.look();
    strokesAfterReset = h.board.graph().size();
    h.atMinute(6, [&] {
      six = h.look();
      graph6 = lines(h.board, Object::WalkerA);
    });
  });
  h.run(r.run);

  EXPECT_EQ(ranges(h.trail), ranges(r.trail));
  if (r.inStepWait) {
    EXPECT_EQ(afterReset.minute, 6);
    EXPECT_EQ(strokesAfterReset, 1u);  // minute 6's segment on the cleared graph
  } else {
    EXPECT_EQ(afterReset.minute, 5);
    EXPECT_EQ(afterReset.advance, 1);
    EXPECT_FALSE(afterReset.next);
    EXPECT_EQ(afterReset.markerTop(Object::WalkerA), 64);
    EXPECT_EQ(afterReset.line(Guide::Line4_0), kParked[1]);
    EXPECT_EQ(strokesAfterReset, 0u);
  }
  EXPECT_EQ(six.text(TextBox::Clock).text, " 6");
  EXPECT_EQ(six.markerTop(Object::WalkerA), 94);
  EXPECT_EQ(six.line(Guide::Line4_1), (Line{0, 70, 100, 70}));
  EXPECT_EQ(graph6, want({{{220, 190}, {100, 70}}}));
  EXPECT_EQ(ranges(h.presses), ranges(r.presses));
  EXPECT_EQ(h.program.minute(), 81);
  EXPECT_EQ(lines(h.board, Object::WalkerA), want({{{220, 190}, {100, 70}, {470, 440}}}));
}

const ResetRow kResets[] = {
    // The pause goes on after the reset and serves events at minute 5.
    {"a1_in_the_pause_of_minute_30", Button::a1, "100", 30, span(0, 30, 1) + span(5, 80, 1), {}, false},
    // The reset releases the wait of minute 30 without a press.
    {"a2_in_the_step_wait_of_minute_30", Button::a2, "0", 30, span(0, 30, 1) + span(6, 79, 1),
     minutes(1, 29) + minutes(6, 79), true},
    // In a pause of a manual run: its following step wait passes at once.
    {"a2_in_the_pause_of_minute_30", Button::a2, "100", 30, span(0, 30, 1) + span(5, 80, 1),
     minutes(1, 29) + minutes(6, 79), false},
};
INSTANTIATE_TEST_SUITE_P(Runs, ResetDuringRun, testing::ValuesIn(kResets),
                         [](const testing::TestParamInfo<ResetRow>& i) { return std::string(i.param.name); });

// B's walk goes on from minute 6 with its formulas as they are: B stands
// above the park end of the road, the first new segment starts where B had
// got to.
TEST(ResetDuringRun, WalkerBResumesAboveThePark) {
  struct Row {
    Button run;
    int at;
    Point reached;
  };
  for (const Row& r : {Row{Button::b1, 20, {170, 115}}, Row{Button::b2, 20, {170, 115}}, Row{Button::b1, 50, {320, 340}}}) {
    Harness h;
    h.board.tickAll();
    Look six;
    std::string graph6;
    h.atMinute(r.at, [&] {
      h.click(Button::syoki);
      h.atMinute(6, [&] {
        six = h.look();
        graph6 = lines(h.board, Object::WalkerB);
      });
    });
    h.run(r.run);
    const std::string name = std::string(layout::button(r.run).name) + " at " + std::to_string(r.at);
    EXPECT_EQ(six.text(TextBox::Clock).text, " 6") << name;
    EXPECT_EQ(six.markerTop(Object::WalkerB), 34) << name;
    EXPECT_EQ(six.text(TextBox::FirstValue).text, " 4300") << name;
    EXPECT_EQ(six.text(TextBox::FirstValue).top, -5) << name;
    EXPECT_EQ(six.line(Guide::Line3_1), (Line{0, 10, 100, 10})) << name;
    EXPECT_EQ(six.line(Guide::Line6), (Line{100, 10, 100, 440})) << name;
    EXPECT_EQ(graph6, want({{r.reached, {100, 10}}})) << name;
    EXPECT_EQ(h.program.minute(), 64) << name;
    EXPECT_EQ(h.board.markerTop(Object::WalkerB), 461.5) << name;
    EXPECT_FALSE(h.board.next) << name;
    // Every stroke still lies on the panel.
    for (const Stroke& s : h.board.graph()) {
      EXPECT_GE(s.to.y, 0) << name;
      EXPECT_LE(s.to.y, 509) << name;
    }
  }
}

// ---- runs nested in runs ----------------------------------------------------------------

struct NestRow {
  const char* name;
  Button outer;
  std::string speed;
  int at;       // the outer run's minute at which the inner one is clicked
  Button inner;
  Trail trail;
  std::vector<int> presses;
  int minute;   // when all is over
  std::vector<Polyline> a, b;
};

class Nested : public testing::TestWithParam<NestRow> {};

TEST_P(Nested, ClickSequencesDuringRuns) {
  const NestRow& r = GetParam();
  Harness h;
  h.board.tickAll();
  h.speed(r.speed);
  h.atMinute(r.at, [&] { h.click(r.inner); });
  EXPECT_EQ(h.run(r.outer), Harness::Stop::Idle);
  EXPECT_EQ(ranges(h.trail), ranges(r.trail));
  EXPECT_EQ(ranges(h.presses), ranges(r.presses));
  EXPECT_EQ(h.program.minute(), r.minute);
  EXPECT_EQ(h.program.depth(), 0u);
  EXPECT_FALSE(h.board.next);
  EXPECT_EQ(lines(h.board, Object::WalkerA), want(r.a));
  EXPECT_EQ(lines(h.board, Object::WalkerB), want(r.b));
}

const NestRow kNested[] = {
    // The inner run ends at 81; the outer adds 1, is past its bound and ends
    // without another minute.
    {"a1_in_the_pause_of_a1", Button::a1, "100", 30, Button::a1, span(0, 30, 1) + span(0, 80, 2), {}, 82, {kALine}, {}},
    {"bus2_in_the_pause_of_a2", Button::a2, "100", 30, Button::bus2, span(0, 30, 1) + span(0, 80, 2),
     minutes(1, 29) + minutes(1, 79), 82, {}, {}},
    // B alone ends at 64; an outer run with last minute 80 goes on from 65
    // with its own previous graph point.
    {"b1_in_the_pause_of_a1_at_30", Button::a1, "100", 30, Button::b1,
     span(0, 30, 1) + span(0, 63, 2) + span(65, 80, 1), {}, 81, {{{220, 190}, {470, 440}}}, {kBLine}},
    {"b1_in_the_pause_of_a1_at_70", Button::a1, "100", 70, Button::b1,
     span(0, 70, 1) + span(0, 63, 2) + span(65, 80, 1), {}, 81, {{{420, 390}, {395, 365}, {470, 440}}}, {kBLine}},
    // A nested manual run leaves advance at 0: the outer manual run, done
    // with its pause, waits for 次 at minute 64 before it goes on from 65.
    {"b2_in_the_pause_of_a2", Button::a2, "100", 30, Button::b2, span(0, 30, 1) + span(0, 63, 2) + span(64, 80, 1),
     minutes(1, 29) + minutes(11, 62) + minutes(64, 79), 81, {{{220, 190}, {470, 440}}}, {kBLine}},
    // Automatic B in a step wait of a2 at speed 0: it runs inside the click;
    // its reset left advance at 1, so the wait passes and A goes on from 65.
    {"b1_in_the_step_wait_of_a2", Button::a2, "0", 20, Button::b1, span(0, 20, 1) + span(65, 79, 1),
     minutes(1, 19) + minutes(65, 79), 81, {{{170, 140}, {470, 440}}}, {kBLine}},
    // B alone interrupted in its waiting phase: that phase ends, the walk
    // starts at minute 10 as usual.
    {"a1_in_the_waiting_phase_of_b1", Button::b1, "100", 5, Button::a1,
     span(0, 5, 1) + span(0, 80, 2) + span(10, 63, 1), {}, 64, {kALine}, {kBLine}},
    // ... and as the nested manual run left advance at 0, the wait after
    // minute 10 waits for 次 too.
    {"a2_in_the_waiting_phase_of_b2", Button::b2, "100", 5, Button::a2,
     span(0, 5, 1) + span(0, 80, 2) + span(10, 63, 1), minutes(1, 79) + minutes(10, 62), 64, {kALine}, {kBLine}},
    // B alone in B's walk: the outer walk is past its bound at 65.
    {"b1_in_the_walk_of_b1", Button::b1, "100", 30, Button::b1, span(0, 30, 1) + span(0, 63, 2), {}, 65, {}, {kBLine}},
};
INSTANTIATE_TEST_SUITE_P(Runs, Nested, testing::ValuesIn(kNested),
                         [](const testing::TestParamInfo<NestRow>& i) { return std::string(i.param.name); });

// A manual run nested in another's step wait ends normally with advance 0
// and 次 disabled: the outer wait goes on waiting, with nothing to press,
// until the reset (or another run) releases it.
TEST(NestedManual, LeavesTheOuterWaitingUntilResetOrAnotherRun) {
  for (Button release : {Button::syoki, Button::a1}) {
    Harness h;
    h.speed("0");
    h.atMinute(20, [&] { h.click(Button::a2); });
    EXPECT_EQ(h.run(Button::a2), Harness::Stop::Stuck);
    EXPECT_EQ(h.program.depth(), 1u);
    EXPECT_EQ(h.program.minute(), 81);
    EXPECT_EQ(h.program.advance(), 0);
    EXPECT_FALSE(h.board.next);
    EXPECT_EQ(h.program.wait(), (Wait{Wait::Kind::Next, 0}));
    // Nothing to press, nothing that time changes.
    const Look stuck = h.look();
    h.click(Button::tugihe);
    h.board.now += 100000;
    h.program.wake();
    EXPECT_EQ(h.look(), stuck);

    h.click(release);
    EXPECT_EQ(h.pump(), Harness::Stop::Idle);
    if (release == Button::syoki) {
      EXPECT_EQ(ranges(h.trail), ranges(span(0, 20, 1) + span(0, 79, 2) + span(81, 81, 1) + span(6, 79, 1)));
      EXPECT_EQ(ranges(h.presses), ranges(minutes(1, 19) + minutes(1, 79) + minutes(6, 79)));
      EXPECT_EQ(h.program.minute(), 81);
    } else {
      // a1 runs inside the click; the outer run then adds 1 and ends.
      EXPECT_EQ(ranges(h.trail), ranges(span(0, 20, 1) + span(0, 79, 2) + span(81, 81, 1)));
      EXPECT_EQ(h.program.minute(), 82);
    }
    EXPECT_EQ(h.program.depth(), 0u);
    EXPECT_EQ(h.board.markerTop(Object::WalkerA), 464);
    EXPECT_FALSE(h.board.next);
  }
}

// ---- Esc and 終了 ---------------------------------------------------------------------

TEST(Stop, EscStopsEveryRunAndKeepsThePicture) {
  Harness h;
  h.board.tickAll();
  h.speed("0");
  h.click(Button::a2);  // waiting in its first step pass, 次 enabled
  h.speed("100");
  h.atMinute(1, [&] { h.click(Button::abus1); });
  h.atMinute(30, [&] {
    EXPECT_EQ(h.program.depth(), 2u);
    h.program.stop();
  });
  h.pump();
  EXPECT_EQ(h.program.depth(), 0u);
  EXPECT_EQ(h.program.wait(), Wait{});
  EXPECT_FALSE(h.board.next);
  EXPECT_EQ(h.program.minute(), 30);
  const Look stopped = h.look();
  EXPECT_EQ(stopped.text(TextBox::Clock).text, " 30");
  EXPECT_EQ(lines(h.board, Object::WalkerA), want({{{70, 40}, {220, 190}}}));
  // Nothing changes for a while after.
  for (std::uint32_t later : {100u, 2000u, 60000u}) {
    h.board.now += later;
    h.program.wake();
    EXPECT_EQ(h.look(), stopped);
  }
  h.click(Button::tugihe);
  EXPECT_EQ(h.look(), stopped);
  // And the program still answers.
  h.speed("0");
  h.click(Button::a1);
  EXPECT_EQ(h.program.minute(), 81);
  EXPECT_EQ(lines(h.board, Object::WalkerA), want({kALine}));
}

TEST(Quit, NothingIsDrawnAfterwardsWhateverIsClicked) {
  Harness h;
  h.board.tickAll();
  h.atMinute(10, [&] { h.click(Button::b2); });
  h.onPass = [&] {
    if (h.program.depth() == 2 && h.program.minute() == 3) h.click(Button::end);
  };
  EXPECT_EQ(h.run(Button::a1), Harness::Stop::Ended);
  EXPECT_TRUE(h.program.ended());
  EXPECT_EQ(h.program.depth(), 0u);
  EXPECT_EQ(h.program.wait(), Wait{});
  const Look ended = h.look();
  const long speedReads = h.board.speedReads, checkReads = h.board.checkReads;
  for (int b = 0; b <= static_cast<int>(Button::end); ++b) {
    h.click(static_cast<Button>(b));
    h.board.now += 1000;
    h.program.wake();
  }
  h.program.stop();
  h.program.reset();
  EXPECT_EQ(h.look(), ended);
  EXPECT_EQ(h.board.speedReads, speedReads);
  EXPECT_EQ(h.board.checkReads, checkReads);
  EXPECT_EQ(h.program.wait(), Wait{});
}

}  // namespace
