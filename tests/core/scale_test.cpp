// A problem's graph: round grid steps, the grid and its numbers on the
// recording board, and the names on the buttons, the clock and the lanes.

#include <gtest/gtest.h>

#include <string>

#include "core/captions.h"
#include "core/plans.h"
#include "core/problemfile.h"
#include "harness.h"

namespace {

using namespace ichi;
using namespace ichi::test;

TEST(Scale, GridStepsAreRound) {
  struct Row {
    Rational span, road;
    std::int64_t minutes, metres;
  } rows[] = {
      {80, 4000, 10, 1000},  // the window's own: 8 columns, 4 rows
      {60, 3000, 10, 1000},
      {20, 1200, 5, 500},
      {90, 6000, 20, 2000},
      {81, 5001, 20, 2000},
      {1000, 100000, 200, 20000},
      {1, Rational(1, 2), 1, 1},
  };
  for (const Row& r : rows) {
    const Scale s(r.road, r.span);
    EXPECT_EQ(s.minuteStep(), r.minutes) << r.span.num();
    EXPECT_EQ(s.metreStep(), r.metres) << r.road.num();
  }
}

// The table of problems every picture test goes through: the built-in one,
// 3000 m in an hour, 2400 m in 72 minutes (off the grid's steps), and the
// largest a file may give.
struct ScaleRow {
  const char* name;
  Rational road, span;
  // By hand: points on the panel and the road map.
  Rational minute, metres;
  double x, y, top;
  std::int64_t snap;
  std::vector<Rational> fineMinutes, fineMetres;
  bool spanEdge, roadEdge;
};

std::vector<Rational> every(Rational from, Rational step, int n) {
  std::vector<Rational> v;
  for (int k = 0; k < n; ++k) v.push_back(from + step * k);
  return v;
}

const ScaleRow kScales[] = {
    {"built-in", 4000, 80, 63, 25, 385, 437.5, 461.5, 10, every(5, 10, 8), every(500, 1000, 4), false, false},
    {"3000 m, 60 min", 3000, 60, 30, 1500, 270, 240, 264, 10, every(5, 10, 6), every(500, 1000, 3), false, false},
    {"2400 m, 72 min", 2400, 72, 9, 600, 120, 340, 364, 10, every(5, 10, 7), every(250, 500, 5), true, true},
    {"100000 m, 1000 min", 100000, 1000, 1, 250, 70.4, 439, 463, 500, every(100, 200, 5), every(10000, 20000, 5), false,
     false},
};

TEST(Scale, BothWaysExactlyOnEveryProblem) {
  for (const ScaleRow& r : kScales) {
    const Scale s(r.road, r.span);
    EXPECT_EQ(s.x(r.minute), r.x) << r.name;
    EXPECT_EQ(s.y(r.metres), r.y) << r.name;
    EXPECT_EQ(s.top(r.metres), r.top) << r.name;
    EXPECT_EQ(s.x(0), 70) << r.name;
    EXPECT_EQ(s.x(r.span), 470) << r.name;
    EXPECT_EQ(s.y(0), 440) << r.name;
    EXPECT_EQ(s.y(r.road), 40) << r.name;
    EXPECT_EQ(s.top(r.road), 64) << r.name;
    // Every whole minute and a spread of whole metres come back exactly,
    // however many thirds or ninths of a pixel they lie at.
    for (std::int64_t m = 0; Rational(m) <= r.span; ++m) ASSERT_EQ(s.minuteAt(s.x(m)), Rational(m)) << r.name << " " << m;
    for (std::int64_t d = 0; Rational(d) <= r.road; d += r.road.num() / 97 + 1)
      ASSERT_EQ(s.metresAt(s.y(d)), Rational(d)) << r.name << " " << d;
    EXPECT_EQ(s.metreSnap(), r.snap) << r.name;
    EXPECT_EQ(s.fineMinutes(), r.fineMinutes) << r.name;
    EXPECT_EQ(s.fineMetres(), r.fineMetres) << r.name;
    EXPECT_EQ(s.spanEdge(), r.spanEdge) << r.name;
    EXPECT_EQ(s.roadEdge(), r.roadEdge) << r.name;
  }
}

TEST(Scale, APressSnapsToAWholeMinuteAndARoundDistanceInsideTheGraph) {
  const Scale s(defaultProblem());
  EXPECT_EQ(s.snapMinute(72.4), Rational(0));  // 0.48 of a minute
  EXPECT_EQ(s.snapMinute(73), Rational(1));
  EXPECT_EQ(s.snapMinute(20), Rational(0));    // left of the axis
  EXPECT_EQ(s.snapMinute(520), Rational(80));  // right of the span
  EXPECT_EQ(s.snapMetres(437), Rational(30));
  EXPECT_EQ(s.snapMetres(436.4), Rational(40));  // 36 m
  EXPECT_EQ(s.snapMetres(5), Rational(4000));    // above the park
  EXPECT_EQ(s.snapMetres(480), Rational(0));
  const Scale odd(2400, 72);
  EXPECT_EQ(odd.snapMinute(odd.x(71) + 2), Rational(71));  // 2 px is under half a minute (5.6 px)
  EXPECT_EQ(odd.snapMetres(odd.y(2395)), Rational(2400));  // the road, though not a multiple of 10 past it
  EXPECT_EQ(odd.snapMetres(odd.y(1234)), Rational(1230));
}

Problem threeKm() {
  const ProblemOrError r = readProblem(R"({"title": "兄と弟", "road": 3000, "minutes": 60, "travellers": [
    {"name": "兄", "points": [[0, 3000], [60, 0]]},
    {"name": "弟", "points": [[0, 3000], [10, 3000], [40, 0]]},
    {"name": "ダンプカー", "points": [[0, 0]]}]})");
  if (r.problem) ADD_FAILURE() << "five characters should be refused";
  const ProblemOrError ok = readProblem(R"({"title": "兄と弟", "road": 3000, "minutes": 60, "travellers": [
    {"name": "兄", "points": [[0, 3000], [60, 0]]},
    {"name": "弟", "points": [[0, 3000], [10, 3000], [40, 0]]},
    {"name": "トラック", "points": [[0, 0], [30, 3000]]}]})");
  EXPECT_TRUE(ok.problem) << ok.error;
  return ok.problem ? *ok.problem : defaultProblem();
}

