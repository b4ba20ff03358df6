#pragma once
// How much of the main thread's stack is left. Runs nest inside each other's
// waits, so before a nested run starts the window makes sure it cannot run
// the stack out, whatever limit the user's shell set.

#include <cstddef>
#include <cstdint>

namespace ichi {

// Highest address of the calling thread's stack; 0 if the system won't say.
std::uintptr_t stackTop();

// Whether the stack below the caller's frame still holds `reserve` bytes
// under the current stack limit (RLIMIT_STACK). True when either is unknown
// or unlimited.
bool stackHasRoom(std::uintptr_t top, std::size_t reserve);

}  // namespace ichi
