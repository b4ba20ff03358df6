#include "core/scale.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/exact.h"

namespace ichi {
namespace {

constexpr int kWidth = Scale::kRight - Scale::kLeft, kHeight = Scale::kBottom - Scale::kTop;

// To a thousandth of a pixel.
Rational thousandths(double v) { return Rational(static_cast<std::int64_t>(std::llround(v * 1000)), 1000); }

std::int64_t nearestWhole(Rational r) { return (r + Rational(1, 2)).floor(); }

}  // namespace

std::int64_t roundStep(Rational extent, int maxIntervals) {
  for (std::int64_t power = 1;; power *= 10)
    for (const std::int64_t f : {1, 2, 5})
      if (extent <= Rational(f * power * maxIntervals)) return f * power;
}

Scale::Scale(Rational road, Rational span)
    : road_(road),
      span_(span),
      minuteStep_(roundStep(span, 8)),
      metreStep_(roundStep(road, 5)),
      metreSnap_(roundStep(road / kHeight, 1)),
      columns_(static_cast<int>((span / minuteStep_).floor())),
      rows_(static_cast<int>((road / metreStep_).floor())) {}

Rational Scale::xExact(Rational minute) const { return Rational(kLeft) + Rational(kWidth) * minute / span_; }
Rational Scale::yExact(Rational metres) const { return Rational(kBottom) - Rational(kHeight) * metres / road_; }

namespace {

using Wide = __int128;

// base + k * (a/b) / (p/q), to the nearest double: one division of whole
// numbers that doubles hold exactly is rounded once, as the fraction's own
// value would be. Fractions too fine for that take the checked way.
double along(int base, int k, Rational v, Rational extent) {
  const Wide b = v.den(), p = extent.num();
  const Wide n = Wide(base) * b * p + Wide(k) * v.num() * extent.den(), d = b * p;
  constexpr Wide kExact = Wide(1) << 53;
  if (n > -kExact && n < kExact && d > 0 && d < kExact) return static_cast<double>(n) / static_cast<double>(d);
  const std::optional<Rational> r = (Exact(base) + Exact(k) * v / extent).rational();
  return r ? r->toDouble() : base + k * v.toDouble() / extent.toDouble();
}

}  // namespace

// Exactly, when the fractions fit on the way; a crossing of two fine
// timetables may not, and is placed to a double's precision instead.
double Scale::x(Rational minute) const { return along(kLeft, kWidth, minute, span_); }
double Scale::y(Rational metres) const { return along(kBottom, -kHeight, metres, road_); }
double Scale::top(Rational metres) const { return along(kMarkerStation, -(kMarkerStation - kMarkerPark), metres, road_); }

Rational Scale::minuteAt(double px) const {
  const Rational m = (thousandths(px) - kLeft) * span_ / kWidth;
  const Rational whole = nearestWhole(m);
  return x(whole) == px ? whole : m;
}

Rational Scale::metresAt(double px) const {
  const Rational d = (Rational(kBottom) - thousandths(px)) * road_ / kHeight;
  const Rational whole = nearestWhole(d);
  return y(whole) == px ? whole : d;
}

Rational Scale::snapMinute(double px) const {
  const Rational m = nearestWhole((thousandths(px) - kLeft) * span_ / kWidth);
  return std::clamp(m, Rational(0), span_);
}

Rational Scale::snapMetres(double px) const {
  const Rational d = (Rational(kBottom) - thousandths(px)) * road_ / kHeight;
  return std::clamp(Rational(nearestWhole(d / metreSnap_) * metreSnap_), Rational(0), road_);
}

std::vector<Rational> Scale::fineMinutes() const {
  std::vector<Rational> out;
  for (Rational m = Rational(minuteStep_, 2); m < span_; m = m + minuteStep_) out.push_back(m);
  return out;
}

std::vector<Rational> Scale::fineMetres() const {
  std::vector<Rational> out;
  for (Rational d = Rational(metreStep_, 2); d < road_; d = d + metreStep_) out.push_back(d);
  return out;
}

}  // namespace ichi