TEST(Scale, TheGridOfThreeKilometresInAnHour) {
  RecordingBoard board;
  Program program(board);
  program.setProblem(threeKm());
  std::vector<Stroke> want;
  for (double y : {440.0, 440 - 400.0 / 3, 440 - 800.0 / 3, 40.0}) want.push_back({{70, y}, {510, y}, 0x008000, 2});
  for (int m = 0; m <= 60; m += 10) {
    const double x = 70 + 400.0 * m / 60;
    want.push_back({{x, 440}, {x, 10}, 0x008000, 2});
  }
  want.push_back({{70, 441}, {510, 441}, 0x008000, 2});
  want.push_back({{69, 441}, {69, 10}, 0x008000, 2});
  ASSERT_EQ(board.strokes.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_DOUBLE_EQ(board.strokes[i].from.x, want[i].from.x) << i;
    EXPECT_DOUBLE_EQ(board.strokes[i].from.y, want[i].from.y) << i;
    EXPECT_DOUBLE_EQ(board.strokes[i].to.x, want[i].to.x) << i;
    EXPECT_DOUBLE_EQ(board.strokes[i].to.y, want[i].to.y) << i;
  }
  ASSERT_EQ(board.prints.size(), 6u);
  // Each minute moved by whole blanks to sit under its line, 66.7 px apart.
  EXPECT_EQ(board.prints[0].text, "0      10   20    30    40   50    60");
  EXPECT_EQ(board.prints[0].at, (Point{50, 445}));
  EXPECT_EQ(board.prints[1].text, " 1000");
  EXPECT_DOUBLE_EQ(board.prints[1].at.y, 440 - 400.0 / 3 - 15);
  EXPECT_EQ(board.prints[3].text, " 3000");
  EXPECT_EQ(board.prints[3].at, (Point{0, 25}));
  EXPECT_EQ(board.prints[4].text, "(m)");
  EXPECT_EQ(program.minute(), 4);  // one past the last metre label
}

