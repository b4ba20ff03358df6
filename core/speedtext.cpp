#include "core/speedtext.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace ichi {
namespace {

// Reads UTF-8 one code point at a time and folds the characters a Japanese
// keyboard produces into the ASCII ones the number grammar knows.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  // Next character after skipping blanks; 0 at the end or at a character the
  // grammar does not know (which ends the number just as the end does).
  char peek() {
    skipBlanks();
    return decode(pos_, nullptr);
  }
  void next() {
    skipBlanks();
    std::size_t len = 0;
    decode(pos_, &len);
    pos_ += len;
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

  void skipBlanks() {
    for (;;) {
      std::size_t len = 0;
      const char c = decode(pos_, &len);
      if (len == 0 || !isBlank(c)) return;
      pos_ += len;
    }
  }

  // Returns the ASCII meaning of the code point at `at` (0 if none) and its
  // length in bytes (0 at the end of the text).
  char decode(std::size_t at, std::size_t* len) const {
    auto setLen = [&](std::size_t n) {
      if (len) *len = n;
    };
    if (at >= s_.size()) {
      setLen(0);
      return 0;
    }
    const auto b0 = static_cast<unsigned char>(s_[at]);
    if (b0 < 0x80) {
      setLen(1);
      return static_cast<char>(b0);
    }
    if (at + 2 < s_.size()) {
      const auto b1 = static_cast<unsigned char>(s_[at + 1]);
      const auto b2 = static_cast<unsigned char>(s_[at + 2]);
      if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 && (b0 & 0xF0) == 0xE0) {
        const unsigned cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
        setLen(3);
        if (cp == 0x3000) return ' ';  // ideographic space
        if (cp >= 0xFF01 && cp <= 0xFF5E) return static_cast<char>(cp - 0xFF01 + 0x21);
        return 0;
      }
    }
    setLen(1);  // any other byte ends the number
    return 0;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double leadingNumber(std::string_view utf8) {
  Reader in(utf8);
  std::string mantissa;  // digits and at most one '.'
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.next();
  }
  bool anyDigit = false;
  // Decimal magnitude of the first significant digit (1 for "5", 3 for "500",
  // -1 for "0.05"), used only to tell overflow from underflow.
  long long magnitude = 0;
  bool seenNonZero = false;
  while (isDigit(in.peek())) {
    const char c = in.peek();
    seenNonZero = seenNonZero || c != '0';
    if (seenNonZero) ++magnitude;
    mantissa += c;
    anyDigit = true;
    in.next();
  }
  if (in.peek() == '.') {
    mantissa += '.';
    in.next();
    while (isDigit(in.peek())) {
      const char c = in.peek();
      if (!seenNonZero && c == '0') --magnitude;
      seenNonZero = seenNonZero || c != '0';
      mantissa += c;
      anyDigit = true;
      in.next();
    }
  }
  if (!anyDigit) return 0.0;

  // Exponent: taken only when at least one digit follows "e" or "e-".
  long long exponent = 0;
  if (in.peek() == 'e' || in.peek() == 'E') {
    in.next();
    bool expNegative = false;
    if (in.peek() == '+' || in.peek() == '-') {
      expNegative = in.peek() == '-';
      in.next();
    }
    while (isDigit(in.peek())) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (in.peek() - '0');
      in.next();
    }
    if (expNegative) exponent = -exponent;
  }

  std::string text = mantissa;
  if (text.front() == '.') text.insert(text.begin(), '0');
  if (exponent != 0) text += 'e' + std::to_string(exponent);

  // strtod reads the decimal point of the C library's locale, which a
  // desktop toolkit sets from the user's; spell the point its way.
  // (std::from_chars for doubles is missing from some standard libraries.)
  const char* point = std::localeconv()->decimal_point;
  if (point && std::string_view(point) != ".") {
    const auto dot = text.find('.');
    if (dot != std::string::npos) text.replace(dot, 1, point);
  }
  errno = 0;
  double value = std::strtod(text.c_str(), nullptr);
  // strtod reports ERANGE also for a result below the normal range that it
  // still holds exactly enough (11e-324); keep that, and decide only a
  // result that came out as 0 or infinity.
  if (errno == ERANGE && (value == 0.0 || std::isinf(value))) {
    // Too large or too small for a double: decide by the decimal magnitude.
    const bool huge = seenNonZero && magnitude + exponent > 0;
    value = huge ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

std::int32_t roundHalfEvenClamped(double value) {
  if (std::isnan(value)) return 0;
  const double lo = std::numeric_limits<std::int32_t>::min();
  const double hi = std::numeric_limits<std::int32_t>::max();
  if (value <= lo) return std::numeric_limits<std::int32_t>::min();
  if (value >= hi) return std::numeric_limits<std::int32_t>::max();
  const double down = std::floor(value);
  const double frac = value - down;  // exact for doubles in this range
  double rounded = down;
  if (frac > 0.5 || (frac == 0.5 && std::fmod(down, 2.0) != 0.0)) rounded = down + 1.0;
  if (rounded >= hi) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

std::int32_t speedTextToMs(std::string_view utf8) { return roundHalfEvenClamped(leadingNumber(utf8)); }

}  // namespace ichi
