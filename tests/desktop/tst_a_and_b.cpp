// Walkers A and B on one graph: where the lines cross, which point starts the
// time line, B's box while B waits, B's first segment, B frozen after minute
// 63, the end state and the manual variant's presses.

#include <QtTest>
#include <memory>

#include "scenarios/walker_a.h"
#include "scenarios/walker_b.h"
#include "support/runlook.h"
#include "support/testmain.h"

using namespace ichi;
using namespace ichi::test;

namespace {

const QLineF kA(70, 40, 470, 440);
const QLineF kB(120, 40, 385, 437.5);

}  // namespace

class TestAAndB : public QObject {
  Q_OBJECT
  std::unique_ptr<Stage> stage_;

 private slots:
  void init() {
    stage_ = std::make_unique<Stage>();
    QVERIFY(stage_->exposed());
  }
  void cleanup() { stage_.reset(); }

  // B catches A up at minute 30, 2500 m from the station.
  void meetAtThirty() {
    QCOMPARE(walkerA(30).y, 190.0);
    QCOMPARE(walkerB(30).y, 190.0);
    QCOMPARE(walkerA(30).d, 2500);
    QCOMPARE(walkerB(30).d, 2500);
  }

  void timeLine_data() {
    QTest::addColumn<int>("m");
    QTest::addColumn<double>("top");
    QTest::newRow("0 A alone") << 0 << 40.0;
    QTest::newRow("10 B not yet plotted") << 10 << 90.0;
    QTest::newRow("11 B higher") << 11 << 47.5;
    QTest::newRow("20 B higher") << 20 << 115.0;
    QTest::newRow("29 B higher") << 29 << 182.5;
    QTest::newRow("30 together") << 30 << 190.0;
    QTest::newRow("31 A higher") << 31 << 195.0;
    QTest::newRow("63 A higher") << 63 << 355.0;
    QTest::newRow("64 B left behind") << 64 << 360.0;
    QTest::newRow("80 A at the station") << 80 << 440.0;
  }
  // The vertical time line starts at the higher of the minute's two points.
  void timeLine() {
    QFETCH(int, m);
    QFETCH(double, top);
    Form1& f = stage_->f;
    MinuteLog log(f, stage_->seam);

    click(f, QStringLiteral("ab1"));

    const double x = 5 * m + 70;
    QCOMPARE(log.at(m).guide[int(Guide::Line6)], QLineF(x, top, x, 440));
  }

  void waitingB_data() {
    QTest::addColumn<int>("m");
    QTest::addColumn<bool>("values");
    for (int m : {0, 5, 9, 10}) {
      QTest::addRow("minute %d, values shown", m) << m << true;
      QTest::addRow("minute %d, values off", m) << m << false;
    }
  }
  // Minutes 0-10: B stays at the park with its guide lines parked; with
  // 位置の値 ticked Text4 shows 4000 at the park's level while Text3 follows A.
  void waitingB() {
    QFETCH(int, m);
    QFETCH(bool, values);
    Form1& f = stage_->f;
    f.atai2()->setChecked(values);
    f.Text4()->setText(QStringLiteral("x"));
    f.Text4()->move(280, 300);
    f.Text3()->setText(QStringLiteral("y"));
    f.Text3()->move(208, 300);
    f.reset();
    const Look before = look(f);
    MinuteLog log(f, stage_->seam);

    click(f, QStringLiteral("ab1"));

    const Look& l = log.at(m);
    QCOMPARE(l.top[int(Marker::B)], 64.0);
    QCOMPARE(l.guide[int(Guide::Line3_0)], before.guide[int(Guide::Line3_0)]);
    QCOMPARE(l.guide[int(Guide::Line3_1)], before.guide[int(Guide::Line3_1)]);
    QCOMPARE(l.top[int(Marker::A)], 5.0 * m + 64);
    if (values) {
      QCOMPARE(l.text[3], num(4000));
      QCOMPARE(l.at[3], QPoint(0, 25));
      QCOMPARE(l.text[2], num(4000 - 50 * m));
      QCOMPARE(l.at[2], QPoint(0, 5 * m + 25));
    } else {
      QCOMPARE(l.text[3], before.text[3]);
      QCOMPARE(l.at[3], before.at[3]);
      QCOMPARE(l.text[2], before.text[2]);
      QCOMPARE(l.at[2], before.at[2]);
    }
  }

