#include "core/problem.h"

namespace ichi {

Rational metresAt(const std::vector<TimePoint>& points, Rational t) {
  if (points.empty()) return 0;
  if (t <= points.front().minute) return points.front().metres;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const TimePoint& a = points[i - 1];
    const TimePoint& b = points[i];
    if (t > b.minute) continue;
    if (b.minute == a.minute) return b.metres;
    return a.metres + (b.metres - a.metres) * (t - a.minute) / (b.minute - a.minute);
  }
  return points.back().metres;
}

std::string topPlace(const Problem& p) { return p.top.empty() ? "公園" : p.top; }
std::string bottomPlace(const Problem& p) { return p.bottom.empty() ? "駅" : p.bottom; }
std::string clockCaption(const Problem& p) {
  return p.clock.empty() ? p.travellers[0].name + "が出発してからの時間" : p.clock;
}

const Problem& defaultProblem() {
  static const Problem p{
      "公園と駅",
      4000,
      80,
      {{
          {"Ａさん", {{0, 4000}, {80, 0}}},
          {"Ｂさん", {{0, 4000}, {10, 4000}, {Rational(190, 3), 0}}},
          {"バス", {{0, 0}, {20, 4000}, {30, 4000}, {50, 0}, {60, 0}, {80, 4000}}},
      }},
      "",
      "",
      "",
      "",
  };
  return p;
}

}  // namespace ichi
