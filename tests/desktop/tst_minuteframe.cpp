// The steps of one animated minute, called directly on a real window: where
// each one puts its aid, that each reads its check box when it runs, that an
// unticked box freezes its aid without hiding it, and the graph line's gap.

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "app/controls.h"
#include "app/form1.h"
#include "app/gamen.h"
#include "engine/minuteframe.h"
#include "support/runlook.h"
#include "support/testmain.h"

using namespace ichi;
using ichi::test::isInk;
using ichi::test::look;
using ichi::test::Look;

Q_DECLARE_METATYPE(const ichi::Mover*)

namespace {

// Rows of the panel image in column x that carry the graph's black.
std::set<int> inkRows(const QImage& img, int x) {
  std::set<int> rows;
  for (int y = 0; y < img.height(); ++y) {
    const QColor c = img.pixelColor(x, y);
    if (c.red() < 64 && c.green() < 64 && c.blue() < 64) rows.insert(y);
  }
  return rows;
}

}  // namespace

class TstMinuteFrame : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;

 private slots:
  void init();
  void cleanup() { f_.reset(); }

  void clockIgnoresTheBoxes_data();
  void clockIgnoresTheBoxes();
  void placesTheAids_data();
  void placesTheAids();
  void eachStepReadsItsBoxWhenItRuns_data();
  void eachStepReadsItsBoxWhenItRuns();
  void plotMovesTheMarkerWithSenUnticked();
  void graphLineResumesAfterAGap();
  void halfPixelsDrawnAtTheirPlace_data();
  void halfPixelsDrawnAtTheirPlace();
};

void TstMinuteFrame::init() {
  f_ = std::make_unique<Form1>();
  f_->show();
  QVERIFY(QTest::qWaitForWindowExposed(f_.get()));
  test::tickAll(*f_, false);
}

void TstMinuteFrame::clockIgnoresTheBoxes_data() {
  QTest::addColumn<bool>("ticked");
  QTest::addColumn<int>("m");
  QTest::addColumn<QString>("text");
  QTest::newRow("unticked, 0") << false << 0 << " 0";
  QTest::newRow("unticked, 37") << false << 37 << " 37";
  QTest::newRow("ticked, 80") << true << 80 << " 80";
}

void TstMinuteFrame::clockIgnoresTheBoxes() {
  QFETCH(bool, ticked);
  QFETCH(int, m);
  QFETCH(QString, text);
  test::tickAll(*f_, ticked);
  frame::clock(*f_, m);
  QCOMPARE(f_->Text1()->text(), text);
}

// Every aid of one object at one minute, with every box ticked. Expected
// places are worked out from the marker lefts (A 224, B 280, bus 352).
void TstMinuteFrame::placesTheAids_data() {
  QTest::addColumn<const Mover*>("mover");
  QTest::addColumn<int>("m");
  QTest::addColumn<double>("top");
  QTest::addColumn<double>("y");
  QTest::addColumn<int>("d");
  QTest::addColumn<QLineF>("windowGuide");
  QTest::addColumn<QLineF>("panelGuide");
  QTest::addColumn<QLineF>("timeGuide");
  QTest::addColumn<QString>("minuteText");
  QTest::addColumn<QPoint>("minuteAt");
  QTest::addColumn<QString>("metresText");
  QTest::addColumn<double>("metresTop");

  QTest::newRow("A at 40") << &kWalkerA << 40 << 264.0 << 240.0 << 2000 << QLineF(249, 289, 408, 289)
                           << QLineF(0, 240, 270, 240) << QLineF(270, 240, 270, 440) << " 40"
                           << QPoint(245, 444) << " 2000" << 225.0;
  QTest::newRow("A at 0") << &kWalkerA << 0 << 64.0 << 40.0 << 4000 << QLineF(249, 89, 408, 89)
                          << QLineF(0, 40, 70, 40) << QLineF(70, 40, 70, 440) << " 0" << QPoint(45, 444)
                          << " 4000" << 25.0;
  QTest::newRow("A at 80") << &kWalkerA << 80 << 464.0 << 440.0 << 0 << QLineF(249, 489, 408, 489)
                           << QLineF(0, 440, 470, 440) << QLineF(470, 440, 470, 440) << " 80"
                           << QPoint(445, 444) << " 0" << 425.0;
  QTest::newRow("B at 11, half pixel") << &kWalkerB << 11 << 71.5 << 47.5 << 3925 << QLineF(305, 96.5, 408, 96.5)
                                       << QLineF(0, 47.5, 125, 47.5) << QLineF(125, 47.5, 125, 440) << " 11"
                                       << QPoint(100, 444) << " 3925" << 32.5;
  QTest::newRow("bus at 20") << &kBus << 20 << 264.0 << 240.0 << 2000 << QLineF(377, 289, 408, 289)
                             << QLineF(0, 240, 170, 240) << QLineF(170, 240, 170, 440) << " 20"
                             << QPoint(145, 444) << " 2000" << 225.0;
}

