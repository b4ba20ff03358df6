// Walker A on the real window, events really served: the schedule, the
// straight line and end state, every aid at minute 40, the manual run's
// button, double presses, a reset and other runs nested in a run, boxes
// changed mid-run, and speed texts of every kind.

#include <QComboBox>
#include <QtTest>
#include <limits>
#include <memory>

#include "scenarios/walker_a.h"
#include "support/runlook.h"
#include "support/testmain.h"

using namespace ichi;
using namespace ichi::test;

namespace {

// A's graph point at minute m (fractional minutes for probes between points).
QPointF a(double m) { return QPointF(5 * m + 70, 5 * m + 40); }

// Where the reset parks the guide lines A uses.
const QLineF kParked40(88, 472, 112, 472);   // Line4(0)
const QLineF kParked41(40, 520, 64, 520);    // Line4(1)
const QLineF kParkedLine6(104, 520, 128, 520);

// The minutes at which events were served, with the depth of nesting, one
// entry per change: the course a run took.
struct Trail {
  QList<QPair<int, int>> steps;
  void record(Form1& f) {
    const QPair<int, int> now(f.run().minute, f.runDepth());
    if (steps.isEmpty() || steps.last() != now) steps << now;
  }
};

QList<QPair<int, int>> span(int from, int to, int depth) {
  QList<QPair<int, int>> l;
  for (int m = from; m <= to; ++m) l << qMakePair(m, depth);
  return l;
}

// The virtual clock at the first event pass of each minute 0-80, i.e. when
// that minute's pause began (the clock moves only in pauses).
class PauseStarts {
 public:
  explicit PauseStarts(TestSeam& seam) {
    for (int m = 0; m <= 80; ++m)
      seam.atMinute(m, [this, &seam, m] {
        seen_[m] = true;
        at_[m] = seam.now();
      });
  }
  PauseStarts(const PauseStarts&) = delete;
  PauseStarts& operator=(const PauseStarts&) = delete;
  bool seen(int m) const { return seen_[m]; }
  // How long minute m's pause lasted (m < 80).
  std::uint32_t lasted(int m) const { return at_[m + 1] - at_[m]; }

 private:
  std::uint32_t at_[81] = {};
  bool seen_[81] = {};
};

// Everything a finished A run leaves, with every box ticked.
void checkEndState(Form1& f) {
  QCOMPARE(int(f.run().minute), 81);
  QCOMPARE(f.runDepth(), 0);
  QVERIFY(!f.tugihe()->isEnabled());
  QCOMPARE(f.markerTop(Marker::A), 464.0);
  QCOMPARE(f.Text1()->text(), num(80));
  QCOMPARE(f.Text2()->text(), num(80));
  QCOMPARE(f.Text2()->pos(), QPoint(445, 444));
  QCOMPARE(f.Text3()->text(), num(0));
  QCOMPARE(f.Text3()->pos(), QPoint(0, 425));
  QCOMPARE(f.guide(Guide::Line4_0), QLineF(249, 489, 408, 489));
  QCOMPARE(f.guide(Guide::Line4_1), QLineF(0, 440, 470, 440));
  QCOMPARE(f.guide(Guide::Line6), QLineF(470, 440, 470, 440));
}

}  // namespace

