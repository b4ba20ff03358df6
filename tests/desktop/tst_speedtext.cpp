// The speed box's text to milliseconds, and the number text of shown values.

#include <QTest>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/numbertext.h"
#include "engine/speedtext.h"
#include "support/testmain.h"

using ichi::speedTextToMs;

namespace {
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
}  // namespace

class TstSpeedText : public QObject {
  Q_OBJECT
 private slots:
  void speedToMs_data();
  void speedToMs();
  void longTextsStayFast_data();
  void longTextsStayFast();
  void roundsDoubles_data();
  void roundsDoubles();
  void numberText_data();
  void numberText();
};

void TstSpeedText::speedToMs_data() {
  QTest::addColumn<QByteArray>("text");  // UTF-8, as the box hands it over
  QTest::addColumn<int>("ms");

  // Leading numeric part; whatever follows it is ignored.
  QTest::newRow("preset") << QByteArray("100") << 100;
  QTest::newRow("blank, 50, letter") << QByteArray(" 50x") << 50;
  QTest::newRow("empty") << QByteArray("") << 0;
  QTest::newRow("letters only") << QByteArray("abc") << 0;
  QTest::newRow("letter first") << QByteArray("x50") << 0;
  QTest::newRow("only blanks") << QByteArray("  \t\n") << 0;
  QTest::newRow("sign alone") << QByteArray("-") << 0;
  QTest::newRow("point alone") << QByteArray(".") << 0;
  QTest::newRow("two signs") << QByteArray("+-5") << 0;
  QTest::newRow("second point ends it") << QByteArray("1.5.5") << 2;

  // Blanks, tabs and line feeds are skipped anywhere, even inside the number.
  QTest::newRow("blank between digits") << QByteArray(" 5 0") << 50;
  QTest::newRow("tab and line feed") << QByteArray("\t1\n2 3\t") << 123;
  QTest::newRow("blank after sign") << QByteArray("- 7") << -7;
  QTest::newRow("blanks around e") << QByteArray("2 e 2") << 200;
  // A carriage return is not one of them: it ends the number.
  QTest::newRow("carriage return") << QByteArray("1\r2") << 1;

  // Signs. A negative speed is a pause that ends at once.
  QTest::newRow("plus") << QByteArray("+7") << 7;
  QTest::newRow("minus") << QByteArray("-5") << -5;
  QTest::newRow("minus zero") << QByteArray("-0") << 0;

  // Halves go to the even neighbour.
  QTest::newRow("2.5") << QByteArray("2.5") << 2;
  QTest::newRow("3.5") << QByteArray("3.5") << 4;
  QTest::newRow("1.5") << QByteArray("1.5") << 2;
  QTest::newRow(".5 is half of zero") << QByteArray(".5") << 0;
  QTest::newRow("-2.5") << QByteArray("-2.5") << -2;
  QTest::newRow("-3.5") << QByteArray("-3.5") << -4;
  QTest::newRow("just over a half") << QByteArray("2.500001") << 3;
  QTest::newRow("just under a half") << QByteArray("3.499999") << 3;
  QTest::newRow("trailing point") << QByteArray("7.") << 7;

  // Exponent: only when digits follow the e.
  QTest::newRow("1e3") << QByteArray("1e3") << 1000;
  QTest::newRow("capital E, sign") << QByteArray("15E+1") << 150;
  QTest::newRow("negative exponent, half") << QByteArray("25e-1") << 2;
  QTest::newRow("e without digits") << QByteArray("1e") << 1;
  QTest::newRow("e and sign without digits") << QByteArray("1e-") << 1;
  QTest::newRow("e then letter") << QByteArray("3ex") << 3;
  QTest::newRow("fraction with exponent") << QByteArray(".35e1") << 4;

  // Not numbers: the words a double's text form uses have no leading digit.
  QTest::newRow("nan") << QByteArray("nan") << 0;
  QTest::newRow("NaN") << QByteArray("NaN") << 0;
  QTest::newRow("inf") << QByteArray("inf") << 0;
  QTest::newRow("-infinity") << QByteArray("-infinity") << 0;
  QTest::newRow("hex is not read") << QByteArray("0x10") << 0;

  // Out of the 32-bit range: clamped to its ends, "as slow as it gets" or an
  // immediate return, never an overflow.
  QTest::newRow("1e20") << QByteArray("1e20") << kMax;
  QTest::newRow("-1e20") << QByteArray("-1e20") << kMin;
  QTest::newRow("40 digits") << QByteArray("1234567890123456789012345678901234567890") << kMax;
  QTest::newRow("-40 digits") << QByteArray("-9999999999999999999999999999999999999999") << kMin;
  QTest::newRow("beyond a double") << QByteArray("1e400") << kMax;
  QTest::newRow("beyond a double, negative") << QByteArray("-1e400") << kMin;
  QTest::newRow("exponent of 20 digits") << QByteArray("1e99999999999999999999") << kMax;
  QTest::newRow("zero to a huge power") << QByteArray("0e99999999999999999999") << 0;
  QTest::newRow("40 zeros then 5") << QByteArray("0.00000000000000000000000000000000000000005") << 0;
  QTest::newRow("tiny") << QByteArray("1e-400") << 0;
  QTest::newRow("tiny exponent of 20 digits") << QByteArray("9e-99999999999999999999") << 0;
  QTest::newRow("big mantissa, small exponent") << QByteArray("123456789012345678901234567890e-28") << 12;

  // The ends of the range.
  QTest::newRow("max") << QByteArray("2147483647") << kMax;
  QTest::newRow("max + half") << QByteArray("2147483647.5") << kMax;
  QTest::newRow("max + 1") << QByteArray("2147483648") << kMax;
  QTest::newRow("max - half goes even") << QByteArray("2147483646.5") << 2147483646;
  QTest::newRow("min") << QByteArray("-2147483648") << kMin;
  QTest::newRow("min - half") << QByteArray("-2147483648.5") << kMin;
  QTest::newRow("min + half goes even") << QByteArray("-2147483647.5") << kMin;
  QTest::newRow("min - 1") << QByteArray("-2147483649") << kMin;

  // Typed with the Japanese IME on: full-width digits, signs, point and e
  // read like ASCII, and the ideographic space U+3000 is a blank.
  QTest::newRow("full-width 100") << QByteArray("１００") << 100;
  QTest::newRow("ideographic space, 50") << QByteArray("\xE3\x80\x80" "50") << 50;
  QTest::newRow("ideographic space inside") << QByteArray("１\xE3\x80\x80" "０") << 10;
  QTest::newRow("full-width minus") << QByteArray("－５") << -5;
  QTest::newRow("full-width point") << QByteArray("２．５") << 2;
  QTest::newRow("full-width exponent") << QByteArray("１ｅ３") << 1000;
  QTest::newRow("mixed widths") << QByteArray("1０0") << 100;
  QTest::newRow("full-width letter ends it") << QByteArray("５０ｍｓ") << 50;
  QTest::newRow("kanji ends it") << QByteArray("50秒") << 50;
  QTest::newRow("kanji first") << QByteArray("約50") << 0;

  // Broken UTF-8 (pasted bytes): a bad byte ends the number like a letter.
  QTest::newRow("bad byte inside") << QByteArray("5\xFF" "0") << 5;
  QTest::newRow("bad byte first") << QByteArray("\xFF" "50") << 0;
  QTest::newRow("cut-off sequence at the end") << QByteArray("5\xEF\xBC") << 5;
  QTest::newRow("cut-off ideographic space") << QByteArray("\xE3\x80" "5") << 0;
  QTest::newRow("lone continuation byte") << QByteArray("\x80" "5") << 0;
  QTest::newRow("4-byte character") << QByteArray("7\xF0\x9F\x98\x80" "7") << 7;
  QTest::newRow("NUL ends it") << QByteArray("4\0" "2", 3) << 4;

  // A shown value typed back into the box.
  QTest::newRow("number text of 0") << QByteArray(" 0") << 0;
  QTest::newRow("number text of 4000") << QByteArray(" 4000") << 4000;
  QTest::newRow("number text of -5") << QByteArray("-5") << -5;
}

