// The window's Japanese font: the family list names installed faces only, in
// order of preference, and every size the window uses resolves to the most
// wanted face installed here, with both Japanese and Latin glyphs, at
// round(pt * 4/3) pixels.

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

#include "app/fonts.h"
#include "support/skip.h"
#include "support/testmain.h"

namespace {

// The faces the window was drawn for, most wanted first: the classroom's own,
// then the Linux Gothics closest to it in width.
const QStringList kWanted = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                             QStringLiteral("IPAPGothic"),     QStringLiteral("IPAexGothic"),
                             QStringLiteral("VL PGothic"),     QStringLiteral("TakaoPGothic"),
                             QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Source Han Sans JP")};

// Asked of the font database name by name.
QStringList wantedAndInstalled() {
  QStringList out;
  for (const QString& f : kWanted)
    if (QFontDatabase::hasFamily(f)) out << f;
  return out;
}

}  // namespace

class TestFonts : public QObject {
  Q_OBJECT
 private slots:
  void familiesAreInstalled();
  void sizesResolveToTheFirstFace_data();
  void sizesResolveToTheFirstFace();
};

void TestFonts::familiesAreInstalled() {
  const QStringList families = ichi::japaneseFamilies();
  QVERIFY(!families.isEmpty());
  for (const QString& f : families) QVERIFY2(QFontDatabase::hasFamily(f), qPrintable(f));
  // The most wanted face installed comes first; wanted faces after it keep
  // their order.
  const QStringList wanted = wantedAndInstalled();
  if (wanted.isEmpty()) ICHI_QSKIP("none of the wanted faces is installed (Debian package fonts-ipafont-gothic)");
  QCOMPARE(families.first(), wanted.first());
  QStringList inOrder;
  for (const QString& f : families)
    if (wanted.contains(f)) inOrder << f;
  for (int i = 1; i < inOrder.size(); ++i)
    QVERIFY2(wanted.indexOf(inOrder[i - 1]) < wanted.indexOf(inOrder[i]), qPrintable(inOrder.join(u',')));
}

void TestFonts::sizesResolveToTheFirstFace_data() {
  QTest::addColumn<double>("points");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<int>("pixels");
  QTest::newRow("9") << 9.0 << false << 12;
  QTest::newRow("9.75") << 9.75 << false << 13;
  QTest::newRow("12 bold") << 12.0 << true << 16;
  QTest::newRow("14.25") << 14.25 << false << 19;
  QTest::newRow("15.75 bold") << 15.75 << true << 21;
  QTest::newRow("20.25 bold") << 20.25 << true << 27;
  QTest::newRow("23") << 23.0 << false << 31;
}

void TestFonts::sizesResolveToTheFirstFace() {
  QFETCH(double, points);
  QFETCH(bool, bold);
  QFETCH(int, pixels);
  const QFont font = ichi::japaneseFont(points, bold);
  const QFontInfo info(font);
  const QStringList wanted = wantedAndInstalled();
  if (wanted.isEmpty()) ICHI_QSKIP("none of the wanted faces is installed (Debian package fonts-ipafont-gothic)");
  QCOMPARE(info.family(), wanted.first());
  QCOMPARE(info.pixelSize(), pixels);
  QCOMPARE(info.bold(), bold);
  const QFontMetrics m(font);
  for (char32_t c : {U'あ', U'Ａ', U'駅', U'0', U'm'}) QVERIFY2(m.inFontUcs4(c), qPrintable(QString::number(c, 16)));
}

ICHI_TEST_MAIN(TestFonts)
#include "tst_fonts.moc"