  // B's first segment is drawn at minute 11, from the park end of minute 10.
  void firstBSegment() {
    Form1& f = stage_->f;
    QImage at10, at11;
    stage_->seam.atMinute(10, [&] { at10 = f.gamen()->renderPicture(1); });
    stage_->seam.atMinute(11, [&] { at11 = f.gamen()->renderPicture(1); });

    click(f, QStringLiteral("ab1"));

    QVERIFY(!isInk(at10, QPointF(120, 40)));
    QCOMPARE(strayInk(at10, {QLineF(70, 40, 120, 90)}), QPoint(-1, -1));
    QVERIFY(inkedAlong(at11, QPointF(120, 40), QPointF(125, 47.5), 5));
    QCOMPARE(strayInk(at11, {QLineF(70, 40, 125, 95), QLineF(120, 40, 125, 47.5)}), QPoint(-1, -1));
  }

  // From minute 64 on nothing of B changes.
  void bFrozenAfter63() {
    Form1& f = stage_->f;
    MinuteLog log(f, stage_->seam);

    click(f, QStringLiteral("ab1"));

    const Look& at63 = log.at(63);
    QCOMPARE(at63.top[int(Marker::B)], 461.5);
    QCOMPARE(at63.text[3], num(25));
    QVERIFY(std::abs(at63.at[3].y() - 422.5) <= 0.5);
    for (int m = 64; m <= 80; ++m) {
      const Look& l = log.at(m);
      QCOMPARE(l.top[int(Marker::B)], at63.top[int(Marker::B)]);
      QCOMPARE(l.guide[int(Guide::Line3_0)], at63.guide[int(Guide::Line3_0)]);
      QCOMPARE(l.guide[int(Guide::Line3_1)], at63.guide[int(Guide::Line3_1)]);
      QCOMPARE(l.text[3], at63.text[3]);
      QCOMPARE(l.at[3], at63.at[3]);
    }
    QCOMPARE(at63.guide[int(Guide::Line3_1)], QLineF(0, 437.5, 385, 437.5));
  }

  void end_data() {
    QTest::addColumn<QString>("run");
    QTest::newRow("ab1") << "ab1";
    QTest::newRow("ab2") << "ab2";
  }
  void end() {
    QFETCH(QString, run);
    Form1& f = stage_->f;
    MinuteLog log(f, stage_->seam);

    click(f, run);

    // Minute 30: both at 2500 m, side by side on the road.
    const Look& at30 = log.at(30);
    QCOMPARE(at30.top[int(Marker::A)], 214.0);
    QCOMPARE(at30.top[int(Marker::B)], 214.0);
    QCOMPARE(at30.text[2], num(2500));
    QCOMPARE(at30.text[3], num(2500));

    QCOMPARE(int(f.run().minute), 81);
    QVERIFY(!f.tugihe()->isEnabled());
    QCOMPARE(f.runDepth(), 0);
    QCOMPARE(f.markerTop(Marker::A), 464.0);
    QCOMPARE(f.markerTop(Marker::B), 461.5);
    QCOMPARE(f.markerTop(Marker::Bus), 464.0);
    QCOMPARE(f.Text1()->text(), num(80));
    QCOMPARE(f.Text3()->text(), num(0));
    QCOMPARE(f.Text3()->pos(), QPoint(0, 425));
    QCOMPARE(f.Text4()->text(), num(25));
    QCOMPARE(f.guide(Guide::Line4_1), QLineF(0, 440, 470, 440));
    QCOMPARE(f.guide(Guide::Line6), QLineF(470, 440, 470, 440));

    const QImage img = f.gamen()->renderPicture(1);
    QVERIFY(inkedAlong(img, kA.p1(), kA.p2(), 41));
    QVERIFY(inkedAlong(img, kB.p1(), kB.p2(), 41));
    QVERIFY(isInk(img, QPointF(220, 190)));
    QCOMPARE(strayInk(img, {kA, kB}), QPoint(-1, -1));
  }

  void manualPresses() {
    QCOMPARE(pressesDuring(stage_->f, QStringLiteral("ab2")), minutes(1, 79));
    QVERIFY(!stage_->f.tugihe()->isEnabled());
  }
};

ICHI_TEST_MAIN(TestAAndB)
#include "tst_a_and_b.moc"
