#pragma once
// A problem as data: a road, a span of minutes and three travellers, each
// with a timetable of (minute, metres from the station) points. A traveller
// moves in a straight line between points and stands still before the first
// and after the last. The window's own problem is defaultProblem().

#include <array>
#include <string>
#include <vector>

#include "core/rational.h"

namespace ichi {

struct TimePoint {
  Rational minute;
  Rational metres;  // from the station
  friend bool operator==(const TimePoint&, const TimePoint&) = default;
};

struct Traveller {
  std::string name;  // UTF-8, at most four characters
  std::vector<TimePoint> points;  // in time order, at least one
  friend bool operator==(const Traveller&, const Traveller&) = default;
};

struct Problem {
  std::string title;
  Rational road;     // metres from the station to the park, > 0
  Rational minutes;  // the span the graph shows, > 0
  // The three lanes of the road map, left to right as the window has them:
  // index 0 is the first traveller (A), 1 the second (B), 2 the third (the bus).
  std::array<Traveller, 3> travellers;
  // Optional, each "" when the file has none: the problem's statement as the
  // teacher wrote it (plain text), the names of the map's two ends and the
  // clock's caption.
  std::string text;
  std::string top, bottom;
  std::string clock;
  friend bool operator==(const Problem&, const Problem&) = default;
};

// The map's top end (metres == road) and bottom end (metres == 0): the
// problem's names, or 「公園」 and 「駅」.
std::string topPlace(const Problem& p);
std::string bottomPlace(const Problem& p);
// What the clock counts: the problem's caption, or 「(first traveller)が出発してからの時間」.
std::string clockCaption(const Problem& p);

// Where a timetable puts its traveller at minute t: exact, unless the
// fraction's parts would not fit 64 bits (fine fractions at both ends of a
// long stretch): then to a millionth of a metre.
Rational metresAt(const std::vector<TimePoint>& points, Rational t);
// On the straight line through a and b (a.minute < b.minute) at minute t,
// inside the stretch or beyond it, the same way.
Rational metresAlong(const TimePoint& a, const TimePoint& b, Rational t);

// 4000 m, 80 minutes: A at 50 m a minute, B ten minutes later at 75, the bus
// at 200 with ten-minute stops at both ends.
const Problem& defaultProblem();
// Whether p is the window's own problem, which keeps its own caption and help.
bool isDefaultProblem(const Problem& p);

}  // namespace ichi
