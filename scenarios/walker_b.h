#pragma once
// Walker B waits at the park for the first ten minutes, then walks to the
// station at 75 m a minute; minute 63 leaves B 25 m short of it.

#include "engine/position.h"

namespace ichi {

class Form1;

// B's place while walking (minutes 10 to 63). The top moves 7.5 px a minute,
// so every other minute lies on a half pixel; the distance is whole.
constexpr Position walkerB(int m) {
  const double top = 7.5 * (m - 10) + 64;
  return Position{top, top - 24, 4750 - 75 * m};
}

namespace scenarios {
void b1(Form1& f);  // automatic
void b2(Form1& f);  // manual
}  // namespace scenarios

}  // namespace ichi
