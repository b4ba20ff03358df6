#pragma once
// Walker A leaves the park at minute 0 and walks to the station at 50 m a
// minute, arriving at minute 80.

#include "engine/position.h"

namespace ichi {

class Form1;

// A's place at minute m (0 to 80); whole numbers throughout.
constexpr Position walkerA(int m) {
  const int top = 5 * m + 64;
  return Position{static_cast<double>(top), static_cast<double>(top - 24), 4000 - 50 * m};
}

namespace scenarios {
void a1(Form1& f);  // automatic
void a2(Form1& f);  // manual, one minute per press of "次"
}  // namespace scenarios

}  // namespace ichi
