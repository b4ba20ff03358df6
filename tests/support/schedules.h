#pragma once
// The built-in problem by hand, as a test's oracle: where each object is at
// each minute (its marker top on the road map, its graph y, top - 24, and
// its distance from the station in metres), in the plain formulas of the
// lesson, apart from the scale and the plans they check.

#include "core/scale.h"

namespace ichi {

// Graph x of minute m: minute 0 at x = 70, 5 px a minute.
constexpr int graphX(int m) { return 5 * m + 70; }

// Walker A leaves the park at minute 0 and walks to the station at 50 m a
// minute, arriving at minute 80. Whole numbers throughout.
constexpr Position walkerA(int m) {
  const int top = 5 * m + 64;
  return Position{static_cast<double>(top), static_cast<double>(top - 24), 4000 - 50 * m};
}

// Walker B, from minute 10 on: 75 m a minute, so the top moves 7.5 px a
// minute and every other minute lies on a half pixel. Minute 63 leaves B
// 25 m short of the station. The formula takes any minute it is given: a
// walk resumed at minute 6 after a reset stands above the park.
constexpr Position walkerB(int m) {
  const double top = 7.5 * (m - 10) + 64;
  return Position{top, top - 24, 4750 - 75 * m};
}

// B before setting off: at the park.
inline constexpr Position kWalkerBAtPark{64, 40, 4000};

// The shuttle bus: station to park in 20 minutes, ten minutes' stop, back to
// the station, ten minutes' stop, and up to the park again by minute 80. The
// segments are tried in order with inclusive bounds; a minute outside 0-80
// (no run reaches one) is taken as the nearer end of the timetable.
constexpr Position bus(int m) {
  if (m < 0) m = 0;
  if (m > 80) m = 80;
  if (m <= 20) {
    const int top = 464 - 20 * m;
    return Position{static_cast<double>(top), static_cast<double>(top - 24), 200 * m};
  }
  if (m <= 30) return Position{64, 40, 4000};
  if (m <= 50) {
    const int top = 64 + 20 * (m - 30);
    return Position{static_cast<double>(top), static_cast<double>(top - 24), 4000 - 200 * (m - 30)};
  }
  if (m <= 60) return Position{464, 440, 0};
  const int top = 464 - 20 * (m - 60);
  return Position{static_cast<double>(top), static_cast<double>(top - 24), 200 * (m - 60)};
}

}  // namespace ichi
