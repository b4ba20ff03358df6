// The shared table of what a pupil sees, on the desktop window: for every
// view, the scenario is run with the listed boxes ticked until the given
// minute (paused there, after its drawing) or to its end, and the window as
// shown on the screen must have the listed colour at each point. The web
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
    Form1 f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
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
    QStringList wrong;
    for (const QJsonValue& p : points) {
      const QPoint at(p[QStringLiteral("x")].toInt(), p[QStringLiteral("y")].toInt());
      const QString want = p[QStringLiteral("rgb")].toString();
      const int tolerance = p[QStringLiteral("tolerance")].toInt(0);
      const QColor target = want == QLatin1String("ink") ? QColor(Qt::black) : QColor(want);
      QVERIFY2(target.isValid(), qPrintable(want));
      const QColor seen = screen.pixelColor(at);
      const bool near = std::abs(seen.red() - target.red()) <= tolerance &&
                        std::abs(seen.green() - target.green()) <= tolerance &&
                        std::abs(seen.blue() - target.blue()) <= tolerance;
      if (!near)
        wrong << QStringLiteral("%1 at (%2, %3): %4, not %5")
                     .arg(p[QStringLiteral("what")].toString())
                     .arg(at.x())
                     .arg(at.y())
                     .arg(seen.name().toUpper(), want);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
  }
};

ICHI_TEST_MAIN(TestPupilView)
#include "tst_pupilview.moc"
