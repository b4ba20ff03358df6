#pragma once
// A valid problem made from a stream of bytes, for the random-use soak and
// the program's fuzz target: a random road (whole, or a fraction down to a
// thousandth), a random span of whole minutes, and three timetables of
// random points, fine fractions among them (983rds and 997ths), standing
// stretches, a traveller that never moves, one that sets off late. Every
// stream gives a problem the reader would accept; bytes past the end of a
// stream read as zeros, which still give one.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/problem.h"
#include "core/problemfile.h"

namespace ichi::test {

class ByteSource {
 public:
  explicit ByteSource(std::function<std::uint8_t()> next) : next_(std::move(next)) {}
  std::uint8_t byte() { return next_(); }
  // 0 .. n-1 (n >= 1), from as few bytes as n needs.
  std::uint64_t pick(std::uint64_t n) {
    std::uint64_t v = 0;
    for (std::uint64_t range = 1; range < n && range < (std::uint64_t{1} << 56); range <<= 8) v = (v << 8) | byte();
    return n <= 1 ? 0 : v % n;
  }
  bool chance(int percent) { return pick(100) < static_cast<std::uint64_t>(percent); }

 private:
  std::function<std::uint8_t()> next_;
};

inline Rational randomFraction(ByteSource& in, Rational upTo, std::int64_t den) {
  // k / den for k = 0 .. upTo * den.
  const std::int64_t most = (upTo * Rational(den)).floor();
  return Rational(static_cast<std::int64_t>(in.pick(static_cast<std::uint64_t>(most) + 1)), den);
}

inline std::int64_t randomDenominator(ByteSource& in) {
  static constexpr std::int64_t kDens[] = {1, 1, 1, 1, 2, 3, 4, 7, 10, 983, 997, 1000};
  return kDens[in.pick(std::size(kDens))];
}

inline Problem randomProblem(ByteSource& in) {
  Problem p;
  p.title = "乱数の問題";
  static constexpr std::int64_t kRoads[] = {4000, 3000, 2400, 1800, 1, 7, 100000, 99999};
  const std::int64_t roadDen = in.chance(20) ? randomDenominator(in) : 1;
  if (in.chance(50)) {
    p.road = Rational(kRoads[in.pick(std::size(kRoads))]);
  } else {
    p.road = Rational(1 + static_cast<std::int64_t>(in.pick(static_cast<std::uint64_t>(kMaxRoad * roadDen))), roadDen);
  }
  static constexpr std::int64_t kSpans[] = {80, 60, 72, 1, 2, 7, 13, 40, 120, 1000};
  p.minutes = in.chance(60) ? Rational(kSpans[in.pick(std::size(kSpans))])
                            : Rational(1 + static_cast<std::int64_t>(in.pick(in.chance(80) ? 200 : kMaxMinutes)));
  static const char* const kNames[] = {"Ａさん", "Ｂさん", "バス", "兄", "弟", "犬", "あや", "りな", "こうじ", "A", "B2", "電車"};
  for (Traveller& t : p.travellers) {
    t.name = kNames[in.pick(std::size(kNames))];
    static constexpr std::size_t kCounts[] = {1, 2, 2, 3, 3, 4, 5, 6, 8, 12, kMaxPoints};
    const std::size_t count = kCounts[in.pick(std::size(kCounts))];
    Rational minute = in.chance(70) ? Rational(0) : randomFraction(in, p.minutes, randomDenominator(in));
    for (std::size_t k = 0; k < count; ++k) {
      if (k > 0) {
        // On by a random step, most often within 20 minutes, to a fraction
        // whose denominator the reader allows.
        const std::int64_t den = randomDenominator(in);
        const Rational reach = std::min(p.minutes, minute + Rational(in.chance(70) ? 20 : 1000));
        const std::int64_t lowest = (minute * Rational(den)).floor() + 1, highest = (reach * Rational(den)).floor();
        if (lowest > highest) break;
        minute = Rational(lowest + static_cast<std::int64_t>(in.pick(static_cast<std::uint64_t>(highest - lowest + 1))), den);
      }
      Rational metres;
      switch (in.pick(6)) {
        case 0: metres = 0; break;
        case 1: metres = p.road; break;
        case 2: metres = t.points.empty() ? p.road : t.points.back().metres; break;  // standing
        default: metres = randomFraction(in, p.road, randomDenominator(in));
      }
      t.points.push_back({minute, metres});
    }
  }
  return p;
}

}  // namespace ichi::test
