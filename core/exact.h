#pragma once
// Exact fractions with 128-bit parts, every step checked, for what is worked
// out between a timetable's points: where two lines cross, an equation's
// intercept. Their fractions can outgrow Rational's 64-bit parts on the way,
// or in the end, for fractions a problem file may hold (denominators up to
// 1000 at every point); Rational would then wrap round silently. A step that
// overflows leaves the value not ok(), and every value made from it too, so
// that a caller can tell an exact answer from none.

#include <cstdint>
#include <limits>
#include <optional>

#include "core/rational.h"

namespace ichi {

class Exact {
 public:
  constexpr Exact() = default;
  constexpr Exact(Rational r) : num_(r.num()), den_(r.den()) {}  // NOLINT: every Rational is one
  constexpr Exact(std::int64_t whole) : num_(whole) {}           // NOLINT

  constexpr bool ok() const { return ok_; }
  constexpr int sign() const { return num_ > 0 ? 1 : num_ < 0 ? -1 : 0; }
  // The same fraction when it is ok and its parts fit 64 bits.
  constexpr std::optional<Rational> rational() const {
    constexpr Wide lo = std::numeric_limits<std::int64_t>::min() + Wide(1), hi = std::numeric_limits<std::int64_t>::max();
    if (!ok_ || num_ < lo || num_ > hi || den_ > hi) return std::nullopt;
    return Rational(static_cast<std::int64_t>(num_), static_cast<std::int64_t>(den_));
  }
  constexpr long double approx() const { return static_cast<long double>(num_) / static_cast<long double>(den_); }

  friend constexpr Exact operator+(Exact a, Exact b) { return sum(a, b, 1); }
  friend constexpr Exact operator-(Exact a, Exact b) { return sum(a, b, -1); }
  friend constexpr Exact operator*(Exact a, Exact b) {
    // Cross-reduced first, so that a product that fits is found to fit.
    const Wide g1 = gcd(a.num_, b.den_), g2 = gcd(b.num_, a.den_);
    Exact r;
    r.ok_ = a.ok_ && b.ok_ && !__builtin_mul_overflow(a.num_ / g1, b.num_ / g2, &r.num_) &&
            !__builtin_mul_overflow(a.den_ / g2, b.den_ / g1, &r.den_);
    return r.normal();
  }
  // b must not be zero (a zero divisor leaves the value not ok).
  friend constexpr Exact operator/(Exact a, Exact b) {
    if (b.num_ == 0) {
      Exact r;
      r.ok_ = false;
      return r;
    }
    Exact inverse;
    inverse.num_ = b.den_;
    inverse.den_ = b.num_;
    inverse.ok_ = b.ok_;
    return a * inverse.normal();
  }

 private:
  using Wide = __int128;
  static constexpr Wide gcd(Wide a, Wide b) {
    const Wide g = gcdWide(a, b);
    return g == 0 ? 1 : g;
  }
  static constexpr Exact sum(Exact a, Exact b, int sign) {
    const Wide g = gcd(a.den_, b.den_);
    Exact r;
    Wide left = 0, right = 0;
    r.ok_ = a.ok_ && b.ok_ && !__builtin_mul_overflow(a.num_, b.den_ / g, &left) &&
            !__builtin_mul_overflow(b.num_ * sign, a.den_ / g, &right) && !__builtin_add_overflow(left, right, &r.num_) &&
            !__builtin_mul_overflow(a.den_ / g, b.den_, &r.den_);
    return r.normal();
  }
  constexpr Exact normal() {
    if (!ok_) {
      num_ = 0;
      den_ = 1;
      return *this;
    }
    if (den_ < 0) {
      num_ = -num_;
      den_ = -den_;
    }
    const Wide g = gcd(num_, den_);
    num_ /= g;
    den_ /= g;
    return *this;
  }

  Wide num_ = 0, den_ = 1;
  bool ok_ = true;
};

}  // namespace ichi
