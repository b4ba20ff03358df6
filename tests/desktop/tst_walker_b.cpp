// Walker B: the schedule, the ten minutes of waiting, the walk, the manual
// variant's presses, a reset during the walk and a B run nested in an A run.

#include <QtTest>
#include <memory>

#include "scenarios/walker_b.h"
#include "support/runlook.h"
#include "support/testmain.h"

using namespace ichi;
using namespace ichi::test;

namespace {

// B's walk from minute 10 to 63 on the graph.
const QPointF kWalkStart(120, 40);
const QPointF kWalkEnd(385, 437.5);

}  // namespace

class TestWalkerB : public QObject {
  Q_OBJECT
  std::unique_ptr<Stage> stage_;

 private slots:
  void init() {
    stage_ = std::make_unique<Stage>();
    QVERIFY(stage_->exposed());
  }
  void cleanup() { stage_.reset(); }

  void schedule_data() {
    scheduleColumns();
    QTest::newRow("10 sets off") << 10 << 64.0 << 40.0 << 4000;
    QTest::newRow("11 half pixel") << 11 << 71.5 << 47.5 << 3925;
    QTest::newRow("12 whole") << 12 << 79.0 << 55.0 << 3850;
    QTest::newRow("13 half again") << 13 << 86.5 << 62.5 << 3775;
    QTest::newRow("30 meets A") << 30 << 214.0 << 190.0 << 2500;
    QTest::newRow("63 last") << 63 << 461.5 << 437.5 << 25;
  }
  void schedule() { compareSchedule(&walkerB); }

  void waiting_data() {
    QTest::addColumn<QString>("run");
    QTest::newRow("b1") << "b1";
    QTest::newRow("b2") << "b2";
  }
  // Every box ticked: minutes 0-9 change the clock, Text2 and Text3 and
  // nothing else; in particular no step wait runs (advance stays as the reset
  // left it, 次 stays disabled) and the picture is the bare grid.
  void waiting() {
    QFETCH(QString, run);
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    f.Text3()->setText(QStringLiteral("x"));
    f.Text4()->setText(QStringLiteral("y"));
    f.reset();
    const Look before = look(f);
    const QImage grid = f.gamen()->renderPicture(1);
    QImage at9;
    seam.atMinute(9, [&] { at9 = f.gamen()->renderPicture(1); });
    MinuteLog log(f, seam);

    click(f, run);

    for (int m = 0; m <= 9; ++m) {
      Look want = before;
      want.minute = m;
      want.text[0] = num(m);
      want.text[1] = num(m);
      want.at[1] = QPoint(5 * m + 45, 444);
      want.text[2] = num(4000);
      want.at[2] = QPoint(0, 25);
      QVERIFY2(log.has(m), qPrintable(QStringLiteral("minute %1 never paused").arg(m)));
      QCOMPARE(log.at(m).describe(), want.describe());
    }
    QVERIFY(at9 == grid);
  }

  // Minute 10 plots a dot at (120, 40) and nothing else.
  void firstPlotIsADot() {
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    const QImage grid = f.gamen()->renderPicture(1);
    QImage at10;
    seam.atMinute(10, [&] { at10 = f.gamen()->renderPicture(1); });

    click(f, QStringLiteral("b1"));

    QVERIFY(!at10.isNull());
    QVERIFY(isInk(at10, kWalkStart));
    int changed = 0;
    for (int y = 0; y < grid.height(); ++y)
      for (int x = 0; x < grid.width(); ++x) {
        if (grid.pixel(x, y) == at10.pixel(x, y)) continue;
        ++changed;
        QVERIFY2(std::hypot(x - 120, y - 40) <= 4,
                 qPrintable(QStringLiteral("minute 10 changed pixel (%1,%2)").arg(x).arg(y)));
      }
    QVERIFY2(changed >= 9, "the dot is too small to see");
  }

  void end_data() {
    QTest::addColumn<QString>("run");
    QTest::newRow("b1") << "b1";
    QTest::newRow("b2") << "b2";
  }
  void end() {
    QFETCH(QString, run);
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    MinuteLog log(f, seam);

    click(f, run);

    QCOMPARE(int(f.run().minute), 64);
    QVERIFY(!f.tugihe()->isEnabled());
    QCOMPARE(f.runDepth(), 0);
    QCOMPARE(f.markerTop(Marker::B), 461.5);
    QCOMPARE(f.markerTop(Marker::A), 64.0);
    QCOMPARE(f.markerTop(Marker::Bus), 464.0);
    QCOMPARE(f.Text1()->text(), num(63));
    QCOMPARE(f.Text2()->text(), num(63));
    QCOMPARE(f.Text2()->pos(), QPoint(360, 444));
    // 25 m from the station, level with y 437.5: the box's top is 422.5,
    // on a whole pixel next to it.
    QCOMPARE(f.Text3()->text(), num(25));
    QCOMPARE(f.Text3()->x(), 0);
    QVERIFY2(std::abs(f.Text3()->y() - 422.5) <= 0.5, qPrintable(QString::number(f.Text3()->y())));
    QCOMPARE(f.guide(Guide::Line3_0), QLineF(305, 486.5, 408, 486.5));
    QCOMPARE(f.guide(Guide::Line3_1), QLineF(0, 437.5, 385, 437.5));
    QCOMPARE(f.guide(Guide::Line6), QLineF(385, 437.5, 385, 440));
    // Minute 63 was shown like this already, before its pause.
    Look last = look(f);
    last.minute = 63;
    QCOMPARE(log.at(63).describe(), last.describe());

    const QImage img = f.gamen()->renderPicture(1);
    QVERIFY(inkedAlong(img, kWalkStart, kWalkEnd, 41));
    QVERIFY(!isInk(img, beyond(kWalkStart, kWalkEnd, 6)));
    QVERIFY(!isInk(img, beside(kWalkStart, kWalkEnd, 8)));
    QVERIFY(!isInk(img, beside(kWalkStart, kWalkEnd, -8)));
    QCOMPARE(strayInk(img, {QLineF(kWalkStart, kWalkEnd)}), QPoint(-1, -1));
  }

