#include "core/problem.h"

#include <algorithm>
#include <cmath>

#include "core/exact.h"

namespace ichi {

Rational metresAlong(const TimePoint& a, const TimePoint& b, Rational t) {
  // Checked at 128 bits: with fine fractions at both points (983rds of a
  // minute, 997ths of a metre) the products on the way, and sometimes the
  // place itself, outgrow 64-bit parts, where Rational would wrap round.
  const Exact d = Exact(a.metres) + (Exact(b.metres) - a.metres) * (Exact(t) - a.minute) / (Exact(b.minute) - a.minute);
  if (const std::optional<Rational> r = d.rational()) return *r;
  // Then to a millionth of a metre (a place far off the road, to a metre),
  // never past either point's place inside the stretch.
  const auto value = [](Rational r) { return static_cast<long double>(r.num()) / static_cast<long double>(r.den()); };
  const long double v = value(a.metres) + (value(b.metres) - value(a.metres)) * (value(t) - value(a.minute)) /
                                              (value(b.minute) - value(a.minute));
  const std::int64_t den = std::fabs(v) < 1e12L ? 1000000 : 1;
  const Rational near(static_cast<std::int64_t>(std::llround(std::clamp(v, -1e18L, 1e18L) * den)), den);
  if (t < a.minute || t > b.minute) return near;
  return std::clamp(near, std::min(a.metres, b.metres), std::max(a.metres, b.metres));
}

Rational metresAt(const std::vector<TimePoint>& points, Rational t) {
  if (points.empty()) return 0;
  if (t <= points.front().minute) return points.front().metres;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const TimePoint& a = points[i - 1];
    const TimePoint& b = points[i];
    if (t > b.minute) continue;
    if (b.minute == a.minute || t == b.minute) return b.metres;
    return metresAlong(a, b, t);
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

bool isDefaultProblem(const Problem& p) { return p == defaultProblem(); }

}  // namespace ichi
