// The bus: the five-segment timetable, the zig-zag it draws, its guide lines
// and boxes, and the manual variant's presses.

#include <QtTest>
#include <memory>

#include "scenarios/bus.h"
#include "support/runlook.h"
#include "support/testmain.h"

using namespace ichi;
using namespace ichi::test;

namespace {

// The corners of the bus's graph: station, park, park, station, station, park.
const QPointF kCorners[] = {{70, 440}, {170, 40}, {220, 40}, {320, 440}, {370, 440}, {470, 40}};

}  // namespace

// Each slot, and each row of a data-driven slot, gets a Stage of its own through init() and
// cleanup(), so a run's drawing, markers and minute cannot carry over into the next check.
class TestBus : public QObject {
  Q_OBJECT
  std::unique_ptr<Stage> stage_;

 private slots:
  void init() {
    stage_ = std::make_unique<Stage>();
    QVERIFY(stage_->exposed());
  }
  void cleanup() { stage_.reset(); }

  // Values stream in the order minute, top, y, d. The bus covers 200 m a minute and 10 m make one
  // pixel: at minute 31 it is 200 m back from the park, so d = 3800, top = 464 - 380 = 84 and y =
  // 84 - 24 = 60.
  void schedule_data() {
    scheduleColumns();
    QTest::newRow("0 at the station") << 0 << 464.0 << 440.0 << 0;
    QTest::newRow("10 going up") << 10 << 264.0 << 240.0 << 2000;
    QTest::newRow("20 reaches the park") << 20 << 64.0 << 40.0 << 4000;
    QTest::newRow("21 stopped") << 21 << 64.0 << 40.0 << 4000;
    QTest::newRow("30 still stopped") << 30 << 64.0 << 40.0 << 4000;
    QTest::newRow("31 going down") << 31 << 84.0 << 60.0 << 3800;
    QTest::newRow("40 going down") << 40 << 264.0 << 240.0 << 2000;
    QTest::newRow("50 reaches the station") << 50 << 464.0 << 440.0 << 0;
    QTest::newRow("51 stopped") << 51 << 464.0 << 440.0 << 0;
    QTest::newRow("60 still stopped") << 60 << 464.0 << 440.0 << 0;
    QTest::newRow("61 going up") << 61 << 444.0 << 420.0 << 200;
    QTest::newRow("80 at the park") << 80 << 64.0 << 40.0 << 4000;
  }
  void schedule() { compareSchedule(&bus); }

  // The three views agree at every minute: y is top - 24, top is 464 - d/10.
  void scheduleConsistent() {
    // Minute 80 is included, so the minutes between the table's rows are covered up to the end of
    // the run.
    for (int m = 0; m <= 80; ++m) {
      const Position p = bus(m);
      QCOMPARE(p.y, p.top - 24);
      QCOMPARE(p.top, 464 - p.d / 10.0);
    }
  }

