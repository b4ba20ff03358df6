// Random teachers' problems, every scenario run to its end with every aid
// ticked: each run ends where its timetable says, and everything it shows
// stays on the road map and the graph, whatever the numbers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "core/problemfile.h"
#include "harness.h"
#include "scenarios.h"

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
    expectEveryScenarioOnTheMap(p);
  }
}

}  // namespace
