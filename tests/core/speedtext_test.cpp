// The speed box's text to milliseconds, and the number text of shown values.

#include "core/speedtext.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include <unistd.h>

#include "core/numbertext.h"
#include "support/skip.h"

namespace {

using ichi::speedTextToMs;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct Row {
  const char* name;
  std::string text;  // UTF-8, as the box hands it over
  std::int32_t ms;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class SpeedText : public testing::TestWithParam<Row> {};

TEST_P(SpeedText, ReadsTheLeadingNumberRoundedHalfEven) {
  const Row& r = GetParam();
  EXPECT_EQ(speedTextToMs(r.text), r.ms) << r.name;
}

const Row kRows[] = {
    // Leading numeric part; whatever follows it is ignored.
    {"preset", "100", 100},
    {"blank, 50, letter", " 50a", 50},
    {"blank, 50, x", " 50x", 50},
    {"empty", "", 0},
    {"letters only", "abc", 0},
    {"letter first", "x50", 0},
    {"only blanks", "  \t\n", 0},
    {"sign alone", "-", 0},
    {"point alone", ".", 0},
    {"two signs", "+-5", 0},
    {"second point ends it", "1.5.5", 2},

    // Blanks, tabs and line feeds are skipped anywhere, even inside the number.
    {"blank between digits", " 5 0", 50},
    {"tab and line feed", "\t1\n2 3\t", 123},
    {"blank after sign", "- 7", -7},
    {"blanks around e", "2 e 2", 200},
    // A carriage return is not one of them: it ends the number.
    {"carriage return", "1\r2", 1},

    // Signs. A negative speed is a pause that ends at once.
    {"plus", "+7", 7},
    {"minus", "-5", -5},
    {"minus zero", "-0", 0},

    // Halves go to the even neighbour.
    {"2.5", "2.5", 2},
    {"3.5", "3.5", 4},
    {"1.5", "1.5", 2},
    {".5 is half of zero", ".5", 0},
    {"-2.5", "-2.5", -2},
    {"-3.5", "-3.5", -4},
    {"just over a half", "2.500001", 3},
    {"just under a half", "3.499999", 3},
    {"trailing point", "7.", 7},

    // Exponent: only when digits follow the e.
    {"1e3", "1e3", 1000},
    {"capital E, sign", "15E+1", 150},
    {"negative exponent, half", "25e-1", 2},
    {"e without digits", "1e", 1},
    {"e and sign without digits", "1e-", 1},
    {"e then letter", "3ex", 3},
    {"fraction with exponent", ".35e1", 4},

    // Not numbers: the words a double's text form uses have no leading digit.
    {"nan", "nan", 0},
    {"NaN", "NaN", 0},
    {"inf", "inf", 0},
    {"-infinity", "-infinity", 0},
    {"hex is not read", "0x10", 0},

    // Out of the 32-bit range: clamped to its ends, "as slow as it gets" or
    // an immediate return, never an overflow.
    {"1e20", "1e20", kMax},
    {"-1e20", "-1e20", kMin},
    {"40 digits", "1234567890123456789012345678901234567890", kMax},
    {"-40 digits", "-9999999999999999999999999999999999999999", kMin},
    {"beyond a double", "1e400", kMax},
    {"beyond a double, negative", "-1e400", kMin},
    {"exponent of 20 digits", "1e99999999999999999999", kMax},
    {"zero to a huge power", "0e99999999999999999999", 0},
    {"40 zeros then 5", "0.00000000000000000000000000000000000000005", 0},
    {"tiny", "1e-400", 0},
    {"tiny exponent of 20 digits", "9e-99999999999999999999", 0},
    {"big mantissa, small exponent", "123456789012345678901234567890e-28", 12},

    // The ends of the range.
    {"max", "2147483647", kMax},
    {"max + half", "2147483647.5", kMax},
    {"max + 1", "2147483648", kMax},
    {"max - half goes even", "2147483646.5", 2147483646},
    {"min", "-2147483648", kMin},
    {"min - half", "-2147483648.5", kMin},
    {"min + half goes even", "-2147483647.5", kMin},
    {"min - 1", "-2147483649", kMin},

    // Typed with the Japanese IME on: full-width digits, signs, point and e
    // read like ASCII, and the ideographic space U+3000 is a blank.
    {"full-width 100", "１００", 100},
    {"ideographic space, 50", "\xE3\x80\x80" "50", 50},
    {"ideographic space inside", "１\xE3\x80\x80" "０", 10},
    {"full-width minus", "－５", -5},
    {"full-width point", "２．５", 2},
    {"full-width exponent", "１ｅ３", 1000},
    {"mixed widths", "1０0", 100},
    {"full-width letter ends it", "５０ｍｓ", 50},
    {"kanji ends it", "50秒", 50},
    {"kanji first", "約50", 0},
    {"ideographic blank only", "\xE3\x80\x80", 0},

    // Broken UTF-8 (pasted bytes): a bad byte ends the number like a letter.
    {"bad byte inside", "5\xFF" "0", 5},
    {"bad byte first", "\xFF" "50", 0},
    {"cut-off sequence at the end", "5\xEF\xBC", 5},
    {"cut-off ideographic space", "\xE3\x80" "5", 0},
    {"lone continuation byte", "\x80" "5", 0},
    {"4-byte character", "7\xF0\x9F\x98\x80" "7", 7},
    {"NUL ends it", std::string("4\0" "2", 3), 4},
    {"control characters", "\x01\x7f" "7", 0},
    {"emoji then digits", "\xF0\x9F\x98\x80 5", 0},

    // A shown value typed back into the box.
    {"number text of 0", " 0", 0},
    {"number text of 4000", " 4000", 4000},

    // A pasted wall of text must not hang the window or overflow anything.
    {"a million digits", std::string(1'000'000, '9'), kMax},
    {"a million zeros, then 7", std::string(1'000'000, '0') + "7", 7},
    {"a million blanks, then 7", std::string(1'000'000, ' ') + "7", 7},
    {"0. and a million zeros, then 7", "0." + std::string(1'000'000, '0') + "7", 0},
    {"30 000 letters", std::string(30'000, 'z'), 0},
};

INSTANTIATE_TEST_SUITE_P(Texts, SpeedText, testing::ValuesIn(kRows), [](const testing::TestParamInfo<Row>& i) {
  std::string n;
  for (const char* c = i.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return n + "_" + std::to_string(i.index);
});

TEST(SpeedText, AMillionIdeographicSpacesThen12) {
  std::string s;
  for (int i = 0; i < 1'000'000; ++i) s += "\xE3\x80\x80";
  EXPECT_EQ(speedTextToMs(s + "12"), 12);
}

// The desktop toolkit hands the user's locale to the C library; where the
// decimal sign is a comma (German here: the system's, which tools/deps.sh
// generates, or else one built for the test with localedef), the box's text
// still reads with a point.
TEST(SpeedText, TheSameUnderADecimalCommaLocale) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ichi-locale-" + std::to_string(::getpid()));
  const auto cleanUp = [&] {
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
  };
  bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  if (!comma) {
    std::filesystem::create_directories(dir);
    const std::string build = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    const bool built = std::system(build.c_str()) == 0;
    ::setenv("LOCPATH", dir.c_str(), 1);
    comma = built && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  }
  if (!comma) {
    cleanUp();
    ICHI_GTEST_SKIP("no de_DE.UTF-8 locale, and none could be built (localedef, Debian package locales)");
  }
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  struct {
    const char* text;
    std::int32_t ms;
  } const rows[] = {
      {"3.5", 4}, {"2.5", 2}, {"1.5", 2}, {"12.75", 13}, {".6", 1}, {"2.5e1", 25}, {"３．５", 4}, {"3,5", 3}, {"100", 100},
  };
  for (const auto& r : rows) EXPECT_EQ(speedTextToMs(r.text), r.ms) << r.text;
  EXPECT_EQ(ichi::leadingNumber("3.25"), 3.25);
  std::setlocale(LC_NUMERIC, "C");
  cleanUp();
}

// The leading number itself, where the rounding would hide a wrong reading.
TEST(LeadingNumber, ReadsTheValueBeforeRounding) {
  EXPECT_EQ(ichi::leadingNumber(" 50a"), 50.0);
  EXPECT_EQ(ichi::leadingNumber("2.5"), 2.5);
  EXPECT_EQ(ichi::leadingNumber("－２．５ｅ１"), -25.0);
  EXPECT_EQ(ichi::leadingNumber("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ichi::leadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(ichi::leadingNumber("1e-400"), 0.0);
  // Below the normal range a double still holds these, as the compiler reads them.
  EXPECT_EQ(ichi::leadingNumber("11e-324"), 11e-324);
  EXPECT_EQ(ichi::leadingNumber("5e-320"), 5e-320);
  EXPECT_EQ(ichi::leadingNumber("-3e-310"), -3e-310);
}

// Values no text can produce, for the rounding on its own.
TEST(RoundHalfEvenClamped, Doubles) {
  struct {
    double value;
    std::int32_t ms;
  } const rows[] = {
      {std::nan(""), 0},
      {std::numeric_limits<double>::infinity(), kMax},
      {-std::numeric_limits<double>::infinity(), kMin},
      {0.5, 0},
      {-0.5, 0},
      {4.5, 4},
      {5.5, 6},
      {std::nextafter(0.5, 0.0), 0},
      {std::nextafter(0.5, 1.0), 1},
  };
  for (const auto& r : rows) EXPECT_EQ(ichi::roundHalfEvenClamped(r.value), r.ms) << r.value;
}

TEST(NumberText, OneBlankBeforeNonNegative) {
  EXPECT_EQ(ichi::numberText(0), " 0");
  EXPECT_EQ(ichi::numberText(80), " 80");
  EXPECT_EQ(ichi::numberText(4000), " 4000");
  EXPECT_EQ(ichi::numberText(-5), "-5");
  EXPECT_EQ(ichi::numberText(-4000), "-4000");
}

}  // namespace