void TstMinuteFrame::placesTheAids() {
  QFETCH(const Mover*, mover);
  QFETCH(int, m);
  QFETCH(double, top);
  QFETCH(double, y);
  QFETCH(int, d);
  QFETCH(QLineF, windowGuide);
  QFETCH(QLineF, panelGuide);
  QFETCH(QLineF, timeGuide);
  QFETCH(QString, minuteText);
  QFETCH(QPoint, minuteAt);
  QFETCH(QString, metresText);
  QFETCH(double, metresTop);
  test::tickAll(*f_);
  GraphPoint prev{5.0 * m + 70, y};
  frame::plot(*f_, *mover, prev, m, top, y);
  frame::positionGuides(*f_, *mover, m, y);
  frame::timeGuide(*f_, m, y);
  frame::timeValue(*f_, m);
  frame::positionValue(*f_, f_->Text4(), y, d);

  QCOMPARE(f_->markerTop(mover->marker), top);
  QCOMPARE(f_->guide(mover->windowGuide), windowGuide);
  QCOMPARE(f_->guide(mover->panelGuide), panelGuide);
  QCOMPARE(f_->guide(Guide::Line6), timeGuide);
  QCOMPARE(f_->Text2()->text(), minuteText);
  QCOMPARE(f_->Text2()->pos(), minuteAt);
  QCOMPARE(f_->Text4()->text(), metresText);
  QCOMPARE(f_->Text4()->x(), 0);
  // A box stands on whole pixels; a half-pixel top goes to a neighbour.
  QVERIFY2(std::abs(f_->Text4()->y() - metresTop) <= 0.5, qPrintable(QString::number(f_->Text4()->y())));
  QCOMPARE(prev.x, 5.0 * m + 70);
  QCOMPARE(prev.y, y);
}

// Each step with its box unticked changes nothing; ticked, the same call
// places its aid; unticked again, the aid stays where it was, visible.
void TstMinuteFrame::eachStepReadsItsBoxWhenItRuns_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<int>("step");
  QTest::newRow("position guides, iti") << "iti" << 0;
  QTest::newRow("time guide, jikan") << "jikan" << 1;
  QTest::newRow("time value, atai") << "atai" << 2;
  QTest::newRow("position value, atai2") << "atai2" << 3;
  QTest::newRow("plot, sen") << "sen" << 4;
}

