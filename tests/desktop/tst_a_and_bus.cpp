// Walker A and the bus on one graph: the three meetings, which point starts
// the time line, the end state and the manual variant's presses.

#include <QtTest>
#include <memory>

#include "scenarios/bus.h"
#include "scenarios/walker_a.h"
#include "support/runlook.h"
#include "support/testmain.h"

using namespace ichi;
using namespace ichi::test;

namespace {

// On the graph x grows by 5 a minute from 70, and y grows downwards from 40 at the park (4000 m)
// to 440 at the station (0 m), so one unit of y is 10 m.
const QLineF kA(70, 40, 470, 440);
// The pieces join at minutes 20, 30, 50 and 60; x = 170, for instance, is minute (170 − 70) / 5 =
// 20. The level pieces are the bus standing at the park, then at the station.
const std::vector<QLineF> kBus = {QLineF(70, 440, 170, 40), QLineF(170, 40, 220, 40), QLineF(220, 40, 320, 440),
                                  QLineF(320, 440, 370, 440), QLineF(370, 440, 470, 40)};

// The three meetings: minute, graph y, distance from the station.
void meetings() {
  // Names and types here must match the QFETCH lines of both tests that use these rows.
  QTest::addColumn<int>("m");
  QTest::addColumn<double>("y");
  QTest::addColumn<int>("d");
  // A is at 40 + 5 × 16 = 120 and the bus at 440 − 20 × 16 = 120; (440 − 120) × 10 gives 3200 m.
  QTest::newRow("16 first meeting") << 16 << 120.0 << 3200;
  QTest::newRow("40 bus catches A up") << 40 << 240.0 << 2000;
  QTest::newRow("64 third meeting") << 64 << 360.0 << 800;
}

}  // namespace

class TestAAndBus : public QObject {
  Q_OBJECT
  std::unique_ptr<Stage> stage_;

 private slots:
  // Qt Test calls this before each data row, so no row sees marks or markers left by another; if
  // the check fails, that row's test is skipped.
  void init() {
    stage_ = std::make_unique<Stage>();
    QVERIFY(stage_->exposed());
  }
  void cleanup() { stage_.reset(); }

  void meet_data() { meetings(); }
  void meet() {
    QFETCH(int, m);
    QFETCH(double, y);
    QFETCH(int, d);
    QCOMPARE(walkerA(m).y, y);
    QCOMPARE(bus(m).y, y);
    QCOMPARE(walkerA(m).d, d);
    QCOMPARE(bus(m).d, d);
  }

  void meetOnWindow_data() { meetings(); }
  // At a meeting the two markers stand level, both boxes show the same
  // distance at the same height, and both guide lines lie at the same y.
  void meetOnWindow() {
    QFETCH(int, m);
    QFETCH(double, y);
    QFETCH(int, d);
    Form1& f = stage_->f;
    // Must exist before the click: the run is over when click returns, and its minutes are read
    // back afterwards.
    MinuteLog log(f, stage_->seam);

    click(f, QStringLiteral("abus1"));

    const Look& l = log.at(m);
    const double x = 5 * m + 70;
    // Everything hangs on y by fixed offsets: at minute 16, y = 120 puts the markers at 144, the
    // boxes at 105 and the road's guide lines at 169.
    QCOMPARE(l.top[int(Marker::A)], y + 24);
    QCOMPARE(l.top[int(Marker::Bus)], y + 24);
    QCOMPARE(l.text[2], num(d));
    QCOMPARE(l.text[3], num(d));
    QCOMPARE(l.at[2], QPoint(0, int(y) - 15));
    QCOMPARE(l.at[3], QPoint(0, int(y) - 15));
    QCOMPARE(l.guide[int(Guide::Line4_0)], QLineF(249, y + 49, 408, y + 49));
    QCOMPARE(l.guide[int(Guide::Line5_0)], QLineF(377, y + 49, 408, y + 49));
    QCOMPARE(l.guide[int(Guide::Line4_1)], QLineF(0, y, x, y));
    QCOMPARE(l.guide[int(Guide::Line5_1)], QLineF(0, y, x, y));
    QCOMPARE(l.guide[int(Guide::Line6)], QLineF(x, y, x, 440));
  }

