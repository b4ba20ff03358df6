#pragma once
// Every scenario of a problem run to its end with every aid ticked: each run
// ends where its timetable says, and everything it shows stays on the road
// map and the graph.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/problemfile.h"
#include "harness.h"

namespace ichi::test {

inline void expectEveryScenarioOnTheMap(const Problem& p) {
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

}  // namespace ichi::test
