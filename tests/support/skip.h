#pragma once
// A check that cannot run here for want of a tool or a file. Its reason goes
// on the run's list of what did not run ($ICHI_SKIPS, which make test sums up
// in one line), and under CI=true the check fails instead: on CI a missing
// tool is a hole, not a pass.
//   ICHI_GTEST_SKIP(why)   in a GoogleTest body
//   ICHI_QSKIP(why)        in a QtTest slot

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ichi::test {

// Puts `what` on the list, as `kind` (missing, or version: a recorded
// picture another version of a library cannot be held to).
inline void listSkip(const char* kind, const std::string& what, const std::string& why) {
  if (const char* log = std::getenv("ICHI_SKIPS"); log && *log) {
    if (std::FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "%s\t%s %s\t%s\n", kind, program_invocation_short_name, what.c_str(), why.c_str());
      std::fclose(f);
    }
  }
}

// Records the skip of `what`; true where it must fail instead.
inline bool recordSkip(const std::string& what, const std::string& why) {
  listSkip("missing", what, why);
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace ichi::test

#define ICHI_GTEST_SKIP(why)                                                                   \
  do {                                                                                         \
    const std::string ichiWhy_ = (why);                                                        \
    const auto* ichiTest_ = ::testing::UnitTest::GetInstance()->current_test_info();           \
    if (::ichi::test::recordSkip(std::string(ichiTest_->test_suite_name()) + "." + ichiTest_->name(), ichiWhy_)) \
      GTEST_FAIL() << "SKIP: " << ichiWhy_ << " (a failure under CI=true)";                    \
    else                                                                                       \
      GTEST_SKIP() << ichiWhy_;                                                                \
  } while (0)

#define ICHI_QSKIP(why)                                                                        \
  do {                                                                                         \
    const std::string ichiWhy_ = (why);                                                        \
    if (::ichi::test::recordSkip(QTest::currentTestFunction(), ichiWhy_))                      \
      QFAIL(("SKIP: " + ichiWhy_ + " (a failure under CI=true)").c_str());                     \
    else                                                                                       \
      QSKIP(ichiWhy_.c_str());                                                                 \
  } while (0)
