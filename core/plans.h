#pragma once
// A scenario is a plan, not a loop: its phases (a range of minutes each) and,
// for every minute, the steps in the order they run. The order matters: each
// step reads its check box when it runs, and later steps draw over earlier.

#include <climits>
#include <cstdint>
#include <span>

#include "core/layout.h"
#include "core/schedules.h"

namespace ichi::plan {

enum class Op : std::uint8_t {
  Clock,      // Text1 shows the minute, always
  Plot,       // move the marker; with グラフ, extend the graph line
  Guides,     // with 位置: the guide lines from the marker to its graph point
  Value,      // with 位置の値: the distance in `box`, level with the point
  Higher,     // the time line starts at the higher of the minute's points
  TimeGuide,  // with 時間: the vertical line down to the time axis
  TimeValue,  // with 時間の値: the minute under the time axis
};

// Whose place a step uses. WalkerBAtPark is B before setting off.
enum class Who : std::uint8_t { WalkerA, WalkerB, Bus, WalkerBAtPark, Nobody };

struct Step {
  Op op;
  Who who = Who::Nobody;
  TextBox box = TextBox::FirstValue;
  int from = INT_MIN, to = INT_MAX;  // the step runs only for minutes in [from, to]
  bool runsAt(int m) const { return from <= m && m <= to; }
};

struct Phase {
  int first, last;
  std::span<const Step> steps;
  bool waitsForNext;  // in a manual run, each minute waits for 次
};

struct Plan {
  std::span<const Phase> phases;
};

const Plan& of(Scenario s);
bool isManual(Scenario s);

Position position(Who who, int m);
Object objectOf(Who who);

}  // namespace ichi::plan