  void zigzag_data() {
    QTest::addColumn<QString>("run");
    QTest::newRow("bus1") << "bus1";
    QTest::newRow("bus2") << "bus2";
  }
  // Five straight pieces meeting at the corners, nothing past the last one,
  // and the end state of the run.
  void zigzag() {
    QFETCH(QString, run);
    Form1& f = stage_->f;
    QImage at20, at30;
    // The hooks must be set before the click, because the run takes place inside it. They fill the
    // two images by reference, so both have to outlive the run.
    stage_->seam.atMinute(20, [&] { at20 = f.gamen()->renderPicture(1); });
    stage_->seam.atMinute(30, [&] { at30 = f.gamen()->renderPicture(1); });

    click(f, run);

    // The stop at the park is drawn by minutes 21-30.
    QVERIFY(isInk(at20, QPointF(170, 40)));
    // At minute 20 the line's end is at x = 5 * 20 + 70 = 170, so 180 is still paper. By minute 30
    // it has reached 220.
    QVERIFY(!isInk(at20, QPointF(180, 40)));
    QVERIFY(inkedAlong(at30, QPointF(170, 40), QPointF(220, 40)));
    QVERIFY(!isInk(at30, QPointF(226, 40)));

    const QImage img = f.gamen()->renderPicture(1);
    // Six corners make five pieces, hence i + 1 in the bound.
    for (int i = 0; i + 1 < int(std::size(kCorners)); ++i) {
      const QPointF a = kCorners[i], b = kCorners[i + 1];
      QVERIFY2(inkedAlong(img, a, b, 21), qPrintable(QStringLiteral("piece %1").arg(i + 1)));
      QVERIFY2(!isInk(img, beside(a, b, 8)) && !isInk(img, beside(a, b, -8)),
               qPrintable(QStringLiteral("piece %1 is too wide or misplaced").arg(i + 1)));
    }
    QVERIFY(!isInk(img, beyond(kCorners[4], kCorners[5], 6)));
    QVERIFY(!isInk(img, QPointF(480, 40)));
    std::vector<QLineF> pieces;
    for (int i = 0; i + 1 < int(std::size(kCorners)); ++i) pieces.emplace_back(kCorners[i], kCorners[i + 1]);
    QCOMPARE(strayInk(img, pieces), QPoint(-1, -1));

    QCOMPARE(int(f.run().minute), 81);
    QVERIFY(!f.tugihe()->isEnabled());
    QCOMPARE(f.runDepth(), 0);
    // The bus ends at the park, 464 - 4000 / 10 = 64. A and B stay at their starting 64, since
    // this run moves the bus alone.
    QCOMPARE(f.markerTop(Marker::Bus), 64.0);
    QCOMPARE(f.markerTop(Marker::A), 64.0);
    QCOMPARE(f.markerTop(Marker::B), 64.0);
    QCOMPARE(f.Text1()->text(), num(80));
    QCOMPARE(f.Text2()->text(), num(80));
    // At minute 80 the time box is at x = 5 * 80 + 45 = 445; the distance box is 15 above the
    // graph point, 40 - 15 = 25.
    QCOMPARE(f.Text2()->pos(), QPoint(445, 444));
    QCOMPARE(f.Text3()->text(), num(4000));
    QCOMPARE(f.Text3()->pos(), QPoint(0, 25));
    QCOMPARE(f.guide(Guide::Line5_0), QLineF(377, 89, 408, 89));
    QCOMPARE(f.guide(Guide::Line5_1), QLineF(0, 40, 470, 40));
    QCOMPARE(f.guide(Guide::Line6), QLineF(470, 40, 470, 440));
  }

  void minute_data() {
    QTest::addColumn<int>("m");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("d");
    // One row for each of the five segments, away from the corners. At minute 45 the bus has gone
    // down for 15 minutes: 4000 - 15 * 200 = 1000.
    QTest::newRow("10 going up") << 10 << 264.0 << 240.0 << 2000;
    QTest::newRow("25 at the park") << 25 << 64.0 << 40.0 << 4000;
    QTest::newRow("45 going down") << 45 << 364.0 << 340.0 << 1000;
    QTest::newRow("55 at the station") << 55 << 464.0 << 440.0 << 0;
    QTest::newRow("75 going up") << 75 << 164.0 << 140.0 << 3000;
  }
  // What a minute shows with every box ticked; the window-side guide line
  // starts at the bus's right edge, x = 377.
  void minute() {
    QFETCH(int, m);
    QFETCH(double, top);
    QFETCH(double, y);
    QFETCH(int, d);
    Form1& f = stage_->f;
    // The log has to exist before the click, or the run would be over with nothing recorded.
    MinuteLog log(f, stage_->seam);

    click(f, QStringLiteral("bus1"));

    const Look& l = log.at(m);
    const double x = 5 * m + 70;
    QCOMPARE(l.text[0], num(m));
    QCOMPARE(l.top[int(Marker::Bus)], top);
    // y + 49 equals top + 25, the middle of the 50-pixel-high bus. At minute 10 that is 240 + 49 =
    // 289.
    QCOMPARE(l.guide[int(Guide::Line5_0)], QLineF(377, y + 49, 408, y + 49));
    QCOMPARE(l.guide[int(Guide::Line5_1)], QLineF(0, y, x, y));
    QCOMPARE(l.guide[int(Guide::Line6)], QLineF(x, y, x, 440));
    QCOMPARE(l.text[1], num(m));
    QCOMPARE(l.at[1], QPoint(5 * m + 45, 444));
    QCOMPARE(l.text[2], num(d));
    QCOMPARE(l.at[2], QPoint(0, int(y) - 15));
  }

  void manualPresses() {
    QCOMPARE(pressesDuring(stage_->f, QStringLiteral("bus2")), minutes(1, 79));
    QVERIFY(!stage_->f.tugihe()->isEnabled());
  }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included at the end; without it the
// meta-object is undefined at link time.
ICHI_TEST_MAIN(TestBus)
#include "tst_bus.moc"
