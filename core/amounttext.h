#pragma once
// A minute or a distance as the answers and the comparisons write it: a
// whole number as it is, a fraction exactly with its value to a tenth
// beside it, so that a class can both check the sum and read it off the
// graph: 「30 分」, 「100/7 分（約 14.3 分）」, 「1/2 分（0.5 分）」.

#include <string>
#include <string_view>

#include "core/rational.h"

namespace ichi {

// The value and its unit: 「2500 m」, 「−50 m」 (U+2212), 「100/7 分（約 14.3 分）」.
std::string amountText(Rational value, std::string_view unit);
// A place on the graph: 「30 分・2500 m」.
std::string placeText(Rational minute, Rational metres);

}  // namespace ichi
