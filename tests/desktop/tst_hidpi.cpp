// The window at a desktop scale factor of 2, as on a projector or a 4K
// screen: it doubles as one picture, and what is drawn is drawn at the
// screen's own resolution: straight lines exactly twice as wide and where
// the ratio-1 picture has them, slanted lines, circles and text with edges
// finer than a doubled pixel.

#include <QCheckBox>
#include <QtTest>
#include <memory>

#include "app/application.h"
#include "app/controls.h"
#include "app/form1.h"
#include "app/gamen.h"
#include "support/drive.h"
#include "support/window.h"

using namespace ichi;

namespace {

constexpr int kScale = 2;
const QRgb kGrid = qRgb(0x00, 0x80, 0x00);
const QRgb kPanel = qRgb(0xFF, 0xFF, 0xC0);
const QRgb kInk = qRgb(0, 0, 0);

// Device pixels that lie in a run of `value` along a scan, as [first, last].
struct Band {
  int first = -1, last = -1;
  int width() const { return first < 0 ? 0 : last - first + 1; }
};

// The pixels of `value` met when crossing a line over [from, to): along x at
// row `along` for a vertical line, along y at column `along` otherwise.
Band bandOf(const QImage& img, bool vertical, int along, int from, int to, QRgb value, bool* contiguous) {
  Band b;
  *contiguous = true;
  for (int i = from; i < to; ++i) {
    const QRgb px = vertical ? img.pixel(i, along) : img.pixel(along, i);
    if (px != value) continue;
    if (b.first < 0) b.first = i;
    else if (b.last != i - 1) *contiguous = false;
    b.last = i;
  }
  return b;
}

}  // namespace

