// The shared table of what a pupil sees, on the desktop window: for every
// view, the scenario is run with the listed boxes ticked until the given
// minute (paused there, after its drawing) or to its end, and the window as
// shown on the screen must have the listed colour at each point and in each
// area. The web
// page's tests read the same table.

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <memory>

#include "support/drive.h"
#include "support/onscreen.h"
#include "support/testmain.h"

using namespace ichi;

namespace {

// Each channel is compared on its own and the limit is inclusive: with tolerance 4, a red of 0xCC
// matches 0xC8 to 0xD0. Tolerance 0 asks for the exact colour. Alpha is ignored.
bool near(const QColor& seen, const QColor& target, int tolerance) {
  return std::abs(seen.red() - target.red()) <= tolerance && std::abs(seen.green() - target.green()) <= tolerance &&
         std::abs(seen.blue() - target.blue()) <= tolerance;
}

// A file that can't be opened, isn't JSON or has no "views" array gives an empty array, which
// view_data() turns into a failure.
QJsonArray views() {
  QFile file(QStringLiteral(ICHI_PUPIL_VIEW));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("views")).toArray();
}

}  // namespace

class TestPupilView : public QObject {
  Q_OBJECT
 private slots:
  void view_data() {
    QTest::addColumn<QJsonObject>("view");
    const QJsonArray all = views();
    QVERIFY2(!all.isEmpty(), "no views in " ICHI_PUPIL_VIEW);
    for (const QJsonValue& v : all) QTest::newRow(qPrintable(v[QStringLiteral("name")].toString())) << v.toObject();
  }

  void view() {
    QFETCH(QJsonObject, view);
    // The window is built anew for each row, so ticks and runs don't carry over from one view to
    // the next.
    Form1 f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // A view without "boxes" gives an empty array and ticks nothing. A name with no matching check
    // box fails the row.
    for (const QJsonValue& box : view[QStringLiteral("boxes")].toArray()) {
      auto* c = f.findChild<QCheckBox*>(box.toString());
      QVERIFY2(c, qPrintable(box.toString()));
      c->setChecked(true);
    }
    test::Driver d(f);
    d.setAutoNext(true);
    const QString scenario = view[QStringLiteral("scenario")].toString();
    if (!scenario.isEmpty()) {
      auto* b = f.findChild<QAbstractButton*>(scenario);
      QVERIFY2(b, qPrintable(scenario));
      // A number means a minute to stop at; a missing or non-numeric "until" means run to the end.
      // It must be a whole number, as toInt() turns 20.5 into 0.
      const QJsonValue until = view[QStringLiteral("until")];
      if (until.isDouble()) {
        QVERIFY2(d.click(b, d.pausedAt(until.toInt())), "the run never showed that minute");
      } else {
        d.click(b);
        QCOMPARE(f.program().depth(), std::size_t(0));  // ran to its end
      }
    }

    const QImage screen = test::onScreen(f);
    const QJsonArray points = view[QStringLiteral("points")].toArray();
    QVERIFY(!points.isEmpty());
    // Wrong colours are gathered so that one run reports them all; a malformed table entry ends
    // the row at once.
    QStringList wrong;
    for (const QJsonValue& p : points) {
      const QPoint at(p[QStringLiteral("x")].toInt(), p[QStringLiteral("y")].toInt());
      const QString want = p[QStringLiteral("rgb")].toString();
      const int tolerance = p[QStringLiteral("tolerance")].toInt(0);
      const QColor target = want == QLatin1String("ink") ? QColor(Qt::black) : QColor(want);
      QVERIFY2(target.isValid(), qPrintable(want));
      const QColor seen = screen.pixelColor(at);
      if (!near(seen, target, tolerance))
        wrong << QStringLiteral("%1 at (%2, %3): %4, not %5")
                     .arg(p[QStringLiteral("what")].toString())
                     .arg(at.x())
                     .arg(at.y())
                     .arg(seen.name().toUpper(), want);
    }
    // Areas: some pixel of the colour (a label's text, an axis number), or
    // every pixel of it (paper clear of any line).
    for (const QJsonValue& a : view[QStringLiteral("areas")].toArray()) {
      const QRect r(a[QStringLiteral("x")].toInt(), a[QStringLiteral("y")].toInt(), a[QStringLiteral("w")].toInt(),
                    a[QStringLiteral("h")].toInt());
      // An empty area must be refused: with w 0, an "every" check would compare 0 matches with 0
      // pixels and pass.
      QVERIFY2(!r.isEmpty() && screen.rect().contains(r), qPrintable(a[QStringLiteral("what")].toString()));
      // If an area has both keys, "every" wins over "some".
      const bool every = a[QStringLiteral("every")].isString();
      const QString want = a[every ? QStringLiteral("every") : QStringLiteral("some")].toString();
      const QColor target = want == QLatin1String("ink") ? QColor(Qt::black) : QColor(want);
      QVERIFY2(target.isValid(), qPrintable(want));
      const int tolerance = a[QStringLiteral("tolerance")].toInt(0);
      int matching = 0;
      // The first pixel in row order that doesn't match, kept for the message. It stays at (-1,
      // -1) if all match, and is read only when an "every" area has failed, so it's then a real
      // pixel.
      QPoint odd(-1, -1);
      // QRect's bottom() and right() are the last pixels inside, hence <=: x 10 with w 5 covers 10
      // to 14.
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
          if (near(screen.pixelColor(x, y), target, tolerance))
            ++matching;
          else if (odd.x() < 0)
            odd = QPoint(x, y);
        }
      // An "every" area of 20 x 10 needs all 200 pixels to match; a "some" area needs just one.
      if (every && matching != r.width() * r.height())
        wrong << QStringLiteral("%1: (%2, %3) is %4, not %5")
                     .arg(a[QStringLiteral("what")].toString())
                     .arg(odd.x())
                     .arg(odd.y())
                     .arg(screen.pixelColor(odd).name().toUpper(), want);
      else if (!every && matching == 0)
        wrong << QStringLiteral("%1: no pixel of %2 in (%3, %4, %5 x %6)")
                     .arg(a[QStringLiteral("what")].toString(), want)
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
  }
};

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
ICHI_TEST_MAIN(TestPupilView)
#include "tst_pupilview.moc"
