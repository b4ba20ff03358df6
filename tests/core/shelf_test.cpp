// The ready problems on the shelf: every file is read by the same strict
// reader as a teacher's, is what its writer gives back, runs every scenario
// on the map, and says in its own text what its timetables do.

#include <gtest/gtest.h>

#include <set>

#include "core/problemfile.h"
#include "core/statement.h"
#include "core/worksheet.h"
#include "scenarios.h"
#include "shelf.h"

namespace {

using namespace ichi;
using namespace ichi::test;

TEST(Shelf, EveryFileIsAGoodProblemThatRunsEveryScenario) {
  const std::vector<ShelfFile> files = shelfFiles();
  ASSERT_GE(files.size(), 6u);
  ASSERT_LE(files.size(), 8u);
  std::set<std::string> titles;
  int fractional = 0;
  for (const ShelfFile& f : files) {
    SCOPED_TRACE(f.name);
    const ProblemOrError r = readProblem(f.text);
    ASSERT_TRUE(r.problem) << r.error;
    const Problem& p = *r.problem;
    EXPECT_FALSE(p.title.empty());
    EXPECT_FALSE(p.text.empty()) << "a shelf problem has a text of its own";
    EXPECT_TRUE(titles.insert(p.title).second) << "a title seen before";
    EXPECT_NE(p, defaultProblem());
    EXPECT_EQ(readProblem(writeProblem(p)).problem, p);
    expectEveryScenarioOnTheMap(p);
    for (const sheet::Question& q : sheet::questions(p))
      if (q.answer.find("/") != std::string::npos && q.answer.find("・") != std::string::npos) ++fractional;
  }
  EXPECT_GE(fractional, 2) << "meetings at a fraction of a minute";
}

// Each file's own text names its numbers; the speeds the timetables give
// are among them, so a text and its timetables cannot drift apart.
TEST(Shelf, EachTextGivesTheSpeedsOfItsTimetables) {
  for (const ShelfFile& f : shelfFiles()) {
    SCOPED_TRACE(f.name);
    const Problem p = *readProblem(f.text).problem;
    for (const sheet::Question& q : sheet::questions(p)) {
      if (q.answer.rfind("分速", 0) != 0 && q.answer.find("：分速") == std::string::npos) continue;
      for (std::size_t at = q.answer.find("分速 "); at != std::string::npos; at = q.answer.find("分速 ", at + 1)) {
        const std::string speed = q.answer.substr(at, q.answer.find(" m", at) + 2 - at);
        EXPECT_NE(p.text.find(speed), std::string::npos) << speed << " is not in the text";
      }
    }
  }
}

}  // namespace
