#pragma once
// The two run variables every handler shares. They are deliberately plain:
// nested handlers change them and the interrupted run carries on with what it
// finds, which is how a reset or a second run inside a run behaves.

#include <cstdint>

namespace ichi {

struct RunState {
  std::int16_t minute = 0;   // current minute; also drawGrid's loop counter
  std::int16_t advance = 0;  // 1 once the user asked for the next step (or a reset)
};

}  // namespace ichi
