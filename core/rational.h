#pragma once
// Exact fractions for minutes and metres: B reaches the station at 190/3
// minutes, which no double holds. 64-bit parts, always in lowest terms with
// a positive denominator. Callers keep the parts small (a problem's numbers
// are bounded when it is read), so every result fits.

#include <compare>
#include <cstdint>
#include <numeric>

namespace ichi {

// The greatest common divisor of two 128-bit integers, never negative; 0
// for two zeros.
constexpr __int128 gcdWide(__int128 a, __int128 b) {
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  while (b != 0) {
    const __int128 t = a % b;
    a = b;
    b = t;
  }
  return a;
}

class Rational {
 public:
  constexpr Rational() = default;
  constexpr Rational(std::int64_t whole) : num_(whole) {}  // NOLINT: a whole number is a fraction
  constexpr Rational(std::int64_t num, std::int64_t den) : num_(num), den_(den) { normalise(); }

  constexpr std::int64_t num() const { return num_; }
  constexpr std::int64_t den() const { return den_; }
  constexpr bool isWhole() const { return den_ == 1; }
  constexpr double toDouble() const { return static_cast<double>(num_) / static_cast<double>(den_); }
  // The largest whole number not above it.
  constexpr std::int64_t floor() const { return num_ >= 0 ? num_ / den_ : -((-num_ + den_ - 1) / den_); }

  friend constexpr Rational operator+(Rational a, Rational b) {
    return make(Wide(a.num_) * b.den_ + Wide(b.num_) * a.den_, Wide(a.den_) * b.den_);
  }
  friend constexpr Rational operator-(Rational a, Rational b) {
    return make(Wide(a.num_) * b.den_ - Wide(b.num_) * a.den_, Wide(a.den_) * b.den_);
  }
  friend constexpr Rational operator*(Rational a, Rational b) {
    return make(Wide(a.num_) * b.num_, Wide(a.den_) * b.den_);
  }
  // b must not be zero.
  friend constexpr Rational operator/(Rational a, Rational b) {
    return make(Wide(a.num_) * b.den_, Wide(a.den_) * b.num_);
  }
  constexpr Rational operator-() const { return {-num_, den_}; }

  friend constexpr bool operator==(Rational a, Rational b) { return a.num_ == b.num_ && a.den_ == b.den_; }
  friend constexpr std::strong_ordering operator<=>(Rational a, Rational b) {
    return Wide(a.num_) * b.den_ <=> Wide(b.num_) * a.den_;
  }

 private:
  // Products of two parts are taken at twice the width and reduced before
  // they are narrowed, so a chain of steps (a place between two points)
  // keeps exact while its result is small.
  using Wide = __int128;
  static constexpr Rational make(Wide num, Wide den) {
    if (den < 0) {
      num = -num;
      den = -den;
    }
    const Wide g = gcdWide(num, den);
    if (g > 1) {
      num /= g;
      den /= g;
    }
    Rational r;
    r.num_ = static_cast<std::int64_t>(num);
    r.den_ = static_cast<std::int64_t>(den);
    return r;
  }
  constexpr void normalise() {
    if (den_ < 0) {
      num_ = -num_;
      den_ = -den_;
    }
    const std::int64_t g = std::gcd(num_, den_);
    if (g > 1) {
      num_ /= g;
      den_ /= g;
    }
  }
  std::int64_t num_ = 0;
  std::int64_t den_ = 1;
};

}  // namespace ichi