void TstMinuteFrame::eachStepReadsItsBoxWhenItRuns() {
  QFETCH(QString, box);
  QFETCH(int, step);
  Form1& f = *f_;
  GraphPoint prev{70, 40};
  const std::function<void(int)> steps[] = {
      [&](int m) { frame::positionGuides(f, kWalkerA, m, 5 * m + 40); },
      [&](int m) { frame::timeGuide(f, m, 5 * m + 40); },
      [&](int m) { frame::timeValue(f, m); },
      [&](int m) { frame::positionValue(f, f.Text3(), 5 * m + 40, 4000 - 50 * m); },
      [&](int m) { frame::plot(f, kWalkerA, prev, m, 5 * m + 64, 5 * m + 40); },
  };
  auto* check = f.findChild<QCheckBox*>(box);
  QVERIFY(check);

  // The marker moves whatever the boxes say; what is compared is the aids.
  auto aids = [&] {
    Look l = look(f);
    l.top[int(Marker::A)] = 0;
    return l.describe();
  };
  const QString parked = aids();
  steps[step](10);
  QCOMPARE(aids(), parked);

  check->setChecked(true);
  steps[step](20);
  const QString placed = aids();
  QVERIFY(placed != parked);

  check->setChecked(false);
  steps[step](30);
  QCOMPARE(aids(), placed);
  // Frozen, not hidden.
  for (QLineEdit* t : {f.Text2(), f.Text3()}) QVERIFY(!t->isHidden());
  QVERIFY(f.sceneItem(QStringLiteral("Line4(0)"))->border.isValid());
  QVERIFY(f.gamen()->guide(1).colour.isValid());  // Line4(1)
  QVERIFY(f.gamen()->guide(3).colour.isValid());  // Line6
}

void TstMinuteFrame::plotMovesTheMarkerWithSenUnticked() {
  GraphPoint prev{70, 40};
  const std::size_t before = f_->gamen()->pictureSize();
  frame::plot(*f_, kWalkerA, prev, 40, 264, 240);
  QCOMPARE(f_->markerTop(Marker::A), 264.0);
  QCOMPARE(f_->gamen()->pictureSize(), before);
  QCOMPARE(prev.x, 270.0);  // the next line starts here
  QCOMPARE(prev.y, 240.0);
}

// A's minutes 0-3 drawn, 4-6 not, 7-9 drawn: the line picks up at minute 6's
// point, so the stretch between minutes 3 and 6 stays blank.
void TstMinuteFrame::graphLineResumesAfterAGap() {
  GraphPoint prev{70, 40};
  for (int m = 0; m <= 9; ++m) {
    f_->sen()->setChecked(m <= 3 || m >= 7);
    frame::plot(*f_, kWalkerA, prev, m, 5 * m + 64, 5 * m + 40);
  }
  const QImage img = f_->gamen()->renderPicture(1);
  auto a = [](double m) { return QPointF(5 * m + 70, 5 * m + 40); };
  QVERIFY(test::inkedAlong(img, a(0.2), a(3)));
  QVERIFY(test::inkedAlong(img, a(6), a(9)));
  for (double m : {3.6, 4.0, 4.5, 5.0, 5.4})
    QVERIFY2(!isInk(img, a(m)), qPrintable(QStringLiteral("ink at minute %1").arg(m)));
}

// On a display of twice (three times) the density, a horizontal stretch of
// graph line at a half-pixel height lies one device row (one and a half: in
// between) below the one at the whole pixel above it.
void TstMinuteFrame::halfPixelsDrawnAtTheirPlace_data() {
  QTest::addColumn<int>("dpr");
  QTest::newRow("2x") << 2;
  QTest::newRow("3x") << 3;
}

void TstMinuteFrame::halfPixelsDrawnAtTheirPlace() {
  QFETCH(int, dpr);
  f_->sen()->setChecked(true);
  auto rowsAt = [&](double y) {
    f_->reset();
    GraphPoint prev{130, y};
    frame::plot(*f_, kWalkerB, prev, 16, 0, y);  // (130, y) to (150, y)
    return inkRows(f_->gamen()->renderPicture(dpr), 140 * dpr);
  };
  const std::set<int> whole = rowsAt(190);
  const std::set<int> half = rowsAt(190.5);
  const std::set<int> next = rowsAt(191);
  QVERIFY(!whole.empty());
  QCOMPARE(half.size(), whole.size());
  QCOMPARE(next.size(), whole.size());
  QCOMPARE(*next.begin() - *whole.begin(), dpr);
  if (dpr % 2 == 0)
    QCOMPARE(*half.begin() - *whole.begin(), dpr / 2);
  else
    QVERIFY(*half.begin() > *whole.begin() && *half.begin() < *next.begin());
}

ICHI_TEST_MAIN(TstMinuteFrame)
#include "tst_minuteframe.moc"
