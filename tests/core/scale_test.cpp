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
    const plan::Scale s{r.road, r.span};
    EXPECT_EQ(s.minuteStep(), r.minutes) << r.span.num();
    EXPECT_EQ(s.metreStep(), r.metres) << r.road.num();
  }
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
