#pragma once
// A teacher's problem for the prediction tests: 3000 m in an hour, the
// elder from the park to the station at 50 m a minute, the younger up from
// the station in 45 minutes (3000 − 50x = 200x/3: they meet at 180/7 分,
// 12000/7 m from the station), and a dog that runs to the park and back.

#include "core/problem.h"

namespace ichi::test {

inline Problem brothers() {
  Problem p = defaultProblem();
  p.title = "兄と弟";
  p.road = 3000;
  p.minutes = 60;
  p.travellers[0] = {"兄", {{0, 3000}, {60, 0}}};
  p.travellers[1] = {"弟", {{0, 0}, {45, 3000}}};
  p.travellers[2] = {"犬", {{0, 0}, {20, 3000}, {30, 3000}, {50, 0}}};
  return p;
}

}  // namespace ichi::test
