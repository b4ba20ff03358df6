// The pace of a run as a pupil meets it, in the window's own event loop:
// every minute is painted, even when each pause is over before it begins,
// and a pause ends when the tick count reaches its deadline, not up to a
// millisecond later.

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QtTest>
#include <chrono>
#include <cstdint>

#include "app/deadlinetimer.h"

#include "support/drive.h"
#include "support/testmain.h"
#include "support/window.h"

using namespace ichi;
using namespace std::chrono_literals;
using std::chrono::nanoseconds;

namespace {

// The texts a control showed each time it was painted.
class PaintedTexts : public QObject {
 public:
  explicit PaintedTexts(QLineEdit* e) : edit_(e) { e->installEventFilter(this); }
  QStringList texts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == edit_ && event->type() == QEvent::Paint &&
        (texts.isEmpty() || texts.constLast() != edit_->text()))
      texts << edit_->text();
    return false;
  }

 private:
  QLineEdit* edit_;
};

}  // namespace

class TestPace : public QObject {
  Q_OBJECT
 private slots:
  // At speed 1 on a clock that moves on by more than the pause while a
  // minute is drawn, every pause's deadline has passed by the time it starts:
  // the window still paints each minute before the next one is drawn.
  void everyMinuteIsPaintedWhenThePausesAreOverAtOnce() {
    auto f = test::shownWindow();
    QVERIFY(f);
    std::uint32_t now = 1000;
    f->setTickSource([&now] { return now += 3; });
    f->Combo1()->setCurrentText(QStringLiteral("1"));
    PaintedTexts clock(f->Text1());
    QTest::mouseClick(f->a1(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f->program().depth() == 0, 60000);
    f->setTickSource({});
    QStringList want;
    for (int m = 0; m <= 80; ++m) want << test::num(m);
    QStringList missing;
    for (const QString& m : want)
      if (!clock.texts.contains(m)) missing << m.trimmed();
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("minutes never painted: ") + missing.join(u' ')));
  }

  // Minute 0 drawn on a clock held part-way through a millisecond: the
  // pause began at that millisecond's tick, so the timer stands for what is
  // left until the tick count reaches the deadline, not for the pause's
  // whole length from now.
  void thePauseTimerStandsUntilTheDeadlinesTick_data() {
    QTest::addColumn<qint64>("clock");  // ns
    QTest::addColumn<QString>("speed");
    QTest::addColumn<qint64>("armed");  // ns
    QTest::newRow("on a tick") << qint64{1'000'000'000} << QStringLiteral("10") << qint64{10'000'000};
    QTest::newRow("0.4 ms into it") << qint64{1'000'400'000} << QStringLiteral("10") << qint64{9'600'000};
    QTest::newRow("just before the next") << qint64{1'000'999'999} << QStringLiteral("100") << qint64{99'000'001};
    QTest::newRow("a quarter into the tick before the wrap")
        << qint64{4'294'967'295'250'000} << QStringLiteral("10") << qint64{9'750'000};
  }
  void thePauseTimerStandsUntilTheDeadlinesTick() {
    QFETCH(qint64, clock);
    QFETCH(QString, speed);
    QFETCH(qint64, armed);
    auto f = test::shownWindow();
    QVERIFY(f);
    f->setClock([clock] { return nanoseconds(clock); });
    f->Combo1()->setCurrentText(speed);
    QTest::mouseClick(f->a1(), Qt::LeftButton);
    QCOMPARE(f->Text1()->text(), test::num(0));
    QCOMPARE(f->program().wait().kind, Wait::Kind::Tick);
    QVERIFY(f->deadline().isActive());
    QCOMPARE(f->deadline().interval().count(), armed);
    f->setClock({});
  }

  // The timer itself, on the real clock: it fires once, never before the
  // time asked for (a fraction of a millisecond included), and not at all
  // once stopped or started again.
  void theDeadlineTimerFiresNoSoonerThanAsked() {
    using Clock = std::chrono::steady_clock;
    int fired = 0;
    Clock::time_point at;
    DeadlineTimer t([&] {
      ++fired;
      at = Clock::now();
    });
    for (const nanoseconds in : {2'500'000ns, 700'000ns, 3'000'000ns}) {
      fired = 0;
      const Clock::time_point start = Clock::now();
      t.start(in);
      QVERIFY(t.isActive());
      QTRY_COMPARE_WITH_TIMEOUT(fired, 1, 5000);
      QVERIFY(!t.isActive());
      QVERIFY2(at - start >= in, qPrintable(QStringLiteral("fired %1 ns early").arg((in - (at - start)).count())));
    }
    // Stopped, also once its deadline has passed unseen (no events served
    // meanwhile), and started again before its deadline: `later` fires
    // well after both first deadlines, and t with it only if one held.
    fired = 0;
    DeadlineTimer later([&] { fired += 10; });
    const Clock::time_point start = Clock::now();
    t.start(1ms);
    while (Clock::now() < start + 2ms) {
    }
    t.stop();
    QVERIFY(!t.isActive());
    later.start(5ms);
    QTRY_COMPARE_WITH_TIMEOUT(fired, 10, 5000);
    t.start(1ms);
    t.start(10s);
    later.start(5ms);
    QTRY_COMPARE_WITH_TIMEOUT(fired, 20, 5000);
    QVERIFY(t.isActive());
    t.stop();
  }
};

ICHI_TEST_MAIN(TestPace)
#include "tst_pace.moc"
