// libFuzzer target for the program itself: a problem (a file through the
// strict reader, or one made from the bytes) and then the clicks, keys,
// step backs, pauses, views and timer calls of fuzz/program_input.h, with
// the invariants of tests/support/programcheck.h checked after each. A
// broken invariant prints the problem and the acts that led to it, and
// aborts, so that libFuzzer keeps the input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/program_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ichi::test::InputOutcome out = ichi::test::playProgramInput(data, size);
  if (out.failures.empty()) return 0;
  std::fprintf(stderr, "program property broken after %ld acts:\n", out.acts);
  for (const std::string& f : out.failures) std::fprintf(stderr, "  %s\n", f.c_str());
  std::fprintf(stderr, "  acts: %s\n  problem: %s\n", out.trail.c_str(), out.problem.c_str());
  std::abort();
}
