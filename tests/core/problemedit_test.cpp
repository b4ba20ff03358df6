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
