// Where A, B and the bus are at the minutes the lesson talks about, and the
// meetings a pupil reads off the graph.

#include "support/schedules.h"

#include <gtest/gtest.h>

namespace {

using ichi::Position;

struct Row {
  int m;
  double top, y;
  int d;
};

void expectAt(Position (*schedule)(int), const Row& r, const char* who) {
  const Position p = schedule(r.m);
  EXPECT_EQ(p.top, r.top) << who << " top at minute " << r.m;
  EXPECT_EQ(p.y, r.y) << who << " graph y at minute " << r.m;
  EXPECT_EQ(p.d, r.d) << who << " metres at minute " << r.m;
}

Position a(int m) { return ichi::walkerA(m); }
Position b(int m) { return ichi::walkerB(m); }
Position bus(int m) { return ichi::bus(m); }

TEST(Schedules, WalkerA) {
  const Row rows[] = {
      {0, 64, 40, 4000},   // at the park
      {1, 69, 45, 3950},
      {40, 264, 240, 2000},  // half way
      {79, 459, 435, 50},
      {80, 464, 440, 0},  // at the station
  };
  for (const Row& r : rows) expectAt(a, r, "A");
}

TEST(Schedules, WalkerB) {
  const Row rows[] = {
      {10, 64, 40, 4000},  // sets off from the park
      {11, 71.5, 47.5, 3925},  // every other minute on a half pixel
      {12, 79, 55, 3850},
      {13, 86.5, 62.5, 3775},
      {30, 214, 190, 2500},  // level with A
      {63, 461.5, 437.5, 25},  // 25 m short of the station
      {6, 34, 10, 4300},  // a walk resumed at minute 6 after a reset: above the park
  };
  for (const Row& r : rows) expectAt(b, r, "B");
  EXPECT_EQ(ichi::kWalkerBAtPark.top, 64);
  EXPECT_EQ(ichi::kWalkerBAtPark.y, 40);
  EXPECT_EQ(ichi::kWalkerBAtPark.d, 4000);
}

TEST(Schedules, Bus) {
  const Row rows[] = {
      {0, 464, 440, 0},      // at the station
      {10, 264, 240, 2000},  // going up
      {20, 64, 40, 4000},    // reaches the park
      {21, 64, 40, 4000},    // stopped
      {25, 64, 40, 4000},
      {30, 64, 40, 4000},    // still stopped
      {31, 84, 60, 3800},    // going down
      {40, 264, 240, 2000},
      {45, 364, 340, 1000},
      {50, 464, 440, 0},  // reaches the station
      {51, 464, 440, 0},  // stopped
      {55, 464, 440, 0},
      {60, 464, 440, 0},
      {61, 444, 420, 200},  // going up again
      {75, 164, 140, 3000},
      {80, 64, 40, 4000},  // at the park
  };
  for (const Row& r : rows) expectAt(bus, r, "bus");
}

// Top, graph y and distance describe one place: the road runs from top 64
// (4000 m) to top 464 (0 m), and the graph point lies 24 px above the top.
TEST(Schedules, TheThreeViewsAgreeAtEveryMinute) {
  for (int m = 0; m <= 80; ++m) {
    for (const auto& [who, p] : {std::pair{"A", a(m)}, std::pair{"bus", bus(m)}}) {
      EXPECT_EQ(p.y, p.top - 24) << who << " " << m;
      EXPECT_EQ(p.top, 464 - p.d / 10.0) << who << " " << m;
    }
  }
  for (int m = 10; m <= 63; ++m) {
    EXPECT_EQ(b(m).y, b(m).top - 24) << m;
    EXPECT_EQ(b(m).top, 464 - b(m).d / 10.0) << m;
  }
}

TEST(Schedules, GraphX) {
  EXPECT_EQ(ichi::graphX(0), 70);
  EXPECT_EQ(ichi::graphX(40), 270);
  EXPECT_EQ(ichi::graphX(63), 385);
  EXPECT_EQ(ichi::graphX(80), 470);
}

// The bus meets A three times; B catches A up at minute 30.
TEST(Schedules, Meetings) {
  const Row busMeetsA[] = {{16, 144, 120, 3200}, {40, 264, 240, 2000}, {64, 384, 360, 800}};
  for (const Row& r : busMeetsA) {
    expectAt(a, r, "A");
    expectAt(bus, r, "bus");
  }
  const Row bCatchesA{30, 214, 190, 2500};
  expectAt(a, bCatchesA, "A");
  expectAt(b, bCatchesA, "B");
  // Before 30 B is behind A (nearer the park), after it ahead.
  EXPECT_LT(b(29).y, a(29).y);
  EXPECT_GT(b(31).y, a(31).y);
}

}  // namespace