class TestWalkerA : public QObject {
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
    QTest::newRow("0 at the park") << 0 << 64.0 << 40.0 << 4000;
    QTest::newRow("1") << 1 << 69.0 << 45.0 << 3950;
    QTest::newRow("40 half way") << 40 << 264.0 << 240.0 << 2000;
    QTest::newRow("79") << 79 << 459.0 << 435.0 << 50;
    QTest::newRow("80 at the station") << 80 << 464.0 << 440.0 << 0;
  }
  void schedule() { compareSchedule(&walkerA); }

  // Every minute's top, graph y and distance describe the same place.
  void scheduleAgreesWithTheMapping() {
    for (int m = 0; m <= 80; ++m) {
      const Position p = walkerA(m);
      QCOMPARE(p.y, p.top - 24);
      QCOMPARE(p.y, 440 - p.d / 10.0);
      QCOMPARE(walkerA(m).d - (m < 80 ? walkerA(m + 1).d : -50), 50);  // 50 m a minute
    }
  }

  void straightLineAndEnd_data() {
    QTest::addColumn<QString>("run");
    QTest::newRow("a1") << "a1";
    QTest::newRow("a2") << "a2";
  }
  // One straight line from (70, 40) to (470, 440) and nothing else; every
  // minute shown for at least the speed box's 100 ms.
  void straightLineAndEnd() {
    QFETCH(QString, run);
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    const PauseStarts pauses(seam);

    click(f, run);

    checkEndState(f);
    QCOMPARE(f.markerTop(Marker::B), 64.0);
    QCOMPARE(f.markerTop(Marker::Bus), 464.0);
    const QImage img = f.gamen()->renderPicture(1);
    QVERIFY(inkedAlong(img, a(0), a(80), 81));
    QVERIFY(!isInk(img, beyond(a(0), a(80), 6)));
    QVERIFY(!isInk(img, beyond(a(80), a(0), 6)));
    QVERIFY(!isInk(img, beside(a(0), a(80), 8)));
    QVERIFY(!isInk(img, beside(a(0), a(80), -8)));
    QCOMPARE(strayInk(img, {QLineF(a(0), a(80))}), QPoint(-1, -1));
    for (int m = 0; m < 80; ++m) {
      QVERIFY2(pauses.seen(m) && pauses.seen(m + 1), qPrintable(QStringLiteral("minute %1").arg(m)));
      QVERIFY2(pauses.lasted(m) >= 100, qPrintable(QStringLiteral("minute %1").arg(m)));
    }
  }

  // Paused after minute 40 of an automatic run with every box ticked.
  void everyAidAtMinute40() {
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    Look at40;
    QImage img;
    seam.atMinute(40, [&] {
      at40 = look(f);
      img = f.gamen()->renderPicture(1);
    });

    click(f, QStringLiteral("a1"));

    QVERIFY(!img.isNull());
    QVERIFY(inkedAlong(img, QPointF(70, 40), QPointF(270, 240), 41));
    QVERIFY(!isInk(img, beyond(QPointF(70, 40), QPointF(270, 240), 6)));
    QCOMPARE(strayInk(img, {QLineF(70, 40, 270, 240)}), QPoint(-1, -1));
    QCOMPARE(at40.guide[int(Guide::Line4_1)], QLineF(0, 240, 270, 240));
    QCOMPARE(at40.guide[int(Guide::Line4_0)], QLineF(249, 289, 408, 289));
    QCOMPARE(at40.guide[int(Guide::Line6)], QLineF(270, 240, 270, 440));
    QCOMPARE(at40.text[1], num(40));
    QCOMPARE(at40.at[1], QPoint(245, 444));
    QCOMPARE(at40.text[2], num(2000));
    QCOMPARE(at40.at[2], QPoint(0, 225));
    QCOMPARE(at40.text[0], num(40));
    QCOMPARE(at40.top[int(Marker::A)], 264.0);
    // The other objects' aids stay parked.
    QCOMPARE(at40.guide[int(Guide::Line3_0)], QLineF(40, 472, 64, 472));
    QCOMPARE(at40.guide[int(Guide::Line5_1)], QLineF(72, 520, 96, 520));
  }

  // 次 is disabled before the run and while minute 0 shows, enabled from the
  // end of minute 0 (whose wait passes at once), awaited first after minute
  // 1, disabled by each press, one minute per press, disabled after 80.
  void manualRunButton() {
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    MinuteLog log(f, seam);
    QList<bool> enabledAfterPress;
    connect(f.tugihe(), &QAbstractButton::clicked, &f, [&] { enabledAfterPress << f.tugihe()->isEnabled(); });
    QVERIFY(!f.tugihe()->isEnabled());

    QCOMPARE(pressesDuring(f, QStringLiteral("a2")), minutes(1, 79));

    QCOMPARE(enabledAfterPress, QList<bool>(79, false));
    QVERIFY(!log.at(0).next);
    QVERIFY(log.at(1).next);
    QCOMPARE(log.at(1).advance, 0);
    for (int m = 2; m <= 80; ++m) QVERIFY2(!log.at(m).next, qPrintable(QString::number(m)));
    checkEndState(f);
  }

  // A press during minute 1's pause (the button is already enabled then)
  // makes minute 1's wait pass at once.
  void pressDuringAPause() {
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    bool enabled = false;
    seam.atMinute(1, [&] {
      enabled = f.tugihe()->isEnabled();
      click(f, QStringLiteral("tugihe"));
    });
    QCOMPARE(pressesDuring(f, QStringLiteral("a2")), minutes(1, 79));
    QVERIFY(enabled);
  }

  void doublePressCountsOnce_data() {
    QTest::addColumn<bool>("queued");
    QTest::newRow("second press at once") << false;
    QTest::newRow("second press queued, served in the next pause") << true;
  }
  // The second of two quick presses finds 次 disabled: minute 11 is still
  // waited for.
  void doublePressCountsOnce() {
    QFETCH(bool, queued);
    Form1& f = stage_->f;
    bool doubled = false;
    connect(f.tugihe(), &QAbstractButton::clicked, &f, [&] {
      if (f.run().minute != 10 || doubled) return;
      doubled = true;
      if (queued)
        postClick(f.tugihe());
      else
        click(f, QStringLiteral("tugihe"));
    });
    QCOMPARE(pressesDuring(f, QStringLiteral("a2")), minutes(1, 79));
    QVERIFY(doubled);
  }

  void resetDuringRun_data() {
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("speed");
    // With speed 0 events are served only in step waits, and minute 80 has none.
    QTest::addColumn<int>("lastServed");
    // The pause goes on after the reset and serves events at minute 5.
    QTest::addColumn<bool>("servedAt5");
    QTest::newRow("a1, in the pause of minute 30") << "a1" << "100" << 80 << true;
    QTest::newRow("a2, in the step wait of minute 30") << "a2" << "0" << 79 << false;
  }
  // The graph is cleared and A goes back to the park; the run goes on from
  // minute 6, its first new segment starting where A had got to.
  void resetDuringRun() {
    QFETCH(QString, run);
    QFETCH(QString, speed);
    QFETCH(int, lastServed);
    QFETCH(bool, servedAt5);
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    f.Combo1()->setCurrentText(speed);
    const QImage grid = f.gamen()->renderPicture(1);
    Trail trail;
    seam.onServe([&] { trail.record(f); });
    Look afterReset, six;
    QImage cleared, img6;
    seam.atMinute(30, [&] {
      click(f, QStringLiteral("syoki"));
      afterReset = look(f);
      cleared = f.gamen()->renderPicture(1);
      seam.atMinute(6, [&] {
        six = look(f);
        img6 = f.gamen()->renderPicture(1);
      });
    });

    const QList<int> presses = pressesDuring(f, run);

    QCOMPARE(trail.steps, span(0, 30, 1) + span(5, servedAt5 ? 5 : 4, 1) + span(6, lastServed, 1));
    QCOMPARE(afterReset.minute, 5);
    QCOMPARE(afterReset.advance, 1);
    QCOMPARE(afterReset.top[int(Marker::A)], 64.0);
    QCOMPARE(afterReset.guide[int(Guide::Line4_0)], kParked40);
    QVERIFY(cleared == grid);

    QCOMPARE(six.text[0], num(6));
    QCOMPARE(six.top[int(Marker::A)], 94.0);
    QCOMPARE(six.guide[int(Guide::Line4_1)], QLineF(0, 70, 100, 70));
    QVERIFY(inkedAlong(img6, a(30), a(6), 25));
    QVERIFY(!isInk(img6, a(4)));                // the old line is gone
    QVERIFY(!isInk(img6, beyond(a(6), a(30), 6)));
    QCOMPARE(strayInk(img6, {QLineF(a(6), a(30))}), QPoint(-1, -1));

    if (run == QLatin1String("a2")) {
      // The reset released the wait of minute 30, without a press.
      QCOMPARE(presses, minutes(1, 29) + minutes(6, 79));
    }
    checkEndState(f);
    QVERIFY(!isInk(f.gamen()->renderPicture(1), a(4)));
  }

  // A manual run waiting in its step wait; B's automatic run is started
  // there. It ends with minute at 64 and advance at 1 (its reset), so the
  // wait passes and A goes on from minute 65 with its own previous point.
  void automaticRunNestedInAStepWait() {
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    f.Combo1()->setCurrentText(QStringLiteral("0"));  // events are served only in the step waits
    Trail trail;
    seam.onServe([&] { trail.record(f); });
    Look l65;
    QImage img65;
    seam.atMinute(20, [&] {
      click(f, QStringLiteral("b1"));
      seam.atMinute(65, [&] {
        l65 = look(f);
        img65 = f.gamen()->renderPicture(1);
      });
    });

    const QList<int> presses = pressesDuring(f, QStringLiteral("a2"));

    QCOMPARE(trail.steps, span(0, 20, 1) + span(65, 79, 1));
    QCOMPARE(presses, minutes(1, 19) + minutes(65, 79));
    QCOMPARE(l65.text[0], num(65));
    QCOMPARE(l65.top[int(Marker::A)], 389.0);
    QCOMPARE(l65.top[int(Marker::B)], 461.5);  // where B's run left it
    QVERIFY(inkedAlong(img65, a(20), a(65), 41));
    QVERIFY(!isInk(img65, a(15)));  // B's reset wiped A's first stretch
    checkEndState(f);
  }

  // An automatic run started in another's pause leaves minute at 81: the
  // outer run adds 1, is past its bound and ends without another minute.
  void runNestedInAPauseEndsTheOuterRun() {
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    Trail trail;
    seam.onServe([&] { trail.record(f); });
    seam.atMinute(30, [&] { click(f, QStringLiteral("a1")); });

    click(f, QStringLiteral("a1"));

    // The outer pause ends after the nested run, still serving: at minute 81.
    QCOMPARE(trail.steps, span(0, 30, 1) + span(0, 80, 2) + span(81, 81, 1));
    QCOMPARE(int(f.run().minute), 82);
    QCOMPARE(f.runDepth(), 0);
    QCOMPARE(f.markerTop(Marker::A), 464.0);
    QVERIFY(inkedAlong(f.gamen()->renderPicture(1), a(0), a(80), 81));
  }

  // A manual run nested in another's step wait ends normally with advance 0
  // and 次 disabled: the outer wait goes on waiting, with nothing to press,
  // until the reset releases it; then it goes on from minute 6.
  void manualRunNestedInAStepWait() {
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    f.Combo1()->setCurrentText(QStringLiteral("0"));
    Trail trail;
    int idle = 0;
    bool nextWhileStuck = true;
    seam.onServe([&] {
      trail.record(f);
      if (f.runDepth() == 1 && f.run().minute == 81 && ++idle == 50) {
        nextWhileStuck = f.tugihe()->isEnabled();
        click(f, QStringLiteral("syoki"));
      }
    });
    seam.atMinute(20, [&] { click(f, QStringLiteral("a2")); });

    const QList<int> presses = pressesDuring(f, QStringLiteral("a2"));

    QCOMPARE(trail.steps, span(0, 20, 1) + span(0, 79, 2) + span(81, 81, 1) + span(6, 79, 1));
    QCOMPARE(idle, 50);
    QVERIFY(!nextWhileStuck);
    QCOMPARE(presses, minutes(1, 19) + minutes(1, 79) + minutes(6, 79));
    checkEndState(f);
  }

  // Boxes changed during pauses act from the next minute on: the line starts
  // at minute 20's point and stops at minute 60's; A's guide lines follow A
  // from minute 21 and freeze at minute 50; the time aids and the distance
  // box come in at minute 71.
  void boxesChangedMidRun() {
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    tickAll(f, false);
    f.Text3()->setText(QStringLiteral("x"));
    Look at20, at21, at50, at70;
    seam.atMinute(20, [&] {
      at20 = look(f);
      f.sen()->setChecked(true);
      f.iti()->setChecked(true);
    });
    seam.atMinute(21, [&] { at21 = look(f); });
    seam.atMinute(50, [&] {
      at50 = look(f);
      f.iti()->setChecked(false);
    });
    seam.atMinute(60, [&] { f.sen()->setChecked(false); });
    seam.atMinute(70, [&] {
      at70 = look(f);
      for (QCheckBox* c : {f.jikan(), f.atai(), f.atai2()}) c->setChecked(true);
    });

    click(f, QStringLiteral("a1"));

    QCOMPARE(at20.guide[int(Guide::Line4_0)], kParked40);
    QCOMPARE(at20.guide[int(Guide::Line4_1)], kParked41);
    QCOMPARE(at20.text[0], num(20));
    QCOMPARE(at21.guide[int(Guide::Line4_0)], QLineF(249, 194, 408, 194));
    QCOMPARE(at21.guide[int(Guide::Line4_1)], QLineF(0, 145, 175, 145));
    QCOMPARE(at50.guide[int(Guide::Line4_1)], QLineF(0, 290, 320, 290));
    QCOMPARE(at70.guide[int(Guide::Line6)], kParkedLine6);
    QCOMPARE(at70.text[2], QStringLiteral("x"));
    QCOMPARE(at70.at[1], QPoint(160, 512));

    QCOMPARE(f.guide(Guide::Line4_0), QLineF(249, 339, 408, 339));
    QCOMPARE(f.guide(Guide::Line4_1), QLineF(0, 290, 320, 290));
    QCOMPARE(f.guide(Guide::Line6), QLineF(470, 440, 470, 440));
    QCOMPARE(f.Text2()->text(), num(80));
    QCOMPARE(f.Text2()->pos(), QPoint(445, 444));
    QCOMPARE(f.Text3()->text(), num(0));
    QCOMPARE(f.Text3()->pos(), QPoint(0, 425));
    QCOMPARE(f.markerTop(Marker::A), 464.0);

    const QImage img = f.gamen()->renderPicture(1);
    QVERIFY(inkedAlong(img, a(20), a(60), 41));
    QCOMPARE(strayInk(img, {QLineF(a(20), a(60))}), QPoint(-1, -1));
    QVERIFY(!isInk(img, beyond(a(60), a(20), 6)));
    QVERIFY(!isInk(img, beyond(a(20), a(60), 6)));
  }

  void speedTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ms");  // what each minute's pause lasts
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    QTest::newRow("preset 10") << "10" << 10;
    QTest::newRow("blank, 50, letter") << " 50x" << 50;
    QTest::newRow("2.5") << "2.5" << 2;
    QTest::newRow("full-width") << QStringLiteral("１００") << 100;
    QTest::newRow("ideographic blank only") << QStringLiteral("\u3000") << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("nan") << "nan" << 0;
    QTest::newRow("1e20") << "1e20" << kMax;
    QTest::newRow("-1e20") << "-1e20" << std::numeric_limits<std::int32_t>::min();
    QTest::newRow("40 digits") << QString(40, QLatin1Char('9')) << kMax;
    // As long as the box takes (32767 characters).
    QTest::newRow("30 000 letters") << QString(30000, QLatin1Char('z')) << 0;
    QTest::newRow("30 000 digits") << QString(30000, QLatin1Char('7')) << kMax;
    QTest::newRow("control characters") << QStringLiteral("\u0001\u007f7") << 0;
    QTest::newRow("emoji then digits") << QStringLiteral("\U0001F600 5") << 0;
  }
  // Whatever the box holds, the run completes, each minute paused for the
  // text's value (none at all for zero or less), clicks are answered during
  // the pauses that serve events and after the run, and the text is kept.
  void speedTexts() {
    QFETCH(QString, text);
    QFETCH(int, ms);
    Form1& f = stage_->f;
    TestSeam& seam = stage_->seam;
    f.Combo1()->setCurrentText(text);
    const PauseStarts pauses(seam);
    int toggledAt = -1;
    connect(f.jikan(), &QCheckBox::toggled, &f, [&] { toggledAt = f.run().minute; });
    seam.atMinute(40, [&] { postClick(f.jikan()); });

    click(f, QStringLiteral("a1"));

    QCOMPARE(f.Combo1()->currentText(), text);
    QCOMPARE(int(f.run().minute), 81);
    QCOMPARE(f.markerTop(Marker::A), 464.0);
    QCOMPARE(f.Text1()->text(), num(80));
    QVERIFY(inkedAlong(f.gamen()->renderPicture(1), a(0), a(80), 81));
    if (ms > 0) {
      QCOMPARE(toggledAt, 40);
      for (int m = 0; m < 80; ++m) {
        QVERIFY2(pauses.seen(m), qPrintable(QString::number(m)));
        const std::uint32_t lasted = pauses.lasted(m);
        QVERIFY2(lasted >= std::uint32_t(ms) && lasted <= std::uint32_t(ms) + 1,
                 qPrintable(QStringLiteral("minute %1: %2").arg(m).arg(lasted)));
      }
    } else {
      for (int m = 0; m <= 80; ++m) QVERIFY2(!pauses.seen(m), qPrintable(QString::number(m)));
      QCOMPARE(toggledAt, -1);
    }
    // Still answering: the reset.
    click(f, QStringLiteral("syoki"));
    QCOMPARE(f.markerTop(Marker::A), 64.0);
    QCOMPARE(int(f.run().minute), 5);
  }
};

ICHI_TEST_MAIN(TestWalkerA)
#include "tst_walker_a.moc"
