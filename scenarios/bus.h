#pragma once
// The shuttle bus: station to park in 20 minutes, ten minutes' stop, back to
// the station, ten minutes' stop, and up to the park again by minute 80.

#include "engine/position.h"

namespace ichi {

class Form1;

// The bus's place at minute m. The five segments are tried in order with
// inclusive bounds; a minute outside 0-80 (no run reaches one) is taken as
// the nearer end of the timetable.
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

namespace scenarios {
void bus1(Form1& f);  // automatic
void bus2(Form1& f);  // manual
}  // namespace scenarios

}  // namespace ichi