  // The higher point has the smaller y. At minute 55 A is at 40 + 5 × 55 = 315 and the bus at 440,
  // so 315; at minute 70 the bus is at 240 and A at 390, so 240.
  void timeLine_data() {
    QTest::addColumn<int>("m");
    QTest::addColumn<double>("top");
    QTest::newRow("0 A at the park") << 0 << 40.0;
    QTest::newRow("10 A higher") << 10 << 90.0;
    QTest::newRow("21 bus at the park") << 21 << 40.0;
    QTest::newRow("25 bus at the park") << 25 << 40.0;
    QTest::newRow("30 bus at the park") << 30 << 40.0;
    QTest::newRow("31 bus going down") << 31 << 60.0;
    QTest::newRow("55 A higher, bus at the station") << 55 << 315.0;
    QTest::newRow("70 bus higher") << 70 << 240.0;
    QTest::newRow("80 bus at the park") << 80 << 40.0;
  }
  void timeLine() {
    QFETCH(int, m);
    QFETCH(double, top);
    Form1& f = stage_->f;
    MinuteLog log(f, stage_->seam);

    click(f, QStringLiteral("abus1"));

    const double x = 5 * m + 70;
    QCOMPARE(log.at(m).guide[int(Guide::Line6)], QLineF(x, top, x, 440));
  }

  void end_data() {
    QTest::addColumn<QString>("run");
    QTest::newRow("abus1") << "abus1";
    QTest::newRow("abus2") << "abus2";
  }
  void end() {
    QFETCH(QString, run);
    Form1& f = stage_->f;

    click(f, run);

    // The counter stops one past the last minute drawn, 80.
    QCOMPARE(int(f.run().minute), 81);
    QVERIFY(!f.tugihe()->isEnabled());
    QCOMPARE(f.runDepth(), 0);
    QCOMPARE(f.markerTop(Marker::A), 464.0);
    QCOMPARE(f.markerTop(Marker::Bus), 64.0);
    // B takes no part, so its marker still stands at the park's level, 40 + 24.
    QCOMPARE(f.markerTop(Marker::B), 64.0);
    QCOMPARE(f.Text1()->text(), num(80));
    QCOMPARE(f.Text3()->text(), num(0));
    QCOMPARE(f.Text3()->pos(), QPoint(0, 425));
    // Text4 carries the bus's distance in this run.
    QCOMPARE(f.Text4()->text(), num(4000));
    QCOMPARE(f.Text4()->pos(), QPoint(0, 25));
    QCOMPARE(f.guide(Guide::Line4_0), QLineF(249, 489, 408, 489));
    QCOMPARE(f.guide(Guide::Line4_1), QLineF(0, 440, 470, 440));
    QCOMPARE(f.guide(Guide::Line5_0), QLineF(377, 89, 408, 89));
    QCOMPARE(f.guide(Guide::Line5_1), QLineF(0, 40, 470, 40));
    QCOMPARE(f.guide(Guide::Line6), QLineF(470, 40, 470, 440));

    const QImage img = f.gamen()->renderPicture(1);
    QVERIFY(inkedAlong(img, kA.p1(), kA.p2(), 41));
    for (const QLineF& piece : kBus) QVERIFY(inkedAlong(img, piece.p1(), piece.p2(), 21));
    for (const QPointF meet : {QPointF(150, 120), QPointF(270, 240), QPointF(390, 360)}) QVERIFY(isInk(img, meet));
    std::vector<QLineF> all = kBus;
    all.push_back(kA);
    // The checks above only prove that the expected lines are there; this one covers ink away from
    // them.
    QCOMPARE(strayInk(img, all), QPoint(-1, -1));
  }

  void manualPresses() {
    // Minutes 0 and 80 take no press.
    QCOMPARE(pressesDuring(stage_->f, QStringLiteral("abus2")), minutes(1, 79));
    QVERIFY(!stage_->f.tugihe()->isEnabled());
  }
};

ICHI_TEST_MAIN(TestAAndBus)
#include "tst_a_and_bus.moc"
