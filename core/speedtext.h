#pragma once
// The speed box's text to a pause in milliseconds. No Qt here: the fuzzer and
// the pure tests link this file alone.

#include <cstdint>
#include <string_view>

namespace ichi {

// Value of the text's leading number, read the way a classroom user types it:
// optional sign, digits, decimal point, exponent (e/E); blanks, tabs and line
// feeds anywhere are skipped. Full-width digits and signs typed with the
// Japanese IME ON ("１００") read like their ASCII forms, and U+3000 counts as a
// blank. Text with no leading number gives 0. Overflow gives +/-infinity.
// The text is UTF-8.
double leadingNumber(std::string_view utf8);

// Nearest 32-bit integer, halves to the even neighbour; values outside the
// 32-bit range are clamped to its ends (a speed of 1e20 is "as slow as it
// gets", not a crash). NaN gives 0.
std::int32_t roundHalfEvenClamped(double value);

// The whole speed read: leadingNumber, then roundHalfEvenClamped.
std::int32_t speedTextToMs(std::string_view utf8);

}  // namespace ichi