class TstHidpi : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;  // a fresh window, shown, for each test

  // The window rendered as it paints itself, in device pixels.
  QImage shotOf(QWidget& w) {
    QCoreApplication::processEvents();
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // A finished automatic A run with the graph ticked: one straight line
  // from (70, 40) to (470, 440) on the panel, 5 px wide.
  void runA(Form1& f) {
    test::Driver d(f);
    f.sen()->setChecked(true);
    d.click(f.a1());
  }

 private slots:
  void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), qreal(kScale)); }
  void init() {
    f_ = test::shownWindow();
    QVERIFY(f_);
  }
  void cleanup() { f_.reset(); }

  void windowDoublesAsOnePicture() {
    Form1& f = *f_;
    const QImage shot = shotOf(f);
    QCOMPARE(shot.size(), QSize(942, 605) * kScale);
    QCOMPARE(shot.devicePixelRatio(), qreal(kScale));
  }

  // Straight edges outside the panel's picture: bevels of buttons, frames
  // and the panel, the road's ends and lanes, a parked guide line, the
  // station. Each scan crosses nothing slanted, curved or lettered, so every
  // device pixel must be its logical pixel at ratio 1.
  void straightEdgesDoubleExactly_data() {
    QTest::addColumn<QLine>("scan");  // window pixels, horizontal or vertical
    QTest::newRow("初期画面 top and bottom bevel") << QLine(66, 60, 66, 100);
    QTest::newRow("初期画面 left and right bevel") << QLine(60, 67, 150, 67);
    QTest::newRow("手動 frame edges") << QLine(108, 262, 214, 262);
    QTest::newRow("panel left border") << QLine(400, 340, 420, 340);
    QTest::newRow("panel right border") << QLine(925, 340, 941, 340);
    QTest::newRow("panel top border") << QLine(700, 40, 700, 58);
    QTest::newRow("park end across") << QLine(250, 80, 250, 100);
    QTest::newRow("park end, its end") << QLine(380, 88, 400, 88);
    QTest::newRow("dashed lane B") << QLine(277, 100, 277, 200);
    QTest::newRow("dashed lane bus") << QLine(336, 300, 336, 400);
    QTest::newRow("parked guide across") << QLine(50, 465, 50, 480);
    QTest::newRow("parked guide ends") << QLine(35, 472, 70, 472);
    QTest::newRow("station building") << QLine(215, 545, 215, 590);
  }
  void straightEdgesDoubleExactly() {
    QFETCH(QLine, scan);
    Form1& f = *f_;
    QImage one(f.size(), QImage::Format_RGB32);
    one.setDevicePixelRatio(1);
    f.render(&one);
    const QImage two = shotOf(f);
    const QPoint step = scan.dx() ? QPoint(1, 0) : QPoint(0, 1);
    QSet<QRgb> seen;
    for (QPoint p = scan.p1(); p != scan.p2() + step; p += step) {
      const QRgb want = one.pixel(p);
      seen.insert(want);
      for (int dy = 0; dy < kScale; ++dy)
        for (int dx = 0; dx < kScale; ++dx) {
          const QPoint d = p * kScale + QPoint(dx, dy);
          QVERIFY2(two.pixel(d) == want, qPrintable(QStringLiteral("window (%1, %2), device (%3, %4): %5, not %6")
                                                        .arg(p.x()).arg(p.y()).arg(d.x()).arg(d.y())
                                                        .arg(two.pixel(d), 0, 16).arg(want, 0, 16)));
        }
    }
    QVERIFY(seen.size() >= 2);  // the scan does cross an edge
  }

  // A 2-px grid line fills exactly 4 device pixels, with the panel's cream
  // right beside it (no blended edge), at twice where it lies at ratio 1.
  // The time and distance axes are two such lines a pixel apart: 3 px.
  void gridLinesAtDeviceResolution_data() {
    QTest::addColumn<bool>("vertical");  // the line runs up and down
    QTest::addColumn<int>("at");         // its panel x (vertical) or y
    QTest::addColumn<int>("along");      // where it is crossed
    QTest::addColumn<int>("width");      // logical pixels
    QTest::newRow("1000 m line") << false << 340 << 300 << 2;
    QTest::newRow("4000 m line") << false << 40 << 400 << 2;
    QTest::newRow("50 min line") << true << 320 << 390 << 2;
    QTest::newRow("time axis") << false << 440 << 300 << 3;
    QTest::newRow("distance axis") << true << 69 << 290 << 3;
  }
  void gridLinesAtDeviceResolution() {
    QFETCH(bool, vertical);
    QFETCH(int, at);
    QFETCH(int, along);
    QFETCH(int, width);
    Form1& f = *f_;
    runA(f);  // the graph line must not spoil the grid

    bool contiguous = false;
    const QImage one = f.gamen()->renderPicture(1.0);
    const Band b1 = bandOf(one, vertical, along, at - 4, at + 6, kGrid, &contiguous);
    QVERIFY(contiguous);
    QCOMPARE(b1.width(), width);

    const QPoint origin = f.gamen()->inner()->mapTo(&f, QPoint(0, 0));
    const int shift = vertical ? origin.x() : origin.y();
    const int alongDevice = kScale * ((vertical ? origin.y() : origin.x()) + along);
    const QImage shot = shotOf(f);
    const Band b2 = bandOf(shot, vertical, alongDevice, kScale * (shift + at - 4), kScale * (shift + at + 6),
                           kGrid, &contiguous);
    QVERIFY(contiguous);
    QCOMPARE(b2.width(), kScale * width);
    QCOMPARE(b2.first, kScale * (shift + b1.first));
    auto pixel = [&](int i) { return vertical ? shot.pixel(i, alongDevice) : shot.pixel(alongDevice, i); };
    QCOMPARE(pixel(b2.first - 1), kPanel);
    QCOMPARE(pixel(b2.last + 1), kPanel);
  }

  // A's line runs at 45 degrees. Drawn at device resolution its edge moves
  // one device pixel per device row, with at most two blended pixels; an
  // enlarged ratio-1 picture would step two pixels every second row.
  void graphLineAtDeviceResolution() {
    Form1& f = *f_;
    runA(f);
    const QImage shot = shotOf(f);
    const QPoint origin = f.gamen()->inner()->mapTo(&f, QPoint(0, 0));

    int previousLeft = -1;
    // Panel rows 150-180: between the 140 and 240 grid lines, and the line
    // (x = y + 30) stays between the 170 and 220 minute lines.
    for (int row = kScale * (origin.y() + 150); row < kScale * (origin.y() + 180); ++row) {
      const int from = kScale * (origin.x() + 175), to = kScale * (origin.x() + 216);
      int left = -1, right = -1, firstFull = -1, lastBackground = -1;
      for (int col = from; col < to; ++col) {
        const QRgb px = shot.pixel(col, row);
        if (left < 0 && px == kPanel) lastBackground = col;
        if (px == kInk && firstFull < 0) firstFull = col;
        if (qGray(px) < 128) {
          if (left < 0) left = col;
          right = col;
        }
      }
      QVERIFY2(left > from && right < to - 1, qPrintable(QStringLiteral("row %1").arg(row)));
      // 5 px across, so 5·√2 ≈ 7.07 logical, 14.1 device pixels along a row.
      QVERIFY2(right - left + 1 >= 13 && right - left + 1 <= 15, qPrintable(QStringLiteral("row %1: %2 px").arg(row).arg(right - left + 1)));
      // Centred on x = y + 30 through the pixel centres.
      const double y = (row + 0.5) / kScale - origin.y() - 0.5;
      const double expectedCentre = (origin.x() + y + 30 + 0.5) * kScale;
      QVERIFY2(std::abs((left + right + 1) / 2.0 - expectedCentre) <= 1.0, qPrintable(QStringLiteral("row %1").arg(row)));
      QVERIFY(firstFull > lastBackground);
      QVERIFY2(firstFull - lastBackground - 1 <= 2, qPrintable(QStringLiteral("row %1: %2 blended").arg(row).arg(firstFull - lastBackground - 1)));
      if (previousLeft >= 0) QCOMPARE(left - previousLeft, 1);
      previousLeft = left;
    }
  }

  // Curved and slanted edges of text, circles and the check mark: an
  // enlarged ratio-1 picture changes colour only between aligned pairs of
  // device pixels, never inside one. Drawn at device resolution, changes
  // inside a pair are about as common as between pairs.
  void edgesFinerThanADoubledPixel_data() {
    QTest::addColumn<QRect>("area");  // window pixels
    QTest::newRow("title") << QRect(8, 8, 180, 27);
    QTest::newRow("clock caption") << QRect(440, 13, 322, 27);
    QTest::newRow("button caption Ａさん") << QRect(16, 144, 65, 33);
    QTest::newRow("frame caption 手動") << QRect(112, 112, 60, 24);
    QTest::newRow("park lawn and pond") << QRect(240, 16, 129, 41);
    QTest::newRow("A's marker at the station") << QRect(224, 464, 50, 50);
    QTest::newRow("panel numbers 4000") << QRect(410, 72, 66, 32);
    QTest::newRow("panel minutes") << QRect(450, 492, 460, 36);
    QTest::newRow("clock box 80") << QRect(784, 8, 73, 33);
    QTest::newRow("ticked graph box") << QRect(96, 424, 17, 17);
  }
  void edgesFinerThanADoubledPixel() {
    QFETCH(QRect, area);
    Form1& f = *f_;
    runA(f);
    const QImage shot = shotOf(f);
    const QRect device(area.topLeft() * kScale, area.size() * kScale);
    long inside = 0, between = 0;
    for (int y = device.top(); y <= device.bottom(); ++y)
      for (int x = device.left(); x < device.right(); ++x) {
        if (shot.pixel(x, y) == shot.pixel(x + 1, y)) continue;
        (x % 2 == 0 ? inside : between) += 1;
      }
    for (int x = device.left(); x <= device.right(); ++x)
      for (int y = device.top(); y < device.bottom(); ++y) {
        if (shot.pixel(x, y) == shot.pixel(x, y + 1)) continue;
        (y % 2 == 0 ? inside : between) += 1;
      }
    QVERIFY2(between > 20, qPrintable(QStringLiteral("only %1 edges").arg(between)));
    QVERIFY2(inside * 3 >= between, qPrintable(QStringLiteral("%1 changes inside pairs, %2 between").arg(inside).arg(between)));
  }
};

int main(int argc, char** argv) {
  // Before the application exists: the scale factor is read once, then.
  qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
  QApplication app(argc, argv);
  prepareApplication(app);
  TstHidpi tc;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&tc, argc, argv);
}

#include "tst_hidpi.moc"
