// libFuzzer target for the speed text: whatever is typed or pasted into the
// speed box, the conversion must not crash and must keep these properties.
//  - The pause is the leading number rounded half to even, clamped to the
//    32-bit range (checked against the C library's own rounding).
//  - A plain integer of up to 9 digits gives exactly its value.
//  - A plain decimal number reads as the C library's strtod reads it.
//  - Blanks, tabs and line feeds anywhere change nothing.
//  - The same text typed with the Japanese IME on (full-width forms, U+3000
//    for the blank) reads the same.

#include <cerrno>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/speedtext.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view input, double a, double b) {
  std::fprintf(stderr, "speed text property broken: %s\n  input (%zu bytes): '%.*s'\n  got %.17g, expected %.17g\n",
               what, input.size(), static_cast<int>(std::min<std::size_t>(input.size(), 200)), input.data(), a, b);
  std::abort();
}

bool same(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

std::int32_t referenceRound(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  std::fesetround(FE_TONEAREST);  // ties to even
  return static_cast<std::int32_t>(std::nearbyint(v));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [+-]digits, 1 to 9 digits: its exact value.
bool plainInteger(std::string_view s, long long* value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t digits = s.size() - i;
  if (digits < 1 || digits > 9) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!isDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
  }
  *value = negative ? -v : v;
  return true;
}

// [+-](digits[.digits*] | .digits)([eE][+-]digits)?, nothing else.
bool plainDecimal(std::string_view s) {
  std::size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t intDigits = 0, fracDigits = 0;
  while (i < n && isDigit(s[i])) ++i, ++intDigits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && isDigit(s[i])) ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < n && isDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == n;
}

bool ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return false;
  return true;
}

std::string withoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n') out += c;
  return out;
}

// Printable ASCII to its full-width form, the blank to U+3000.
std::string fullWidth(std::string_view s) {
  std::string out;
  for (char c : s) {
    const unsigned cp = c == ' ' ? 0x3000u : (c >= 0x21 && c <= 0x7E) ? 0xFF01u + (c - 0x21) : 0u;
    if (cp == 0) {
      out += c;
      continue;
    }
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  const double v = ichi::leadingNumber(s);
  const std::int32_t ms = ichi::speedTextToMs(s);

  if (std::isnan(v)) fail("the leading number is NaN", s, v, 0);
  if (ms != referenceRound(v)) fail("not the half-even rounding of the leading number", s, ms, referenceRound(v));
  if (std::fabs(v) < 2147483647.0 && std::fabs(ms - v) > 0.5) fail("rounded too far", s, ms, v);

  long long exact = 0;
  if (plainInteger(s, &exact) && ms != exact) fail("a plain integer not converted exactly", s, ms, double(exact));

  if (plainDecimal(s) && s.size() < 400) {
    const std::string text(s);
    errno = 0;
    const double expected = std::strtod(text.c_str(), nullptr);
    if (!same(v, expected)) fail("a plain decimal read unlike strtod", s, v, expected);
  }

  if (ascii(s)) {
    if (!same(ichi::leadingNumber(withoutBlanks(s)), v))
      fail("blanks changed the value", s, v, ichi::leadingNumber(withoutBlanks(s)));
    if (!same(ichi::leadingNumber(fullWidth(s)), v))
      fail("the full-width form reads differently", s, ichi::leadingNumber(fullWidth(s)), v);
  }
  return 0;
}
