#pragma once
// Teachers' problems the tests share (tests/shared/problems, read by the
// desktop and web tests too), each made to show something of the answers
// and the help; what they should show is worked out by hand where they are
// used.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/problem.h"
#include "core/problemfile.h"

namespace ichi::test {

// 3000 m, 60 minutes: 兄 walks to the station, 弟 leaves 10 minutes later
// and waits there, the bus goes up and back with a stop at the park.
inline constexpr const char* kThreeKm = "three-km.json";
// 2400 m, 72 minutes: at 196/3 and 308/3 m a minute from either end, 兄 and
// 弟 meet at 100/7 分.
inline constexpr const char* kFractions = "fractions.json";
// Out to the middle of the road and back: 姉 stops there, 妹 turns back at
// once, 父 stops there with 姉 for 5 minutes.
inline constexpr const char* kReturn = "there-and-back.json";
// 兄 turns back at the same speed; 弟's points lie on one straight line, on
// which 兄 goes with him for 10 minutes; the bus stops where it meets 兄;
// labels fall by the panel's right edge.
inline constexpr const char* kEdges = "edges.json";
// The largest there may be: 100 points each over 1000 minutes on 100 km.
// 兄 goes up and down the road every 10 minutes, 弟 stands in the middle,
// the bus goes up and down 5 minutes after 兄.
inline constexpr const char* kLargest = "largest.json";

inline Problem problemText(const std::string& json) {
  const ProblemOrError r = readProblem(json);
  EXPECT_TRUE(r.problem) << r.error;
  return r.problem ? *r.problem : defaultProblem();
}

// One of the shared problems, by its file's name.
inline Problem problem(const char* file) {
  std::ifstream in(std::string(ICHI_SHARED) + "/problems/" + file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(in) << file;
  return problemText(text.str());
}

}  // namespace ichi::test
