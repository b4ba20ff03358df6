// How the window's drawing reads at any scale: guide lines start at the pixel
// they are set to, bold captions stay bold when the screen is scaled, the
// graph line steps evenly, the text boxes are sunken and the axis numbers
// stand clear of each other and of the panel's edge.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <memory>

#include "app/controls.h"
#include "app/form1.h"
#include "app/gamen.h"
#include "support/drive.h"
#include "support/onscreen.h"
#include "support/testmain.h"
#include "support/window.h"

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
    f_ = test::shownWindow();
    QVERIFY(f_);
  }
  void cleanup() { f_.reset(); }

  // The bold captions (the scenario buttons' 12 b, the frames' 15.75 b, the
  // road's 20.25 b names) carry as much more ink than the same caption set
  // regular on a scaled screen as they do at scale 1.
  void boldStaysBoldWhenScaled_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("area");  // where the caption is, in the item
    QTest::newRow("a1 Ａさん") << QStringLiteral("a1") << QRect(4, 4, 57, 25);
    QTest::newRow("bus2 バ　ス") << QStringLiteral("bus2") << QRect(4, 4, 57, 25);
    QTest::newRow("Frame1 自動") << QStringLiteral("Frame1") << QRect(9, 0, 40, 22);
    QTest::newRow("Frame2 手動") << QStringLiteral("Frame2") << QRect(9, 0, 40, 22);
    QTest::newRow("Label5 Ａ") << QStringLiteral("Label5") << QRect(0, 0, 33, 27);
    QTest::newRow("Label8 公園") << QStringLiteral("Label8") << QRect(0, 0, 40, 19);
  }
  void boldStaysBoldWhenScaled() {
    QFETCH(QString, name);
    QFETCH(QRect, area);
    Form1& f = *f_;
    QWidget* widget = f.findChild<QWidget*>(name);
    const SceneItem* item = f.sceneItem(name);
    QVERIFY(widget || item);
    const QFont bold = widget ? widget->font() : item->font;
    QVERIFY(bold.bold());
    QFont regular = bold;
    regular.setBold(false);

    // Ink: how far the caption's pixels lie from the background, summed,
    // per window pixel.
    auto ink = [&](const QFont& font, qreal dpr) {
      QImage img((QSizeF(area.size()) * dpr).toSize(), QImage::Format_RGB32);
      img.setDevicePixelRatio(dpr);
      img.fill(Qt::white);
      if (widget) {
        widget->setFont(font);
        widget->render(&img, QPoint(), QRegion(area));
        widget->setFont(bold);
      } else {
        SceneItem it = *item;
        it.font = font;
        it.rect.moveTopLeft(QPointF(0, 0));
        QPainter p(&img);
        it.paint(p);
      }
      const int ground = qGray(img.pixel(0, img.height() - 1));
      double sum = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) sum += std::abs(qGray(img.pixel(x, y)) - ground);
      return sum / (dpr * dpr);
    };
    auto extra = [&](qreal dpr) { return ink(bold, dpr) / ink(regular, dpr) - 1.0; };
    const double atOne = extra(1.0);
    QVERIFY2(atOne > 0.1, qPrintable(QStringLiteral("bold adds only %1 at scale 1").arg(atOne)));
    for (qreal dpr : {1.5, 2.0, 3.0}) {
      const double share = extra(dpr) / atOne;
      QVERIFY2(share > 0.9 && share < 1.1, qPrintable(QStringLiteral("scale %1: bold adds %2 % of the ink it adds at scale 1")
                                                          .arg(dpr).arg(qRound(100 * share))));
    }
  }

  // Each text box has the classic sunken 2-px border: an outer shadow line
  // above and left and a light one below and right, and inside them a dark
  // line above-left and a face-coloured one below-right. The corners are
  // square. Text1 on the window; Text3 brought into the panel.
  void textBoxesAreSunken_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("at");  // on the window
    QTest::newRow("Text1") << QStringLiteral("Text1") << QRect(784, 8, 73, 33);
    QTest::newRow("Text3 in the panel") << QStringLiteral("Text3") << QRect(410 + 208, 50 + 300, 65, 28);
  }
  void textBoxesAreSunken() {
    QFETCH(QString, name);
    QFETCH(QRect, at);
    Form1& f = *f_;
    f.moveText(TextBox::FirstValue, 208, 300);
    const QRgb shadow = hex(0x808080), light = hex(0xFFFFFF), dark = hex(0x404040), face = hex(0xD4D0C8);
    const int midX = at.left() + at.width() / 2, midY = at.top() + at.height() / 2;
    struct Expect {
      QPoint p;
      QRgb colour;
      const char* what;
    };
    const Expect expect[] = {
        {{midX, at.top()}, shadow, "outer top"},
        {{at.left(), midY}, shadow, "outer left"},
        {at.topLeft(), shadow, "top-left corner"},
        {{midX, at.bottom()}, light, "outer bottom"},
        {{at.right(), midY}, light, "outer right"},
        {at.bottomRight(), light, "bottom-right corner"},
        {{midX, at.top() + 1}, dark, "inner top"},
        {{at.left() + 1, midY}, dark, "inner left"},
        {{at.left() + 1, at.top() + 1}, dark, "inner top-left corner"},
        {{midX, at.bottom() - 1}, face, "inner bottom"},
        {{at.right() - 1, midY}, face, "inner right"},
        {{at.left() + 2, at.top() + 2}, hex(0xFFFFFF), "white inside"},
    };
    for (qreal dpr : {1.0, 2.0}) {
      const QImage img = renderAt(f, dpr);
      for (const Expect& e : expect)
        QVERIFY2(img.pixel(devicePixel(e.p, dpr)) == e.colour,
                 qPrintable(QStringLiteral("ratio %1, %2 at (%3, %4): %5, not %6")
                                .arg(dpr).arg(QLatin1String(e.what)).arg(e.p.x()).arg(e.p.y())
                                .arg(hexOf(img.pixel(devicePixel(e.p, dpr)))).arg(hexOf(e.colour))));
    }
  }

  // The numbers drawGrid prints stand clear: every digit of a number is its
  // own run of ink columns with clear columns between, none touches the
  // panel's edges or the distance axis (x = 69), the minutes stand under
  // their ticks, and "(分)" ends short of the right edge.
  void axisNumbersStandClear() {
    Form1& f = *f_;
    for (int dpr : {1, 2}) {
      const QImage img = f.gamen()->renderPicture(dpr);
      // Runs of columns holding ink, in panel pixels [first, last], over
      // the rows [top, bottom) and the columns [left, right).
      auto runs = [&](int left, int right, int top, int bottom) {
        QList<QPair<double, double>> found;
        int start = -1;
        for (int col = left * dpr; col <= right * dpr; ++col) {
          bool ink = false;
          for (int row = top * dpr; col < right * dpr && row < bottom * dpr && !ink; ++row)
            ink = qGray(img.pixel(col, row)) < 200;
          if (ink && start < 0) start = col;
          if (!ink && start >= 0) {
            found.append({double(start) / dpr, double(col) / dpr - 1.0 / dpr});
            start = -1;
          }
        }
        return found;
      };
      const QString at = QStringLiteral(" at ratio %1").arg(dpr);
      // 1000 .. 4000, each 15 px above its line, left of the axis.
      for (int m = 1; m <= 4; ++m) {
        const int top = 425 - 100 * m;
        const auto digits = runs(0, 69, top, top + 30);
        QVERIFY2(digits.size() == 4, qPrintable(QStringLiteral("%1 shows %2 runs of ink").arg(1000 * m).arg(digits.size()) + at));
        QVERIFY2(digits.first().first >= 1, qPrintable(QStringLiteral("%1 touches the left edge").arg(1000 * m) + at));
        QVERIFY2(digits.last().second < 68, qPrintable(QStringLiteral("%1 touches the axis").arg(1000 * m) + at));
      }
      // 0 .. 80 along the time axis: 0 left of the axis, then two digits
      // each, centred under the ticks at 70 + 50·k.
      const auto minutes = runs(40, 480, 445, 480);
      QVERIFY2(minutes.size() == 17, qPrintable(QStringLiteral("the minutes show %1 runs of ink").arg(minutes.size()) + at));
      QVERIFY(minutes.first().second < 69);
      for (int k = 1; k <= 8; ++k) {
        const double centre = (minutes[2 * k - 1].first + minutes[2 * k].second) / 2;
        QVERIFY2(std::abs(centre - (70 + 50 * k)) <= 6,
                 qPrintable(QStringLiteral("%1 is centred at %2").arg(10 * k).arg(centre) + at));
      }
      // "(分)" and "(m)" end short of what lies to their right.
      const auto unit = runs(488, f.gamen()->innerSize().width(), 455, 480);
      QVERIFY(!unit.isEmpty());
      QVERIFY2(unit.last().second < f.gamen()->innerSize().width() - 1,
               qPrintable(QStringLiteral("(分) reaches %1").arg(unit.last().second) + at));
      const auto metres = runs(30, 69, 5, 30);
      QVERIFY(!metres.isEmpty());
      QVERIFY2(metres.last().second < 68, qPrintable(QStringLiteral("(m) reaches %1").arg(metres.last().second) + at));
    }
  }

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

  // A's line runs at 45 degrees from (70, 40) to (470, 440), one stroke a
  // minute. Its edge must move one device pixel per device row at any whole
  // scale, however dark a pixel must be to count as its edge: where two
  // minutes' strokes meet, their smoothed edges must not blend twice and
  // jog the edge out and back.
  void graphLineStepsEvenly() {
    Form1& f = *f_;
    {
      test::Driver d(f);
      f.sen()->setChecked(true);
      d.click(f.a1());
    }
    for (int dpr : {1, 2, 3}) {
      const QImage img = f.gamen()->renderPicture(dpr);
      for (int darkness : {40, 100, 160, 220}) {
        int previous = -1, rows = 0;
        for (int row = 45 * dpr; row < 435 * dpr; ++row) {
          const double y = (row + 0.5) / dpr;
          // Leave out rows near a distance line and rows whose scan meets a
          // minute line; the line is x = y + 30.
          bool grid = static_cast<int>(y) % 100 >= 36 && static_cast<int>(y) % 100 <= 45;
          for (int x = 70; x <= 470; x += 50) grid = grid || std::abs(y + 30 - x) < 12;
          if (grid) {
            previous = -1;
            continue;
          }
          int left = -1;
          for (int col = static_cast<int>((y + 20) * dpr); col < static_cast<int>((y + 40) * dpr); ++col) {
            const QRgb px = img.pixel(col, row);
            if (255 - qGray(px) >= darkness && qGreen(px) - qRed(px) < 40) {
              left = col;
              break;
            }
          }
          QVERIFY2(left >= 0, qPrintable(QStringLiteral("ratio %1, row %2: no line").arg(dpr).arg(row)));
          if (previous >= 0)
            QVERIFY2(left - previous == 1, qPrintable(QStringLiteral("ratio %1, darkness %2, device row %3: edge moves %4")
                                                          .arg(dpr).arg(darkness).arg(row).arg(left - previous)));
          previous = left;
          ++rows;
        }
        QVERIFY(rows > 100 * dpr);  // the scan did cross the line
      }
    }
  }

  // What the screen keeps (its backing store, painted again only where the
  // picture said it changed) is the panel painted afresh, after minutes,
  // steps back, views switched on and off and a reset in the middle of a
  // run: no change goes unpainted, and no part painted alone comes out
  // otherwise than in the whole.
  void screenKeepsThePicture_data() {
    QTest::addColumn<QString>("story");
    QTest::newRow("A with every aid") << QStringLiteral("a1");
    QTest::newRow("A and the bus by hand, every view, back and on") << QStringLiteral("abus2 views back");
    QTest::newRow("A and B, then the views one by one") << QStringLiteral("ab1 then views");
    QTest::newRow("A reset at minute 40, coloured") << QStringLiteral("a1 colour reset");
  }
  void screenKeepsThePicture() {
    QFETCH(QString, story);
    Form1& f = *f_;
    for (QCheckBox* c : {f.sen(), f.iti(), f.atai2(), f.jikan(), f.atai()}) c->setChecked(true);
    f.Combo1()->setCurrentText(QStringLiteral("0"));
    test::Driver d(f);
    const QRect inner(410, 50, 525, 509);
    auto same = [&](const char* when) {
      const QImage screen = test::onScreen(f, inner);
      const QImage fresh = f.gamen()->inner()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      int differ = 0;
      for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) differ += screen.pixel(x, y) != fresh.pixel(x, y);
      QVERIFY2(differ == 0, qPrintable(story + QStringLiteral(", %1: %2 pixels stale").arg(QLatin1String(when)).arg(differ)));
    };
    (void)test::onScreen(f, inner);  // shown once before anything moves
    if (story == QLatin1String("a1")) {
      d.click(f.a1());
      same("at the end");
    } else if (story.startsWith(QLatin1String("abus2"))) {
      for (menu::Item v : {menu::Item::Colour, menu::Item::Answers, menu::Item::FineGrid}) f.act(v);
      d.click(f.abus2());
      for (int m = 1; m < 30; ++m) {
        f.tugihe()->click();
        d.run();
        if (m % 7 == 0) same("running");
      }
      for (int i = 0; i < 6; ++i) {
        f.act(menu::Item::Back);
        same("back");
      }
      f.act(menu::Item::Colour);
      same("colour off while back");
      f.tugihe()->click();
      d.run();
      same("on again");
    } else if (story.startsWith(QLatin1String("ab1"))) {
      d.click(f.ab1());
      for (menu::Item v : {menu::Item::FineGrid, menu::Item::Colour, menu::Item::Answers, menu::Item::FineGrid,
                           menu::Item::Colour, menu::Item::Answers}) {
        f.act(v);
        same("a view switched");
      }
    } else {
      f.act(menu::Item::Colour);
      d.atMinute(40, [&] { QTest::mouseClick(f.syoki(), Qt::LeftButton); });
      d.click(f.a1());
      same("at the end");
    }
  }

  // Drawn minute by minute on the screen, the graph is the same picture as
  // drawn at once: growing a line repaints only where it grew, and leaves
  // nothing behind that the whole line would not show.
  void graphGrownEqualsGraphDrawnAtOnce_data() {
    QTest::addColumn<QString>("scenario");
    QTest::newRow("A") << QStringLiteral("a1");
    QTest::newRow("bus, with its stops") << QStringLiteral("bus1");
    QTest::newRow("A and B, strokes taking turns") << QStringLiteral("ab1");
  }
  void graphGrownEqualsGraphDrawnAtOnce() {
    QFETCH(QString, scenario);
    Form1& f = *f_;
    test::Driver d(f);
    f.sen()->setChecked(true);
    auto* b = f.findChild<QAbstractButton*>(scenario);
    QVERIFY(b);
    QTest::qWait(0);
    (void)f.gamen()->inner()->grab();  // the screen's picture exists before the run
    d.click(b);
    const QImage shown = f.gamen()->inner()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = f.gamen()->renderPicture(1.0).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), whole.size());
    // Only the picture: the parked guide lines lie below the visible area.
    int differ = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) differ += shown.pixel(x, y) != whole.pixel(x, y);
    QCOMPARE(differ, 0);
  }
};

ICHI_TEST_MAIN(TstRender)
#include "tst_render.moc"
