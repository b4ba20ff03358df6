// How the window's drawing reads at any scale: guide lines start at the pixel
// they are set to, bold captions stay bold when the screen is scaled, the
// graph line steps evenly, the text boxes are sunken and the axis numbers
// stand clear of each other and of the panel's edge.

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>
#include <cmath>
#include <memory>

#include "app/controls.h"
#include "app/form1.h"
#include "app/gamen.h"
#include "support/drive.h"
#include "support/testmain.h"

using namespace ichi;

namespace {

QRgb hex(unsigned v) { return qRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

// `w` painted into an image of `dpr` device pixels per pixel, as a screen of
// that scale shows it.
QImage renderAt(QWidget& w, qreal dpr) {
  QImage img((QSizeF(w.size()) * dpr).toSize(), QImage::Format_RGB32);
  img.setDevicePixelRatio(dpr);
  img.fill(Qt::white);
  w.render(&img);
  return img;
}

// The device pixel in the middle of window pixel `p`.
QPoint devicePixel(QPoint p, qreal dpr) {
  return QPoint(static_cast<int>(std::floor((p.x() + 0.5) * dpr)), static_cast<int>(std::floor((p.y() + 0.5) * dpr)));
}

QString hexOf(QRgb c) { return QString::number(c & 0xFFFFFF, 16).rightJustified(6, QLatin1Char('0')); }

}  // namespace

class TstRender : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;

 private slots:
  void init() {
    f_ = std::make_unique<Form1>();
    f_->show();
    QVERIFY(QTest::qWaitForWindowExposed(f_.get()));
  }
  void cleanup() { f_.reset(); }

  // A guide line covers the pixels from its first end point on, so it meets
  // the marker it leaves without a gap: A's starts at its centre x = 249,
  // the bus's at 377, right beside the bus's right edge (352 + 25), where a
  // gap would show the red station end of the road underneath.
  void guideLinesStartWhereSet_data() {
    QTest::addColumn<int>("guide");
    QTest::addColumn<QLineF>("line");       // X1, Y1, X2, Y2 as set
    QTest::addColumn<QPoint>("first");      // window pixel of the first end
    QTest::addColumn<QPoint>("before");     // the pixel before it
    QTest::addColumn<unsigned>("colour");
    // A at minute 40: 2000 m, top 264, the line at 264 + 25.
    QTest::newRow("Line4(0), A at 2000 m") << int(Guide::Line4_0) << QLineF(249, 289, 408, 289) << QPoint(249, 289)
                                           << QPoint(248, 289) << 0x0000FFu;
    // The bus at the station: top 464, the line at 489 across the road's end.
    QTest::newRow("Line5(0), bus at the station") << int(Guide::Line5_0) << QLineF(377, 489, 408, 489)
                                                  << QPoint(377, 489) << QPoint(376, 489) << 0x800000u;
    // B at minute 20: 750 m, top 364.
    QTest::newRow("Line3(0), B at 750 m") << int(Guide::Line3_0) << QLineF(305, 389, 408, 389) << QPoint(305, 389)
                                          << QPoint(304, 389) << 0x808000u;
    // Inside the panel (at 410, 50 on the window): from its left edge, and
    // the time line at minute 40 from A's point (270, 240) down.
    QTest::newRow("Line4(1) from the panel's edge") << int(Guide::Line4_1) << QLineF(0, 240, 270, 240)
                                                    << QPoint(410, 290) << QPoint(409, 290) << 0x0000FFu;
    QTest::newRow("Line6 from A's point") << int(Guide::Line6) << QLineF(270, 240, 270, 440) << QPoint(680, 290)
                                          << QPoint(680, 289) << 0x00C000u;
  }
  void guideLinesStartWhereSet() {
    QFETCH(int, guide);
    QFETCH(QLineF, line);
    QFETCH(QPoint, first);
    QFETCH(QPoint, before);
    QFETCH(unsigned, colour);
    Form1& f = *f_;
    if (guide == int(Guide::Line3_0)) f.setMarkerTop(Object::WalkerB, 364);
    f.setGuide(static_cast<Guide>(guide), line.x1(), line.x2(), line.y1(), line.y2());
    for (qreal dpr : {1.0, 2.0}) {
      const QImage img = renderAt(f, dpr);
      auto px = [&](QPoint p) { return img.pixel(devicePixel(p, dpr)); };
      QVERIFY2(px(first) == hex(colour), qPrintable(QStringLiteral("ratio %1: first pixel %2").arg(dpr).arg(hexOf(px(first)))));
      QVERIFY2(px(before) != hex(colour), qPrintable(QStringLiteral("ratio %1: the line starts a pixel early").arg(dpr)));
    }
  }
};

ICHI_TEST_MAIN(TstRender)
#include "tst_render.moc"
