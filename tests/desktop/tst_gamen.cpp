// The graph panel by pixel: its border and background, the empty graph the
// reset draws (grid, thickened axes, numbers under their ticks, unit labels),
// the width of graph lines, the dot of a zero-length line, what lies over the
// picture, a picture that survives being covered, and a line gone over twice.

#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "app/form1.h"
#include "app/gamen.h"
#include "support/drive.h"
#include "support/onscreen.h"
#include "support/testmain.h"
#include "support/window.h"

using namespace ichi;

namespace {

const QColor kBackground(0xFF, 0xFF, 0xC0);
const QColor kGrid(0x00, 0x80, 0x00);

bool isGrid(const QImage& img, int x, int y) { return img.pixelColor(x, y) == kGrid; }

// Black print or a black line, blended or not with the cream or the green:
// dark, and without the grid's green cast.
bool isInk(QColor c) { return std::max({c.red(), c.green(), c.blue()}) < 150 && std::abs(c.red() - c.green()) < 40; }

struct Ink {
  QRect box;   // bounding box of the ink found
  int count = 0;
  double centreX = 0;  // mean x of the ink pixels
};

Ink inkIn(const QImage& img, const QRect& area) {
  Ink ink;
  double sumX = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (isInk(img.pixelColor(x, y))) {
        ink.box |= QRect(x, y, 1, 1);
        ++ink.count;
        sumX += x;
      }
  if (ink.count) ink.centreX = sumX / ink.count;
  return ink;
}

// Length of the run of pixels matching `match` through (x, y), across the
// line: vertically for a horizontal line, horizontally for a vertical one.
template <typename Match>
int runThrough(const QImage& img, int x, int y, bool horizontalLine, Match match) {
  if (!match(img.pixelColor(x, y))) return 0;
  const int dx = horizontalLine ? 0 : 1, dy = horizontalLine ? 1 : 0;
  int n = 1;
  for (int i = 1; match(img.pixelColor(x - i * dx, y - i * dy)); ++i) ++n;
  for (int i = 1; match(img.pixelColor(x + i * dx, y + i * dy)); ++i) ++n;
  return n;
}

}  // namespace

class TestGamen : public QObject {
  Q_OBJECT

  std::unique_ptr<Form1> f_;
  Gamen* g() const { return f_->gamen(); }
  // A line on the panel as a run draws one.
  void drawLine(QPoint a, QPoint b) { f_->panel().travellerLine(0, 0, {double(a.x()), double(a.y())}, 1, {double(b.x()), double(b.y())}); }
  QImage picture() const { return g()->renderPicture(1).convertToFormat(QImage::Format_RGB32); }

  // The panel as it is on the screen now, border included.
  QImage panelOnScreen() { return test::onScreen(*f_, QRect(408, 48, 529, 513)); }

 private slots:
  void init() {
    f_ = test::shownWindow();
    QVERIFY(f_);
  }
  void cleanup() { f_.reset(); }

  void sunkenBorder() {
    const QImage s = panelOnScreen();
    QCOMPARE(s.size(), QSize(529, 513));
    // Inside the 2-px border the drawing area starts with the background.
    QCOMPARE(s.pixelColor(2, 200), kBackground);
    QCOMPARE(s.pixelColor(526, 200), kBackground);
    QCOMPARE(s.pixelColor(300, 2), kBackground);
    QCOMPARE(s.pixelColor(300, 510), kBackground);
    // Sunken: both rings darker above and to the left than below and to the right.
    for (int ring = 0; ring < 2; ++ring) {
      for (int x = 4; x < 525; x += 13) {
        const QColor top = s.pixelColor(x, ring), bottom = s.pixelColor(x, 512 - ring);
        QVERIFY(top != kBackground && bottom != kBackground);
        QVERIFY2(qGray(top.rgb()) < qGray(bottom.rgb()), qPrintable(QString::number(x)));
      }
      for (int y = 4; y < 509; y += 13) {
        const QColor left = s.pixelColor(ring, y), right = s.pixelColor(528 - ring, y);
        QVERIFY(left != kBackground && right != kBackground);
        QVERIFY2(qGray(left.rgb()) < qGray(right.rgb()), qPrintable(QString::number(y)));
      }
    }
  }

