// The teacher's views of the panel on a recording board: off, the board gets
// exactly the marks it always got; the colours with their key, the finer
// grid and the answers are laid over the same marks, follow the lines as a
// run draws them, and go again when switched off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/panel.h"
#include "harness.h"

namespace {

using namespace ichi;
using namespace ichi::test;

constexpr Rgb kBlue = 0x0072B2, kVermillion = 0xD55E00;

std::vector<std::string> printed(const RecordingBoard& b) {
  std::vector<std::string> out;
  for (const Print& p : b.prints) out.push_back(p.text);
  return out;
}

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Whether the picture the board shows is the marks, one for one: each line
// a stroke (in the foreground where it has no colour), each text a print, in
// the order they were made.
testing::AssertionResult showsTheMarks(const RecordingBoard& b, const std::vector<PanelMark>& marks) {
  std::vector<Stroke> lines;
  std::vector<std::string> texts;
  for (const PanelMark& m : marks)
    if (m.kind == PanelMark::Kind::Line)
      lines.push_back({m.from, m.to, m.colour.value_or(0x000000), m.width});
    else
      texts.push_back(m.text);
  std::vector<Stroke> shown = b.strokes;
  for (Stroke& s : shown) s.after = -1;
  if (shown != lines)
    return testing::AssertionFailure() << shown.size() << " strokes shown for " << lines.size() << " lines marked";
  if (printed(b) != texts) return testing::AssertionFailure() << "the prints are not the texts marked";
  return testing::AssertionSuccess();
}

std::vector<Stroke> coloured(const RecordingBoard& b, Rgb c) {
  std::vector<Stroke> out;
  for (const Stroke& s : b.strokes)
    if (s.colour == c && s.width == 5) out.push_back(s);
  return out;
}

Harness& ran(Harness& h, Button run, PanelView v) {
  h.speed("0");
  h.board.tick(CheckBox::GraphLine);
  h.program.setView(v);
  h.run(run);
  return h;
}

TEST(Views, OffTheBoardGetsTheMarksAsTheyAreMade) {
  Harness h;
  ran(h, Button::abus1, {});
  const auto& marks = h.program.panel().marks();
  EXPECT_TRUE(showsTheMarks(h.board, marks));
  EXPECT_EQ(h.board.strokes.size() + h.board.prints.size(), marks.size());
  EXPECT_EQ(h.board.clears, 2);  // start-up and the run's reset, no more
}

TEST(Views, ColourForEachTravellerWithAKey) {
  Harness h;
  ran(h, Button::ab1, {.colour = true});
  // A's 81 minutes in blue (the first a dot), B's 53 in vermillion, and
  // each one's sample in the key.
  EXPECT_EQ(coloured(h.board, kBlue).size(), 81u + 1u);
  EXPECT_EQ(coloured(h.board, kVermillion).size(), 53u + 1u);
  EXPECT_TRUE(h.board.graph().empty());  // no black line: no bus
  const auto texts = printed(h.board);
  EXPECT_TRUE(has(texts, "Ａさん"));
  EXPECT_TRUE(has(texts, "Ｂさん"));
  EXPECT_FALSE(has(texts, "バス"));
  // Off again: every line black as always, no key.
  h.program.setView({});
  EXPECT_EQ(coloured(h.board, kBlue).size(), 0u);
  EXPECT_EQ(h.board.graph().size(), 81u + 53u);
  EXPECT_FALSE(has(printed(h.board), "Ａさん"));
}

TEST(Views, TheBusIsDashedWithThePatternGoingOnAcrossMinutes) {
  Harness plain, dashed;
  ran(plain, Button::bus1, {});
  ran(dashed, Button::bus1, {.colour = true});
  auto length = [](const std::vector<Stroke>& strokes) {
    double sum = 0;
    for (const Stroke& s : strokes)
      if (s.from.y <= 441 && s.to.y <= 441) sum += std::hypot(s.to.x - s.from.x, s.to.y - s.from.y);  // not the key
    return sum;
  };
  std::size_t dashes = 0;
  for (const Stroke& s : dashed.board.graph()) dashes += s.from.y <= 441;
  // Half of the line is ink: dashes of 12 px with gaps of 12, whatever the
  // minutes' pieces are (20 px a minute slanted, 5 px flat).
  ASSERT_GT(length(plain.board.graph()), 1000);
  EXPECT_NEAR(length(dashed.board.graph()) / length(plain.board.graph()), 0.5, 0.02);
  EXPECT_GT(dashes, 20u);
  EXPECT_TRUE(has(printed(dashed.board), "バス"));
}

TEST(Views, FinerGridUnderTheGrid) {
  Harness h;
  ran(h, Button::a1, {.fineGrid = true});
  std::vector<Stroke> fine;
  std::size_t firstGrid = h.board.strokes.size();
  for (std::size_t i = 0; i < h.board.strokes.size(); ++i) {
    const Stroke& s = h.board.strokes[i];
    if (s.colour == kFineGridColour) fine.push_back(s);
    if (s.colour == 0x008000) firstGrid = std::min(firstGrid, i);
  }
  // Every 5 minutes between the 10-minute lines, every 500 m between the 1000s.
  std::vector<double> xs, ys;
  for (const Stroke& s : fine) (s.from.x == s.to.x ? xs : ys).push_back(s.from.x == s.to.x ? s.from.x : s.from.y);
  EXPECT_EQ(xs, (std::vector<double>{95, 145, 195, 245, 295, 345, 395, 445}));
  EXPECT_EQ(ys, (std::vector<double>{390, 290, 190, 90}));
  EXPECT_EQ(firstGrid, fine.size());  // drawn first, the grid's lines over them
  EXPECT_EQ(h.board.graph().size(), 81u);
}

TEST(Views, AnswersFollowTheLinesAsTheyAreDrawn) {
  Harness h;
  h.speed("0");
  h.board.tickAll();
  h.program.setView({.answers = true});
  h.pressNext = false;
  h.run(Button::abus2);
  for (int m = 1; m < 20; ++m) {
    h.click(Button::tugihe);
    h.pump();
  }
  // At minute 20 the bus has passed A once.
  auto texts = printed(h.board);
  EXPECT_TRUE(has(texts, "16 分・3200 m"));
  EXPECT_FALSE(has(texts, "40 分・2000 m"));
  EXPECT_TRUE(has(texts, "y = −50x + 4000（0 ≦ x ≦ 20）"));
  EXPECT_TRUE(has(texts, "y = 200x（0 ≦ x ≦ 20）"));
  // A dot where they meet.
  const auto dot = std::find_if(h.board.strokes.begin(), h.board.strokes.end(), [](const Stroke& s) {
    return s.from == Point{150, 120} && s.to == s.from && s.width == 9;
  });
  EXPECT_NE(dot, h.board.strokes.end());
  // Back a minute: the answers as they were at 19.
  ASSERT_TRUE(h.program.stepBack());
  EXPECT_TRUE(has(printed(h.board), "y = −50x + 4000（0 ≦ x ≦ 19）"));
  while (h.board.next) {
    h.click(Button::tugihe);
    h.pump();
  }
  texts = printed(h.board);
  for (const char* t : {"16 分・3200 m", "40 分・2000 m", "64 分・800 m", "y = −50x + 4000（0 ≦ x ≦ 80）",
                        "y = 200x − 12000（60 ≦ x ≦ 80）"})
    EXPECT_TRUE(has(texts, t)) << t;
  // Off: the panel's marks only.
  h.program.setView({});
  EXPECT_TRUE(showsTheMarks(h.board, h.program.panel().marks()));
  EXPECT_FALSE(has(printed(h.board), "16 分・3200 m"));
}

TEST(Views, TheBlankGraphIsTheGridAlone) {
  Harness h;
  ran(h, Button::ab1, {.fineGrid = true});
  const std::vector<PanelMark> blank = h.program.panel().blank();
  std::size_t fine = 0, grid = 0, texts = 0;
  for (const PanelMark& m : blank) {
    EXPECT_EQ(m.who, -1);
    if (m.kind == PanelMark::Kind::Text) ++texts;
    else if (m.colour == kFineGridColour) ++fine;
    else if (m.colour == Rgb{0x008000}) ++grid;
  }
  EXPECT_EQ(fine, 12u);
  EXPECT_EQ(grid, 16u);
  EXPECT_EQ(texts, 7u);  // the axes' numbers and units
  EXPECT_EQ(blank.size(), fine + grid + texts);
}

// Minutes and metres on each problem's own scale, where its runs plot
// them, and back.
TEST(Views, PointsOnEachProblemsScaleBothWays) {
  const Scale s(defaultProblem());
  EXPECT_EQ(s.at(30, 2500), (Point{220, 190}));
  EXPECT_EQ(s.minuteAt(385), Rational(63));
  EXPECT_EQ(s.metresAt(437.5), Rational(25));
  EXPECT_EQ(s.minuteAt(71), Rational(1, 5));
  const Scale threeKm(3000, 60);
  EXPECT_EQ(threeKm.at(30, 1500), (Point{270, 240}));
  EXPECT_EQ(threeKm.at(60, 0), (Point{470, 440}));
  EXPECT_EQ(threeKm.at(Rational(15, 2), 3000), (Point{120, 40}));
}

TEST(Caption, TheScenarioAndTheMinuteShown) {
  Harness h;
  EXPECT_EQ(h.program.shownCaption(), "グラフ　0 分");
  h.speed("0");
  h.run(Button::abus1);
  EXPECT_EQ(h.program.shownCaption(), "Ａさん・バス 自動　 80 分");
}

}  // namespace
