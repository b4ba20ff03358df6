#include "core/amounttext.h"

#include "core/answers.h"

namespace ichi {
namespace {

// |r| to the nearest tenth, halves away from zero, as "14.3".
std::string tenths(Rational r) {
  const Rational size = r < 0 ? -r : r;
  const std::int64_t t = (size * 10 + Rational(1, 2)).floor();
  std::string s = std::to_string(t / 10) + "." + std::to_string(t % 10);
  return r < 0 ? "−" + s : s;
}

}  // namespace

std::string amountText(Rational value, std::string_view unit) {
  std::string s = answers::numberText(value) + " ";
  s += unit;
  if (value.isWhole()) return s;
  // Halves, fifths and tenths are exact at a tenth.
  const bool exact = 10 % value.den() == 0;
  s += exact ? "（" : "（約 ";
  s += tenths(value) + " ";
  s += unit;
  return s + "）";
}

std::string placeText(Rational minute, Rational metres) { return amountText(minute, "分") + "・" + amountText(metres, "m"); }

}  // namespace ichi
