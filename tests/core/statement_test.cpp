// The statement written from a timetable, against the sentence a teacher
// would write by hand for it: one table, a timetable of each shape.

#include <gtest/gtest.h>

#include "core/problemfile.h"
#include "core/statement.h"

namespace {

using namespace ichi;

// Puts one timetable into an otherwise valid problem. The first traveller is replaced whole, name
// included, while the other two get a single point at 0 m, which fits whatever road and minutes
// are passed. The place names stay the default problem's, so with the default road 3000 m reads as
// 公園 and 0 m as 駅.
Problem withFirst(std::vector<TimePoint> points, Rational road = 3000, Rational minutes = 60) {
  Problem p = defaultProblem();
  p.road = road;
  p.minutes = minutes;
  p.travellers[0] = {"弟", std::move(points)};
  p.travellers[1].points = {{0, 0}};
  p.travellers[2].points = {{0, 0}};
  return p;
}

TEST(Statement, EachTimetableReadsAsATeacherWouldWriteIt) {
  const struct {
    const char* shape;
    std::vector<TimePoint> points;
    const char* sentence;
  } rows[] = {
      {"from the top to the bottom", {{0, 3000}, {50, 0}}, "弟は、公園を 0 分に出発し、分速 60 m で駅へ向かいました。"},
      {"from in between", {{0, 2400}, {40, 0}}, "弟は、駅から 2400 m の所を 0 分に出発し、分速 60 m で駅へ向かいました。"},
      {"standing before the start", {{0, 0}, {12, 0}, {42, 3000}}, "弟は、駅を 12 分に出発し、分速 100 m で公園へ向かいました。"},
      {"a rest on the way",
       {{0, 0}, {20, 1200}, {25, 1200}, {45, 3000}},
       "弟は、駅を 0 分に出発し、分速 60 m で駅から 1200 m の所まで進み、そこで 5 分間休み、分速 90 m で公園へ向かいました。"},
      {"two rests, the same speed after each",
       {{0, 3000}, {10, 2000}, {15, 2000}, {25, 1000}, {35, 1000}, {45, 0}},
       "弟は、公園を 0 分に出発し、分速 100 m で駅から 2000 m の所まで進み、そこで 5 分間休み、同じ速さで駅から 1000 m の所まで進み、そこで 10 分間休み、同じ速さで駅へ向かいました。"},
      {"a return trip",
       {{0, 0}, {15, 3000}, {35, 0}},
       "弟は、駅を 0 分に出発し、分速 200 m で公園まで行き、折り返して分速 150 m で駅へ向かいました。"},
      {"a fractional speed", {{0, 3000}, {45, 0}}, "弟は、公園を 0 分に出発し、分速 200/3 m（約 66.7 m）で駅へ向かいました。"},
      {"a rest of a fraction of a minute, its value exact",
       {{0, 0}, {10, 600}, {Rational(25, 2), 600}, {Rational(85, 2), 3000}},
       "弟は、駅を 0 分に出発し、分速 60 m で駅から 600 m の所まで進み、そこで 5/2 分間（2.5 分間）休み、分速 80 m で公園へ向かいました。"},
      {"a fractional place on the way",
       {{0, 0}, {5, Rational(1000, 3)}},
       "弟は、駅を 0 分に出発し、分速 200/3 m（約 66.7 m）で駅から 1000/3 m（約 333.3 m）の所まで進みました。"},
      {"a fractional start and a stop short of the end",
       {{0, 0}, {Rational(20, 3), 0}, {Rational(80, 3), 1000}},
       "弟は、駅を 20/3 分（約 6.7 分）に出発し、分速 50 m で駅から 1000 m の所まで進みました。"},
      {"a change of speed on the way",
       {{0, 3000}, {10, 2400}, {30, 0}},
       "弟は、公園を 0 分に出発し、分速 60 m で駅から 2400 m の所まで進み、そこから分速 120 m で駅へ向かいました。"},
      {"never moving", {{0, 1500}}, "弟は、ずっと駅から 1500 m の所にいました。"},
      {"never moving, with two points", {{5, 3000}, {30, 3000}}, "弟は、ずっと公園にいました。"},
  };
  for (const auto& r : rows) {
    const Problem p = withFirst(r.points);
    // A mistyped row stops the test here, before its sentence is compared; the rows after it are
    // then not run.
    ASSERT_EQ(checkProblem(p), "") << r.shape;
    EXPECT_EQ(travellerSentence(p, 0), r.sentence) << r.shape;
  }
}

TEST(Statement, FollowsTheProblemsPlaceNames) {
  Problem p = withFirst({{0, 1800}, {30, 0}}, 1800, 40);
  p.top = "家";
  p.bottom = "学校";
  EXPECT_EQ(travellerSentence(p, 0), "弟は、家を 0 分に出発し、分速 60 m で学校へ向かいました。");
  // Up 600 m in 10 minutes, back in 20: 60, then 30 m a minute. The turn lies between the ends, so
  // it is given as a distance from 学校.
  p.travellers[0].points = {{0, 0}, {10, 600}, {30, 0}};
  EXPECT_EQ(travellerSentence(p, 0),
            "弟は、学校を 0 分に出発し、分速 60 m で学校から 600 m の所まで進み、折り返して分速 30 m で学校へ向かいました。");
  EXPECT_EQ(writtenStatement(p).front(), "家と学校の間に 1800 m のまっすぐな道があります。");
}

// The bus covers 4000 m in 20 minutes on each of its three legs, so the later two say 同じ速さ instead
// of repeating 200 m.
TEST(Statement, TheWindowsOwnProblem) {
  const std::vector<std::string> expected = {
      "公園と駅の間に 4000 m のまっすぐな道があります。",
      "Ａさんは、公園を 0 分に出発し、分速 50 m で駅へ向かいました。",
      "Ｂさんは、公園を 10 分に出発し、分速 75 m で駅へ向かいました。",
      "バスは、駅を 0 分に出発し、分速 200 m で公園まで行き、そこで 10 分間休み、折り返して同じ速さで駅まで行き、"
      "そこで 10 分間休み、折り返して同じ速さで公園へ向かいました。",
  };
  EXPECT_EQ(statementParagraphs(defaultProblem()), expected);
}

TEST(Statement, TheTeachersOwnTextWinsLineByLine) {
  Problem p = defaultProblem();
  // Both the empty line and the one holding just blanks are dropped, leaving two paragraphs from
  // four lines.
  p.text = "一行目です。\n\n  \n二行目です。";
  EXPECT_EQ(statementParagraphs(p), (std::vector<std::string>{"一行目です。", "二行目です。"}));
  // And the written one stays there to be had.
  EXPECT_EQ(writtenStatement(p).size(), 4u);
}

}  // namespace
