#pragma once
// How a benchmark prints: one figure a line, with its goal, or a note.

#include <cstdio>

namespace ichi::bench {

inline void figure(const char* what, double value, const char* unit, double goal) {
  const bool ok = value < goal;
  std::printf("%-58s %9.3f %-3s (goal < %g %s) %s\n", what, value, unit, goal, unit, ok ? "ok" : "MISSED");
  std::fflush(stdout);
}

inline void note(const char* what, double value, const char* unit) {
  std::printf("%-58s %9.3f %s\n", what, value, unit);
  std::fflush(stdout);
}

}  // namespace ichi::bench
