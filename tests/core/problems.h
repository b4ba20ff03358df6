#pragma once
// Teachers' problems the core tests share, each made to show something of
// the answers and the help; what they should show is worked out by hand
// where they are used.

#include <gtest/gtest.h>

#include "core/problem.h"
#include "core/problemfile.h"

namespace ichi::test {

inline constexpr const char* kThreeKm = R"({"title": "兄と弟", "road": 3000, "minutes": 60, "travellers": [
  {"name": "兄", "points": [[0, 3000], [60, 0]]},
  {"name": "弟", "points": [[0, 3000], [10, 3000], [50, 0], [60, 0]]},
  {"name": "バス", "points": [[0, 0], [20, 3000], [30, 3000], [50, 0], [60, 0]]}]})";
// At 196/3 and 308/3 m a minute from either end, 兄 and 弟 meet at 100/7 分.
inline constexpr const char* kFractions = R"({"title": "分数", "road": 2400, "minutes": 72, "travellers": [
  {"name": "兄", "points": [[0, 2400], ["1800/49", 0]]},
  {"name": "弟", "points": [[0, 0], ["1800/77", 2400]]},
  {"name": "バス", "points": [[0, 0], [24, 2400], [36, 2400], [72, 0]]}]})";
// Out to the middle of the road and back: 姉 stops there, 妹 turns back at
// once, 父 stops there with 姉 for 5 minutes.
inline constexpr const char* kReturn = R"({"title": "往復", "road": 2000, "minutes": 40, "travellers": [
  {"name": "姉", "points": [[0, 2000], [10, 1000], [20, 1000], [30, 2000]]},
  {"name": "妹", "points": [[0, 0], [10, 1000], [30, 0]]},
  {"name": "父", "points": [[0, 0], [10, 1000], [15, 1000], [35, 0]]}]})";
// 兄 turns back at the same speed; 弟's points lie on one straight line, on
// which 兄 goes with him for 10 minutes; the bus stops where it meets 兄.
inline constexpr const char* kEdges = R"({"title": "端", "road": 2000, "minutes": 20, "travellers": [
  {"name": "兄", "points": [[0, 0], [10, 1000], [20, 0]]},
  {"name": "弟", "points": [[0, 0], [5, 500], [10, 1000], [15, 1500], [20, 2000]]},
  {"name": "バス", "points": [[0, 2000], [10, 1000], [15, 1000], [20, 2000]]}]})";

inline Problem problem(const char* json) {
  const ProblemOrError r = readProblem(json);
  EXPECT_TRUE(r.problem) << r.error;
  return r.problem ? *r.problem : defaultProblem();
}

}  // namespace ichi::test