// A road or a span off the grid's steps: a line and a number of its own at
// its edge, and a step's number too close to it gives way.
TEST(Scale, EdgesOffTheStepsHaveTheirLineAndNumber) {
  struct Row {
    Rational road, span;
    const char* axis;                  // the minute axis as printed
    std::vector<std::string> metres;   // the metre labels, bottom up
    bool top, right;                   // a line at y = 40, at x = 470
  } rows[] = {
      // 72 minutes: 70 would stand 11 px from 72 and is left out.
      {2400, 72, "0     10  20   30  40   50  60    72", {" 500", " 1000", " 1500", " 2000", " 2400"}, true, true},
      // 2100 m: 2000 would stand 19 px under 2100.
      {2100, 60, "0      10   20    30    40   50    60", {" 500", " 1000", " 1500", " 2100"}, true, true},
      {4000, 80, "0    10  20  30  40  50  60  70  80", {" 1000", " 2000", " 3000", " 4000"}, true, true},
      {Rational(4500, 7), 25, "0        5      10     15     20     25", {" 200", " 400", " 600", " 4500/7"}, true, true},
  };
  for (const Row& r : rows) {
    Problem p = defaultProblem();
    p.road = r.road;
    p.minutes = r.span;
    for (Traveller& t : p.travellers) t.points = {{0, 0}};
    ASSERT_EQ(checkProblem(p), "");
    RecordingBoard board;
    Program program(board);
    program.setProblem(p);
    ASSERT_FALSE(board.prints.empty());
    EXPECT_EQ(board.prints[0].text, r.axis) << r.road.num();
    std::vector<std::string> metres;
    for (std::size_t i = 1; i + 2 < board.prints.size(); ++i) metres.push_back(board.prints[i].text);
    EXPECT_EQ(metres, r.metres) << r.road.num();
    EXPECT_EQ(board.prints[board.prints.size() - 3].at.y, 25) << r.road.num();  // the road's number at its edge
    bool top = false, right = false;
    for (const Stroke& s : board.strokes) {
      top |= s.from.y == 40 && s.to.y == 40 && s.from.x == 70 && s.to.x == 510;
      right |= s.from.x == 470 && s.to.x == 470 && s.from.y == 440 && s.to.y == 10;
    }
    EXPECT_EQ(top, r.top) << r.road.num();
    EXPECT_EQ(right, r.right) << r.road.num();
  }
}

