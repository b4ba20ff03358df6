// The editor's form: it reads as a file does, and its shortcuts write the
// points of the usual cases.

#include "core/problemedit.h"

#include <gtest/gtest.h>

namespace {

using namespace ichi;

TEST(ProblemForm, TheWindowsOwnProblemRoundTrips) {
  const ProblemForm f = formOf(defaultProblem());
  EXPECT_EQ(f.road, "4000");
  EXPECT_EQ(f.points[1], "0, 4000\n10, 4000\n190/3, 0\n");
  const ProblemOrError r = readForm(f);
  ASSERT_TRUE(r.problem) << r.error;
  EXPECT_EQ(*r.problem, defaultProblem());
}

TEST(ProblemForm, LinesAsTeachersTypeThem) {
  ProblemForm f = formOf(defaultProblem());
  f.points[0] = "\n0，4000\n  80 、 0  \n\n";  // full-width comma, 、, blanks, empty lines
  f.road = " 4000 ";
  ProblemOrError r = readForm(f);
  ASSERT_TRUE(r.problem) << r.error;
  EXPECT_EQ(r.problem->travellers[0], defaultProblem().travellers[0]);

  struct Row {
    const char* points;
    const char* message;
  } rows[] = {
      {"0, 4000\n\n80", "2 人目の点の 3 行目：「分, m」のように数を 2 つ書いてください"},
      {"0, 4000, 5", "2 人目の点の 1 行目：「分, m」のように数を 2 つ書いてください"},
      {"0, 4000\n10, 4000\n5, 0", "2 人目（Ｂさん）の 3 番目の点：時間が前の点より前です"},
      {"0, 4000\n\"10\", 0", "2 人目（Ｂさん）の 2 番目の点：時間は数ではありません"},
      {"", "2 人目（Ｂさん）に点が 1 つもありません"},
  };
  for (const Row& row : rows) {
    f = formOf(defaultProblem());
    f.points[1] = row.points;
    r = readForm(f);
    EXPECT_FALSE(r.problem) << row.points;
    EXPECT_EQ(r.error, row.message) << row.points;
  }
  f = formOf(defaultProblem());
  f.names[2] = "バ\"ス";
  f.road = "0";
  EXPECT_EQ(readForm(f).error, "道のり（\"road\"）：0 より大きくしてください");
}

TEST(ProblemForm, ShortcutsWriteTheWindowsOwnTimetables) {
  // B: sets off at minute 10 from the park at 75 m a minute.
  EXPECT_EQ(walkLines(10, true, 75, 4000), "10, 4000\n190/3, 0\n");
  // The bus: from the station at 200, ten minutes at the park, back, ten at the station, up again.
  std::string bus = walkLines(0, false, 200, 4000);
  bus += stopLine(bus, 10);
  bus += walkLines(30, true, 200, 4000).substr(std::string("30, 4000\n").size());
  bus += stopLine(bus, 10);
  bus += walkLines(60, false, 200, 4000).substr(std::string("60, 0\n").size());
  EXPECT_EQ(bus, "0, 0\n20, 4000\n30, 4000\n50, 0\n60, 0\n80, 4000\n");
  ProblemForm f = formOf(defaultProblem());
  f.points[2] = bus;
  const ProblemOrError r = readForm(f);
  ASSERT_TRUE(r.problem) << r.error;
  EXPECT_EQ(r.problem->travellers[2], defaultProblem().travellers[2]);

  EXPECT_EQ(walkLines(0, true, 0, 4000), "");  // no speed, no walk
  EXPECT_EQ(stopLine("", 5), "");
  EXPECT_EQ(stopLine("0, 0\n12.5, 100\n\n", 5), "35/2, 100\n");
  EXPECT_EQ(stopLine("0, x", 5), "");
}

}  // namespace

namespace {

using namespace ichi;

using Line = std::vector<std::pair<double, double>>;

void expectLine(const Line& got, const Line& want, const char* who) {
  ASSERT_EQ(got.size(), want.size()) << who;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, 1e-9) << who << " point " << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-9) << who << " point " << i;
  }
}

// The small graph: the window's own problem on 400 px, then 3000 m and 60
// minutes on 300 px, whose grid is 10 minutes and 1000 m as well.
TEST(ProblemPreview, LinesAndGridOnThePanelsScale) {
  Preview own = previewOf(defaultProblem(), 400);
  expectLine(own.lines[0], {{0, 0}, {400, 400}}, "A");
  expectLine(own.lines[1], {{0, 0}, {50, 0}, {400.0 * 190 / 3 / 80, 400}, {400, 400}}, "B");
  expectLine(own.lines[2], {{0, 400}, {100, 0}, {150, 0}, {250, 400}, {300, 400}, {400, 0}}, "bus");
  EXPECT_EQ(own.columns, (std::vector<double>{50, 100, 150, 200, 250, 300, 350}));
  EXPECT_EQ(own.rows, (std::vector<double>{300, 200, 100}));

  ProblemForm f = formOf(defaultProblem());
  f.road = "3000";
  f.minutes = "60";
  f.points = {"0, 0\n30, 3000", "5, 3000\n20, 1500", "60, 3000"};
  const ProblemOrError r = readForm(f);
  ASSERT_TRUE(r.problem) << r.error;
  Preview p = previewOf(*r.problem, 300);
  // Standing before the first point and after the last.
  expectLine(p.lines[0], {{0, 300}, {150, 0}, {300, 0}}, "first");
  expectLine(p.lines[1], {{0, 0}, {25, 0}, {100, 150}, {300, 150}}, "second");
  expectLine(p.lines[2], {{0, 0}, {300, 0}}, "third");
  EXPECT_EQ(p.columns, (std::vector<double>{50, 100, 150, 200, 250}));
  EXPECT_EQ(p.rows, (std::vector<double>{200, 100}));
}

}  // namespace