void TstSpeedText::speedToMs() {
  QFETCH(QByteArray, text);
  QFETCH(int, ms);
  QCOMPARE(speedTextToMs(std::string_view(text.constData(), text.size())), ms);
}

// A pasted wall of text must not hang the window: the conversion is linear.
void TstSpeedText::longTextsStayFast_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("ms");
  QTest::newRow("a million digits") << QByteArray(1'000'000, '9') << kMax;
  QTest::newRow("a million zeros, then 7") << QByteArray(1'000'000, '0') + "7" << 7;
  QTest::newRow("a million blanks, then 7") << QByteArray(1'000'000, ' ') + "7" << 7;
  QTest::newRow("0. and a million zeros, then 7")
      << QByteArray("0.") + QByteArray(1'000'000, '0') + "7" << 0;
  QTest::newRow("a million ideographic spaces")
      << QByteArray("\xE3\x80\x80").repeated(1'000'000) + "12" << 12;
}

void TstSpeedText::longTextsStayFast() {
  QFETCH(QByteArray, text);
  QFETCH(int, ms);
  QCOMPARE(speedTextToMs(std::string_view(text.constData(), text.size())), ms);
}

// Values no text can produce, for the rounding on its own.
void TstSpeedText::roundsDoubles_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("ms");
  QTest::newRow("nan") << std::nan("") << 0;
  QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << kMax;
  QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << kMin;
  QTest::newRow("0.5") << 0.5 << 0;
  QTest::newRow("-0.5") << -0.5 << 0;
  QTest::newRow("4.5") << 4.5 << 4;
  QTest::newRow("5.5") << 5.5 << 6;
  QTest::newRow("largest below a half") << std::nextafter(0.5, 0.0) << 0;
  QTest::newRow("smallest above a half") << std::nextafter(0.5, 1.0) << 1;
}

void TstSpeedText::roundsDoubles() {
  QFETCH(double, value);
  QFETCH(int, ms);
  QCOMPARE(ichi::roundHalfEvenClamped(value), ms);
}

void TstSpeedText::numberText_data() {
  QTest::addColumn<qlonglong>("n");
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("0") << 0LL << QByteArray(" 0");
  QTest::newRow("80") << 80LL << QByteArray(" 80");
  QTest::newRow("4000") << 4000LL << QByteArray(" 4000");
  QTest::newRow("-5") << -5LL << QByteArray("-5");
  QTest::newRow("-4000") << -4000LL << QByteArray("-4000");
}

void TstSpeedText::numberText() {
  QFETCH(qlonglong, n);
  QFETCH(QByteArray, text);
  QCOMPARE(QByteArray::fromStdString(ichi::numberText(n)), text);
}

ICHI_TEST_MAIN(TstSpeedText)
#include "tst_speedtext.moc"