// Opening a problem leaves nothing of the last run: every value box back
// where and what it was at start, every guide line parked, nothing to step
// back to; the names are the problem's in the key and the captions.
TEST(Scale, OpeningAProblemClearsTheLastRun) {
  Harness h;
  h.speed("0");
  h.board.tickAll();
  h.pressNext = false;
  h.run(Button::ab2);
  for (int i = 0; i < 20; ++i) {
    h.click(Button::tugihe);
    h.pump();
  }
  ASSERT_NE(h.board.text(TextBox::SecondValue).top, 512);
  h.program.setProblem(threeKm());
  for (const layout::TextRow& t : layout::texts()) {
    if (t.id == TextBox::Clock) continue;
    EXPECT_EQ(h.board.text(t.id).text, t.text) << t.name;
    EXPECT_EQ(h.board.text(t.id).left, t.at.x) << t.name;
    EXPECT_EQ(h.board.text(t.id).top, t.at.y) << t.name;
  }
  EXPECT_EQ(h.board.text(TextBox::Clock).text, "0");
  for (const layout::GuideRow& g : layout::guides()) EXPECT_EQ(h.board.line(g.id), (Line{g.x1, g.y1, g.x2, g.y2})) << g.name;
  EXPECT_FALSE(h.program.canStepBack());
  EXPECT_EQ(h.program.shownCaption(), "グラフ　0 分");
  h.program.setView({.colour = true});
  h.run(Button::ab1);
  EXPECT_EQ(h.program.shownCaption(), "兄・弟 自動　 60 分");
  std::vector<std::string> texts;
  for (const Print& p : h.board.prints) texts.push_back(p.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "兄"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "弟"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Ａさん"), texts.end());
}

TEST(Captions, PrintedHeaderAndWindowCaptionFromTheProblem) {
  const PrintedHeader own = printedHeader(defaultProblem(), "Ａさん 手動　12 分", false);
  EXPECT_EQ(own.title, "１次関数の利用　公園と駅");
  EXPECT_EQ(own.shows, "グラフ：Ａさん 手動　12 分");
  EXPECT_EQ(own.axes, "横軸：Ａさんが出発してからの時間（分）　縦軸：駅からの道のり（m）");
  const PrintedHeader three = printedHeader(threeKm(), "", true);
  EXPECT_EQ(three.title, "１次関数の利用　兄と弟");
  EXPECT_EQ(three.shows, "予想のグラフ　　名前（　　　　　　　　　　）");
  EXPECT_EQ(three.axes, "横軸：兄が出発してからの時間（分）　縦軸：駅からの道のり（m）");
  EXPECT_EQ(windowCaption(defaultProblem()), "３.１次関数 (by Rivelo)");
  EXPECT_EQ(windowCaption(threeKm()), "兄と弟 - ３.１次関数 (by Rivelo)");
  Problem untitled = threeKm();
  untitled.title.clear();
  EXPECT_EQ(printedHeader(untitled, "", true).title, "１次関数の利用");
  EXPECT_EQ(windowCaption(untitled), "３.１次関数 (by Rivelo)");
}

TEST(Scale, LongNumbersGetSmallerLabels) {
  EXPECT_EQ(plan::metreLabelPoints(" 4000"), 21);
  EXPECT_LT(plan::metreLabelPoints(" 20000"), 21);
  EXPECT_LT(plan::metreLabelPoints(" 100000"), plan::metreLabelPoints(" 20000"));
}

TEST(Captions, TheWindowsOwnAreTheTablesTexts) {
  const Captions c = captionsFor(defaultProblem());
  ASSERT_EQ(c.buttons.size(), 10u);
  for (const Captions::ButtonText& b : c.buttons) {
    EXPECT_EQ(b.caption, layout::button(b.id).caption) << layout::button(b.id).name;
    EXPECT_EQ(b.accessibleName, layout::button(b.id).accessibleName) << layout::button(b.id).name;
  }
  const auto label = [](std::string_view name) {
    for (const layout::LabelRow& l : layout::labels())
      if (l.name == name) return std::string(l.text);
    return std::string("?");
  };
  EXPECT_EQ(c.clock, label("Label1"));
  ASSERT_EQ(c.lanes.size(), 8u);
  for (const Captions::LabelText& l : c.lanes) EXPECT_EQ(l.text, label(l.name)) << l.name;
}

TEST(Captions, NamesFromTheProblem) {
  const Captions c = captionsFor(threeKm());
  const auto caption = [&](Button id) {
    for (const Captions::ButtonText& b : c.buttons)
      if (b.id == id) return b.caption + " / " + b.accessibleName;
    return std::string("?");
  };
  EXPECT_EQ(caption(Button::a1), "兄 / 兄 自動");
  EXPECT_EQ(caption(Button::ab2), "兄・弟 / 兄・弟 手動");
  EXPECT_EQ(caption(Button::bus1), "トラック / トラック 自動");
  EXPECT_EQ(caption(Button::abus2), "兄・トラック / 兄・トラック 手動");
  EXPECT_EQ(c.clock, "兄が出発してからの時間");
  std::string lanes;
  for (const Captions::LabelText& l : c.lanes) lanes += std::string(l.name) + "=" + l.text + " ";
  EXPECT_EQ(lanes, "Label5=兄 Label14= Label15= Label4=弟 Label16= Label17= Label13=ト Label18=ラック ");
}

TEST(Captions, TimetablesInWords) {
  // Departures, speeds and stops; the minutes of arrival only with the answers.
  const std::vector<std::string> own = timetableSentences(defaultProblem(), false);
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[0], "0 分に公園を出発し、分速 50 m で駅へ向かいます。");
  EXPECT_EQ(own[1], "10 分に公園を出発し、分速 75 m で駅へ向かいます。そのあとは駅で止まっています。");
  EXPECT_EQ(own[2], "0 分に駅を出発し、分速 200 m で公園へ向かいます。公園で 10 分止まったあと、分速 200 m で駅へ向かいます。"
                    "駅で 10 分止まったあと、分速 200 m で公園へ向かいます。");
  EXPECT_EQ(timetableSentences(defaultProblem(), true)[1],
            "10 分に公園を出発し、分速 75 m で駅へ向かい、190/3 分（約 63.3 分）に着きます。そのあとは駅で止まっています。");
  // A place between the ends is named once, not 「駅から駅から」.
  Problem p = threeKm();
  p.travellers[2].points = {{5, 1000}, {12, Rational(2000)}};
  EXPECT_EQ(timetableSentences(p, false)[2],
            "5 分に駅から 1000 m の所を出発し、分速 1000/7 m（約 142.9 m）で駅から 2000 m の所へ向かいます。"
            "そのあとは駅から 2000 m の所で止まっています。");
  p.travellers[2].points = {{0, 0}, {20, Rational(2000)}, {25, 2000}, {30, 3000}};
  EXPECT_EQ(timetableSentences(p, true)[2],
            "0 分に駅を出発し、分速 100 m で駅から 2000 m の所へ向かい、20 分に着きます。駅から 2000 m の所で 5 分止まったあと、"
            "分速 200 m で公園へ向かい、30 分に着きます。そのあとは公園で止まっています。");
  p.travellers[2].points = {{0, 500}};
  EXPECT_EQ(timetableSentences(p, true)[2], "ずっと駅から 500 m の所で止まっています。");
}

}  // namespace
