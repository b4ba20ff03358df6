// The program's fuzz target, played without libFuzzer: every input of its
// checked-in corpus (fuzz/corpus/program) and a few hundred inputs of
// random bytes from a fixed seed, under the sanitizers in CI's sanitizer
// pass. `make fuzz` explores further with clang's libFuzzer.
//   ICHI_FUZZ_INPUTS=n    that many random inputs (default 150)

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/program_input.h"

namespace {

using ichi::test::InputOutcome;
using ichi::test::playProgramInput;

std::string report(const InputOutcome& out) {
  std::string s;
  for (const std::string& f : out.failures) s += "\n  " + f;
  return s + "\n  acts: " + out.trail + "\n  problem: " + out.problem;
}

TEST(ProgramInput, TheCorpusPlaysClean) {
  const std::filesystem::path dir = std::filesystem::path(ICHI_SOURCE) / "fuzz" / "corpus" / "program";
  std::size_t played = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream f(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const InputOutcome out = playProgramInput(bytes.data(), bytes.size());
    EXPECT_TRUE(out.failures.empty()) << entry.path().filename() << report(out);
    ++played;
  }
  EXPECT_GT(played, 0u) << "no corpus in " << dir;
}

TEST(ProgramInput, RandomBytesPlayClean) {
  const char* n = std::getenv("ICHI_FUZZ_INPUTS");
  const long inputs = n && *n ? std::atol(n) : 150;
  std::mt19937_64 rng(20240622);
  long acts = 0;
  for (long k = 0; k < inputs; ++k) {
    std::vector<std::uint8_t> bytes(16 + rng() % 400);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(rng());
    bytes[0] = static_cast<std::uint8_t>(1 + k % 3);  // the window's own problem, or one made from the bytes
    const InputOutcome out = playProgramInput(bytes.data(), bytes.size());
    acts += out.acts;
    ASSERT_TRUE(out.failures.empty()) << "random input " << k << report(out);
  }
  std::printf("%ld inputs, %ld acts\n", inputs, acts);
}

}  // namespace
