// Random teachers' problems, every scenario run to its end with every aid
// ticked: each run ends where its timetable says, and everything it shows
// stays on the road map and the graph, whatever the numbers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "core/problemfile.h"
#include "harness.h"

namespace {

using namespace ichi;
using namespace ichi::test;

Rational randomFraction(std::mt19937_64& rng, std::int64_t maxWhole) {
  const std::int64_t den = rng() % 3 == 0 ? 1 + static_cast<std::int64_t>(rng() % 12) : 1;
  return Rational(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(maxWhole * den + 1)), den);
}

Problem randomProblem(std::mt19937_64& rng) {
  Problem p;
  p.title = "乱数";
  p.road = randomFraction(rng, rng() % 2 ? 100000 : 3000) + Rational(1, 2);
  p.minutes = 1 + static_cast<std::int64_t>(rng() % 240);
  const char* names[] = {"Ａ", "ＢＢ", "バス", "トラック"};
  for (Traveller& t : p.travellers) {
    t.name = names[rng() % 4];
    const int n = 1 + static_cast<int>(rng() % 8);
    Rational minute = randomFraction(rng, p.minutes.num()) * Rational(1, 4);
    for (int k = 0; k < n && minute <= p.minutes; ++k) {
      t.points.push_back({minute, rng() % 3 == 0 ? (k ? t.points.back().metres : Rational(0)) : randomFraction(rng, 100000) * p.road / Rational(100000)});
      if (t.points.back().metres > p.road || t.points.back().metres.den() > kMaxDenominator) t.points.back().metres = p.road;
      minute = minute + Rational(1 + static_cast<std::int64_t>(rng() % 40), rng() % 2 ? 1 : 2);
    }
  }
  return p;
}

TEST(ProblemRuns, EveryScenarioEndsOnTheMapAndTheGraph) {
  std::mt19937_64 rng(20261223);
  int problems = 0;
  while (problems < 40) {
    const Problem p = randomProblem(rng);
    if (!checkProblem(p).empty()) continue;  // e.g. a fraction of a fraction too fine
    ++problems;
    const ProblemOrError back = readProblem(writeProblem(p));
    ASSERT_TRUE(back.problem) << back.error << "\n" << writeProblem(p);
    ASSERT_EQ(*back.problem, p);
    const plan::Plans plans(p);
    for (int s = 0; s <= static_cast<int>(Scenario::abus2); ++s) {
      const Button b = static_cast<Button>(s);
      const std::string what = writeProblem(p) + "scenario " + std::string(layout::button(b).name);
      Harness h;
      h.program.setProblem(p);
      h.board.tickAll();
      h.speed("1");
      int minutesSeen = 0;
      bool offMap = false;
      h.onPass = [&] {
        ++minutesSeen;
        for (double top : h.board.top) offMap |= top < 64 - 1e-9 || top > 464 + 1e-9;
      };
      ASSERT_EQ(h.run(b), Harness::Stop::Idle) << what;
      EXPECT_FALSE(offMap) << what;
      EXPECT_EQ(h.program.depth(), 0u) << what;
      EXPECT_EQ(h.program.minute(), plans.of(static_cast<Scenario>(s)).phases.back().last + 1) << what;
      EXPECT_LE(minutesSeen, 4 * (p.minutes.num() + 2)) << what;
      for (const Stroke& st : h.board.graph())
        for (const Point& q : {st.from, st.to}) {
          ASSERT_GE(q.x, 70 - 1e-9) << what;
          ASSERT_LE(q.x, 470 + 1e-9) << what;
          ASSERT_GE(q.y, 40 - 1e-9) << what;
          ASSERT_LE(q.y, 440 + 1e-9) << what;
        }
      for (const TextBox t : {TextBox::FirstValue, TextBox::SecondValue}) {
        const Box& box = h.board.text(t);
        if (box.top == layout::text(t).at.y) continue;  // not used by this run
        const long v = std::strtol(box.text.c_str(), nullptr, 10);
        EXPECT_GE(v, 0) << what;
        EXPECT_LE(v, p.road.floor() + 1) << what;
        EXPECT_GE(box.top, 40 - 15 - 1) << what;
        EXPECT_LE(box.top, 440 - 15 + 1) << what;
      }
    }
  }
}

}  // namespace