  // The manual run waits for 次 first after minute 11, then after every
  // minute up to 62; the presses come from a real click on the button.
  void manualPresses() {
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    MinuteLog log(f, seam);
    QCOMPARE(pressesDuring(f, QStringLiteral("b2")), minutes(11, 62));
    QVERIFY(!log.at(10).next);  // not yet enabled while minute 10 shows
    QVERIFY(log.at(11).next);   // enabled by the wait after minute 10, which passed at once
    QCOMPARE(log.at(11).advance, 0);
    QVERIFY(!f.tugihe()->isEnabled());
  }

  void resetDuringWalk_data() {
    QTest::addColumn<QString>("run");
    QTest::addColumn<int>("at");
    QTest::newRow("b1 at 20") << "b1" << 20;
    QTest::newRow("b2 at 20") << "b2" << 20;
    QTest::newRow("b1 at 50") << "b1" << 50;
  }
  // The reset leaves minute at 5; the walk goes on from minute 6 with its
  // formulas as they are, so B stands above the park end of the road, and
  // the first new segment starts where B had got to.
  void resetDuringWalk() {
    QFETCH(QString, run);
    QFETCH(int, at);
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    bool resumed = false;
    Look six;
    QImage img6;
    seam.atMinute(at, [&] {
      click(f, QStringLiteral("syoki"));
      seam.atMinute(6, [&] {
        resumed = true;
        six = look(f);
        img6 = f.gamen()->renderPicture(1);
      });
    });

    click(f, run);

    QVERIFY(resumed);
    QCOMPARE(six.text[0], num(6));
    QCOMPARE(six.top[int(Marker::B)], 34.0);
    QCOMPARE(six.text[2], num(4300));
    QCOMPARE(six.at[2], QPoint(0, -5));
    QCOMPARE(six.guide[int(Guide::Line3_1)], QLineF(0, 10, 100, 10));
    QCOMPARE(six.guide[int(Guide::Line6)], QLineF(100, 10, 100, 440));
    const QPointF reached(5 * at + 70, 7.5 * (at - 10) + 40);
    QVERIFY(inkedAlong(img6, reached, QPointF(100, 10)));
    QCOMPARE(int(f.run().minute), 64);
    QCOMPARE(f.markerTop(Marker::B), 461.5);
    QVERIFY(!f.tugihe()->isEnabled());
  }

  void nestedInA_data() {
    QTest::addColumn<QString>("outer");
    QTest::addColumn<QString>("inner");
    QTest::addColumn<int>("at");
    QTest::newRow("b1 in a1 at 30") << "a1" << "b1" << 30;
    QTest::newRow("b2 in a2 at 30") << "a2" << "b2" << 30;
    QTest::newRow("b1 in a1 at 70") << "a1" << "b1" << 70;
  }
  // B alone ends with minute at 64, inside A's pause; A then goes on from
  // minute 65, its first segment starting at its own point of minute `at`.
  void nestedInA() {
    QFETCH(QString, outer);
    QFETCH(QString, inner);
    QFETCH(int, at);
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    int depth = 0;
    Look l65;
    QImage img65;
    seam.atMinute(at, [&] {
      click(f, inner);
      // A minute 65 shown by B's run would be a fault; record the first one.
      seam.atMinute(65, [&] {
        depth = f.runDepth();
        l65 = look(f);
        img65 = f.gamen()->renderPicture(1);
      });
    });

    click(f, outer);

    QCOMPARE(depth, 1);
    QCOMPARE(l65.text[0], num(65));
    QCOMPARE(l65.top[int(Marker::A)], 389.0);
    QCOMPARE(l65.top[int(Marker::B)], 461.5);  // where B's own run left it
    QCOMPARE(l65.text[2], num(750));
    QCOMPARE(l65.at[2], QPoint(0, 350));
    const QPointF aBefore(5 * at + 70, 5 * at + 40);
    const QPointF a65(395, 365);
    QVERIFY(inkedAlong(img65, aBefore, a65));
    QVERIFY(inkedAlong(img65, kWalkStart, kWalkEnd));
    // B's reset wiped what A had drawn before.
    QVERIFY(!isInk(img65, QPointF(95, 65)));

    QCOMPARE(int(f.run().minute), 81);
    QCOMPARE(f.runDepth(), 0);
    QCOMPARE(f.markerTop(Marker::A), 464.0);
    QCOMPARE(f.Text1()->text(), num(80));
    QVERIFY(!f.tugihe()->isEnabled());
    const QImage img = f.gamen()->renderPicture(1);
    QVERIFY(inkedAlong(img, a65, QPointF(470, 440)));
  }
};

ICHI_TEST_MAIN(TestWalkerB)
#include "tst_walker_b.moc"