  void background() {
    const QImage p = picture();
    QCOMPARE(p.size(), QSize(525, 509));
    for (QPoint at : {QPoint(0, 0), QPoint(95, 390), QPoint(524, 508), QPoint(520, 200), QPoint(300, 480)})
      QCOMPARE(p.pixelColor(at), kBackground);
  }

  // Each grid line covers its whole length and stops there.
  void gridLines_data() {
    QTest::addColumn<QLine>("line");
    for (int m = 0; m <= 4; ++m) {
      const int y = 440 - 100 * m;
      QTest::addRow("y=%d", y) << QLine(70, y, 510, y);
    }
    for (int m = 0; m <= 8; ++m) {
      const int x = 50 * m + 70;
      QTest::addRow("x=%d", x) << QLine(x, 440, x, 10);
    }
  }
  void gridLines() {
    QFETCH(QLine, line);
    const QImage p = picture();
    const bool horizontal = line.dy() == 0;
    const int from = horizontal ? line.x1() : line.y2(), to = horizontal ? line.x2() : line.y1();
    for (int i = from; i <= to; ++i) {
      const int x = horizontal ? i : line.x1(), y = horizontal ? line.y1() : i;
      QVERIFY2(isGrid(p, x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
    // Not beyond its ends (a short cap aside).
    if (horizontal) {
      QVERIFY(!isGrid(p, line.x2() + 4, line.y1()));
      QVERIFY(!isGrid(p, line.x1() - 4, line.y1()));
    } else {
      QVERIFY(!isGrid(p, line.x1() + 1, line.y2() - 4));
      QVERIFY(!isGrid(p, line.x1() + 1, line.y1() + 4));
    }
  }

  // Grid lines are 2 px wide; each axis has a second line a pixel off it.
  void lineWidths_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("mustCover");
    QTest::newRow("4000 m line") << QPoint(95, 40) << true << 2 << QPoint(95, 40);
    QTest::newRow("2000 m line") << QPoint(345, 240) << true << 2 << QPoint(345, 240);
    QTest::newRow("time axis") << QPoint(295, 440) << true << 3 << QPoint(295, 441);
    QTest::newRow("30 min line") << QPoint(220, 300) << false << 2 << QPoint(220, 300);
    QTest::newRow("80 min line") << QPoint(470, 100) << false << 2 << QPoint(470, 100);
    QTest::newRow("distance axis") << QPoint(70, 300) << false << 3 << QPoint(69, 300);
  }
  void lineWidths() {
    QFETCH(QPoint, at);
    QFETCH(bool, horizontal);
    QFETCH(int, width);
    QFETCH(QPoint, mustCover);
    const QImage p = picture();
    QCOMPARE(runThrough(p, at.x(), at.y(), horizontal, [](QColor c) { return c == kGrid; }), width);
    QVERIFY(isGrid(p, mustCover.x(), mustCover.y()));
  }

  // The minutes stand in a row under the time axis, each number in its own
  // slot around its tick; "0" is printed from x = 50, left of the axis.
  void timeNumbers_data() {
    QTest::addColumn<int>("tick");
    for (int m = 0; m <= 80; m += 10) QTest::addRow("%d", m) << 70 + 5 * m;
  }
  void timeNumbers() {
    QFETCH(int, tick);
    const QImage p = picture();
    const int left = tick == 70 ? 40 : tick - 24;
    const int right = std::min(tick + 24, 489);  // "(分)" follows 80
    const Ink ink = inkIn(p, QRect(QPoint(left, 443), QPoint(right, 490)));
    QVERIFY(ink.count > 40);
    // Clear of the slot's edges: the numbers do not run into each other.
    QVERIFY2(ink.box.left() > left + 2 && (tick == 470 || ink.box.right() < right - 1),
             qPrintable(QStringLiteral("ink %1..%2").arg(ink.box.left()).arg(ink.box.right())));
    QVERIFY(ink.box.top() >= 445 && ink.box.height() >= 16);
    if (tick == 70) {
      QVERIFY(ink.box.left() >= 50 && ink.box.right() < 70);
    } else {
      QVERIFY2(std::abs(ink.centreX - tick) <= 7, qPrintable(QString::number(ink.centreX)));
      QVERIFY(ink.box.width() >= 20);  // two digits
    }
  }

  // The metres stand left of the distance axis at the height of their line,
  // printed with the number text's leading blank.
  void distanceNumbers_data() {
    QTest::addColumn<int>("line");
    for (int m = 1; m <= 4; ++m) QTest::addRow("%d", 1000 * m) << 440 - 100 * m;
  }
  void distanceNumbers() {
    QFETCH(int, line);
    const QImage p = picture();
    // From just below the text position (15 px above the line): "(m)" stands
    // right above 4000.
    const Ink ink = inkIn(p, QRect(QPoint(0, line - 12), QPoint(68, line + 35)));
    QVERIFY(ink.count > 80);
    QVERIFY2(ink.box.left() >= 5, qPrintable(QString::number(ink.box.left())));  // the leading blank
    QVERIFY(ink.box.width() >= 40);  // four digits
    QVERIFY(ink.box.top() <= line - 5 && ink.box.bottom() >= line + 3);  // across its line
  }

  void noNumberAtZeroMetres() {
    QCOMPARE(inkIn(picture(), QRect(QPoint(0, 420), QPoint(45, 465))).count, 0);
  }

  void unitLabels_data() {
    QTest::addColumn<QRect>("area");
    QTest::newRow("(m)") << QRect(QPoint(35, 5), QPoint(68, 32));
    QTest::newRow("(分)") << QRect(QPoint(490, 455), QPoint(524, 485));
  }
  void unitLabels() {
    QFETCH(QRect, area);
    const Ink ink = inkIn(picture(), area);
    QVERIFY(ink.count > 25);
    QVERIFY(ink.box.left() >= area.left() && ink.box.top() >= area.top());
    QVERIFY(ink.box.width() >= 14);
  }

  // After the reset every graph line is 5 px wide, in black.
  void graphLineWidth_data() {
    QTest::addColumn<QLine>("line");
    QTest::addColumn<QPoint>("probe");
    QTest::newRow("across") << QLine(100, 200, 300, 200) << QPoint(145, 200);
    QTest::newRow("down") << QLine(95, 60, 95, 130) << QPoint(95, 100);
  }
  void graphLineWidth() {
    QFETCH(QLine, line);
    QFETCH(QPoint, probe);
    QCOMPARE(f_->program().panel().width(), 5);
    drawLine(line.p1(), line.p2());
    const QImage p = picture();
    QCOMPARE(p.pixelColor(probe), QColor(Qt::black));
    QCOMPARE(runThrough(p, probe.x(), probe.y(), line.dy() == 0, [](QColor c) { return c == Qt::black; }), 5);
  }

  // The first point of a run is a zero-length line: a round dot.
  void zeroLengthLineIsADot() {
    const QPoint at(145, 190);
    drawLine(at, at);
    const Ink ink = inkIn(picture(), QRect(at - QPoint(10, 10), at + QPoint(10, 10)));
    QVERIFY(ink.box.contains(at));
    QVERIFY2(ink.box.width() >= 4 && ink.box.width() <= 6, qPrintable(QString::number(ink.box.width())));
    QCOMPARE(ink.box.height(), ink.box.width());
    QVERIFY(ink.count >= ink.box.width() * ink.box.height() / 2);
    // Round, not square: its corners stay clear.
    const QImage p = picture();
    for (QPoint corner : {ink.box.topLeft(), ink.box.topRight(), ink.box.bottomLeft(), ink.box.bottomRight()})
      QCOMPARE(p.pixelColor(corner), kBackground);
  }

  // The picture at the bottom, the panel's guide lines over it, its value
  // boxes over those.
  void layers() {
    drawLine(QPoint(100, 300), QPoint(300, 300));
    f_->setGuide(Guide::Line4_1, 150, 150, 250, 390);
    f_->Text3()->setText(QString());
    f_->Text3()->move(100, 330);
    const QImage s = panelOnScreen();
    auto at = [&](int x, int y) { return s.pixelColor(x + 2, y + 2); };
    QCOMPARE(at(150, 300), QColor(0x00, 0x00, 0xFF));  // guide over graph line
    QCOMPARE(at(150, 270), QColor(0x00, 0x00, 0xFF));
    QCOMPARE(at(120, 300), QColor(Qt::black));
    QCOMPARE(at(150, 345), f_->Text3()->palette().color(QPalette::Base));  // box over guide
    QCOMPARE(at(150, 375), QColor(0x00, 0x00, 0xFF));
  }

  // Covering part of the panel and uncovering it, or repainting it all,
  // shows the same picture as before.
  void pictureSurvivesCovering() {
    drawLine(QPoint(70, 40), QPoint(470, 440));
    drawLine(QPoint(70, 440), QPoint(270, 240));
    f_->setGuide(Guide::Line5_1, 0, 200, 340, 340);
    const QImage before = panelOnScreen();

    auto* cover = new QWidget(f_.get());
    cover->setAutoFillBackground(true);
    QPalette pal = cover->palette();
    pal.setColor(QPalette::Window, Qt::magenta);
    cover->setPalette(pal);
    cover->setGeometry(350, 150, 300, 250);
    cover->show();
    QCOMPARE(panelOnScreen().pixelColor(100, 200), QColor(Qt::magenta));
    delete cover;
    QCOMPARE(panelOnScreen(), before);

    f_->hide();
    f_->show();
    QVERIFY(QTest::qWaitForWindowExposed(f_.get()));
    QCOMPARE(panelOnScreen(), before);

    g()->repaint();
    g()->inner()->repaint();
    QCOMPARE(panelOnScreen(), before);
  }

  // After 初期画面 during a run the line goes back from minute 40 to minute
  // 6 and then on over the same ground: there its smoothed edge is the edge
  // it has where it was drawn once, not blended twice.
  void lineBackOverItself() {
    f_->sen()->setChecked(true);
    test::Driver d(*f_);
    d.atMinute(40, [&] { QTest::mouseClick(f_->syoki(), Qt::LeftButton); });
    d.click(f_->a1());
    QCOMPARE(f_->program().depth(), std::size_t(0));
    const QImage s = panelOnScreen();
    // Along a row across the line: at minute 25 (x 195, y 165) it was drawn
    // back and then on again, at minute 55 (345, 315) only on.
    auto across = [&](int x, int y) {
      QStringList row;
      for (int dx = -7; dx <= 7; ++dx) row << s.pixelColor(x + dx + 2, y + 2).name();
      return row;
    };
    const QStringList twice = across(195, 165), once = across(345, 315);
    QCOMPARE(once.at(7), QStringLiteral("#000000"));
    QVERIFY(once.at(0) == kBackground.name() && once.at(14) == kBackground.name());
    QVERIFY2(once.count(kBackground.name()) + once.count(QStringLiteral("#000000")) < once.size(), "no smoothed edge");
    QCOMPARE(twice, once);
  }

  // At device pixel ratio 2 the picture is drawn at full resolution: lines
  // exactly twice as wide, where they belong, with no blur beside them, and
  // text with detail finer than a doubled pixel.
  void fullResolutionAtRatio2() {
    const QImage two = g()->renderPicture(2).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(two.size(), QSize(1050, 1018));
    QCOMPARE(two.devicePixelRatio(), 2.0);
    const QImage one = picture();
    // The 1000 m line: at ratio 1 rows y0..y0+1, at ratio 2 rows 2·y0..2·y0+3.
    int y0 = -1;
    for (int y = 336; y <= 344 && y0 < 0; ++y)
      if (isGrid(one, 95, y)) y0 = y;
    QVERIFY(y0 > 0);
    for (int y = 2 * y0; y < 2 * y0 + 4; ++y) QCOMPARE(two.pixelColor(190, y), kGrid);
    QCOMPARE(two.pixelColor(190, 2 * y0 - 1), kBackground);
    QCOMPARE(two.pixelColor(190, 2 * y0 + 4), kBackground);
    // The "1000" label: colour changes inside aligned pixel pairs are about as
    // common as between them; an enlarged picture has none inside.
    long inside = 0, between = 0;
    for (int y = 2 * 315; y < 2 * 365; ++y)
      for (int x = 0; x < 2 * 68; ++x) {
        if (two.pixel(x, y) != two.pixel(x + 1, y)) ++(x % 2 == 0 ? inside : between);
        if (two.pixel(x, y) != two.pixel(x, y + 1)) ++(y % 2 == 0 ? inside : between);
      }
    QVERIFY(between > 40);
    QVERIFY2(inside * 3 >= between, qPrintable(QStringLiteral("%1 inside, %2 between").arg(inside).arg(between)));
  }
};

ICHI_TEST_MAIN(TestGamen)
#include "tst_gamen.moc"
