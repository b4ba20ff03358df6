#pragma once
// A scenario is a plan, not a loop: its phases (a range of minutes each) and,
// for every minute, the steps in the order they run. The order matters: each
// step reads its check box when it runs, and later steps draw over earlier.
//
// The plans are rules about the problem's timetables:
//  - A traveller's run alone goes to the last whole minute of its timetable.
//    The minutes before it sets off (the last whole minute at which it still
//    stands where it started) pass without waiting for 次; only the clock,
//    the time value and its value box (where it stands) change.
//  - A pair runs over the whole span. A traveller who waits shows where it
//    stands in its value box until it sets off, adds nothing at the minute
//    it sets off, is drawn from the minute after, and stays where it ended
//    once its timetable is over.
//  - Where a reset during a run sends the minute back before a traveller set
//    off, the walk goes on along the line of its first stretch, as the
//    formula of that stretch gives it.

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/board.h"
#include "core/layout.h"
#include "core/problem.h"
#include "core/scale.h"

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

// Whose place a step uses: the problem's first, second or third traveller
// (the lanes of A, B and the bus).
enum class Who : std::uint8_t { WalkerA, WalkerB, Bus, Nobody };

struct Step {
  Op op;
  Who who = Who::Nobody;
  TextBox box = TextBox::FirstValue;
  int from = INT_MIN, to = INT_MAX;  // the step runs only for minutes in [from, to]
  bool standing = false;  // the place where it waits to set off, not its walk
  bool runsAt(int m) const { return from <= m && m <= to; }
};

struct Phase {
  int first, last;
  std::vector<Step> steps;
  bool waitsForNext;  // in a manual run, each minute waits for 次
};

struct Plan {
  std::vector<Phase> phases;
};

bool isManual(Scenario s);
Object objectOf(Who who);

// The minute axis is one line of text set in the panel's cells: digits half
// an em wide, blanks 0.315 em (what both front ends draw). Its labels are
// the grid's minutes, each moved by whole blanks as near under its line as
// it goes, the 0 left of the corner; a span off the grid's steps ends with
// its own number under its edge, and a step's number that would run into
// it gives way.
inline constexpr double kMinuteAxisPoints = 23;
std::string minuteAxisText(const Scale& s);
// The metre labels' size: 21 points, smaller where a long number would reach
// the axis.
double metreLabelPoints(std::string_view label);
// A metre label: the number text of a whole number, or a fraction after the
// same blank ("4000" as " 4000", 4500/7 as " 4500/7").
std::string metreText(Rational metres);

// A problem's plans, and its travellers' places.
class Plans {
 public:
  explicit Plans(const Problem& p);

  const Plan& of(Scenario s) const;
  // Minute m of a walk (or, standing, where the traveller waits to set off).
  Position position(Who who, int m, bool standing = false) const;
  // The graph point a traveller's line starts from: where it sets off.
  Point start(Who who) const;
  // The line position() follows, as timetable points from minute 0: before
  // the minute it sets off, the line of its first stretch carried back; a
  // jump there (two points at one minute) where it sets off between minutes.
  std::vector<TimePoint> path(Who who) const;
  const Scale& scale() const { return scale_; }

  // The timetable read as the runs use it.
  struct Walk {
    int setOff = 0;  // the last whole minute at which it stands where it started
    int end = 0;     // the last whole minute of its timetable
    bool moves = false;
    TimePoint lineFrom{}, lineTo{};  // its first stretch that moves
  };
  const Walk& walk(Who who) const { return walks_[static_cast<int>(who)]; }

 private:
  Problem problem_;
  Scale scale_;
  std::array<Walk, 3> walks_;
  std::array<Plan, 5> plans_;  // alone 0, 1, 2; the pairs 0+1 and 0+2
};

}  // namespace ichi::plan
