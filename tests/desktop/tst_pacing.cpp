// The pause and the step wait: with a scripted clock (wraps, overshooting
// waits, events waking a wait early) and with the real event loop.

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "app/controls.h"
#include "app/form1.h"
#include "engine/eventseam.h"
#include "engine/pacing.h"
#include "engine/runstate.h"
#include "support/runlook.h"
#include "support/testmain.h"

using ichi::EventSeam;
using ichi::Pacing;
using ichi::RunState;
using ichi::test::postClick;

namespace {

constexpr std::int32_t kLongest = std::numeric_limits<std::int32_t>::max();

// A clock that moves only when the engine serves events. A wait with a
// deadline lasts until the deadline plus `overshoot`, or only `wake` ticks
// when an event is taken to arrive first; a wait without deadline lasts one
// tick. Every call is logged: 'p' pending pass, 'w' blocking wait.
class ScriptSeam : public EventSeam {
 public:
  std::uint32_t now = 0;
  std::uint32_t overshoot = 0;
  std::uint32_t wake = 0;  // 0: no early wake
  std::string calls;
  std::function<void()> onPass;  // at every pass, after events were handled
  // For each wait with a deadline: the deadline it asked for, in ticks from `origin`.
  std::uint32_t origin = 0;
  std::uint32_t latestAsked = 0;

  std::uint32_t tickCount() override { return now; }

  void servePending() override {
    calls += 'p';
    guard();
    QCoreApplication::processEvents();
    if (onPass) onPass();
  }

  void serveWaiting(std::int32_t maxMs) override {
    calls += 'w';
    guard();
    QCoreApplication::processEvents();
    if (onPass) onPass();
    if (maxMs < 0) {
      now += 1;
      return;
    }
    const std::uint32_t asked = now - origin + static_cast<std::uint32_t>(maxMs);
    if (asked > latestAsked) latestAsked = asked;
    const std::uint32_t lasts = wake && wake < static_cast<std::uint32_t>(maxMs) ? wake
                                                                                 : maxMs + overshoot;
    now += lasts;
  }

 private:
  void guard() {
    if (calls.size() > 100000) qFatal("the wait never ended (%zu serve calls)", calls.size());
  }
};

// The real seam, counting how often the engine comes back to it.
class CountingSeam : public EventSeam {
 public:
  long calls = 0;
  std::uint32_t tickCount() override { return real_.tickCount(); }
  void servePending() override {
    ++calls;
    real_.servePending();
  }
  void serveWaiting(std::int32_t maxMs) override {
    ++calls;
    real_.serveWaiting(maxMs);
  }

 private:
  ichi::QtEventSeam real_;
};

}  // namespace

class TstPacing : public QObject {
  Q_OBJECT
 private slots:
  void pauseLastsAtLeastMs_data();
  void pauseLastsAtLeastMs();
  void pauseWithNothingToWaitServesNothing_data();
  void pauseWithNothingToWaitServesNothing();
  void pauseServesClicks_data();
  void pauseServesClicks();

  void stepWaitAtLastMinute_data();
  void stepWaitAtLastMinute();
  void stepWaitPassesAfterOnePassWhenAdvanceIsSet();
  void stepWaitBlocksUntilAdvance();
  void nextClickSetsAdvanceAndDisables();
  void nextClickServedInsideStepWaitReleasesIt();

  void realTickCountMoves();
  void realPauseBlocks_data();
  void realPauseBlocks();
  void realStepWaitBlocks();
  void realNestedWaitIsNotWokenByOuterPause();
};

// ---- pause ---------------------------------------------------------------------

void TstPacing::pauseLastsAtLeastMs_data() {
  QTest::addColumn<uint>("start");
  QTest::addColumn<int>("ms");
  QTest::addColumn<uint>("overshoot");
  QTest::addColumn<uint>("wake");
  QTest::addColumn<uint>("slack");  // how far past `ms` the pause may end

  QTest::newRow("from zero") << 0u << 100 << 0u << 0u << 0u;
  QTest::newRow("wraps in the middle") << 0xFFFFFFFFu - 49 << 100 << 0u << 0u << 0u;
  QTest::newRow("wraps at the first tick") << 0xFFFFFFFFu << 100 << 0u << 0u << 0u;
  QTest::newRow("1 ms across the wrap") << 0xFFFFFFFFu << 1 << 0u << 0u << 0u;
  QTest::newRow("crosses the signed boundary") << 0x7FFFFFFFu - 9 << 100 << 0u << 0u << 0u;
  QTest::newRow("wait overshoots, across the wrap") << 0xFFFFFFF0u << 100 << 3u << 0u << 3u;
  QTest::newRow("events wake it early, across the wrap") << 0xFFFFFFF0u << 100 << 0u << 7u << 7u;
  QTest::newRow("longest pause, across the wrap") << 0xFFFFFFF0u << kLongest << 0u << 0u << 0u;
  // Read as signed, a tick read one past the longest pause looks negative.
  QTest::newRow("longest pause, wait overshoots") << 0xFFFFFFF0u << kLongest << 5u << 0u << 5u;
}

void TstPacing::pauseLastsAtLeastMs() {
  QFETCH(uint, start);
  QFETCH(int, ms);
  QFETCH(uint, overshoot);
  QFETCH(uint, wake);
  QFETCH(uint, slack);
  RunState run;
  ScriptSeam seam;
  seam.now = seam.origin = start;
  seam.overshoot = overshoot;
  seam.wake = wake;
  Pacing(run, seam).pause(ms);

  const std::uint32_t elapsed = seam.now - start;
  QVERIFY2(elapsed >= static_cast<std::uint32_t>(ms), qPrintable(QString::number(elapsed)));
  QVERIFY2(elapsed <= static_cast<std::uint32_t>(ms) + slack, qPrintable(QString::number(elapsed)));
  // No single wait is asked to sleep past the end of the pause.
  QVERIFY(seam.latestAsked <= static_cast<std::uint32_t>(ms));
  QVERIFY(seam.calls.find('w') != std::string::npos);  // it sleeps rather than polls
}

void TstPacing::pauseWithNothingToWaitServesNothing_data() {
  QTest::addColumn<int>("ms");
  QTest::newRow("0") << 0;
  QTest::newRow("-1") << -1;
  QTest::newRow("most negative") << std::numeric_limits<std::int32_t>::min();
}

void TstPacing::pauseWithNothingToWaitServesNothing() {
  QFETCH(int, ms);
  RunState run;
  ScriptSeam seam;
  seam.now = 0xFFFFFFFFu;
  Pacing(run, seam).pause(ms);
  QCOMPARE(QString::fromStdString(seam.calls), QString());
}

// A click queued before the pause is handled inside it, with the real loop;
// with nothing to wait for it stays queued.
void TstPacing::pauseServesClicks_data() {
  QTest::addColumn<int>("ms");
  QTest::addColumn<int>("handledInside");
  QTest::newRow("30 ms") << 30 << 1;
  QTest::newRow("0 ms") << 0 << 0;
  QTest::newRow("-5 ms") << -5 << 0;
}

void TstPacing::pauseServesClicks() {
  QFETCH(int, ms);
  QFETCH(int, handledInside);
  QPushButton button(QStringLiteral("x"));
  button.resize(60, 30);
  button.show();
  QCoreApplication::processEvents();
  int clicks = 0;
  connect(&button, &QPushButton::clicked, [&] { ++clicks; });

  RunState run;
  ichi::QtEventSeam seam;
  postClick(&button);
  Pacing(run, seam).pause(ms);
  QCOMPARE(clicks, handledInside);
  QCoreApplication::processEvents();
  QCOMPARE(clicks, 1);  // the click itself was good
}

// ---- step wait -------------------------------------------------------------------

void TstPacing::stepWaitAtLastMinute_data() {
  QTest::addColumn<int>("minute");
  QTest::addColumn<int>("last");
  QTest::addColumn<int>("advance");
  QTest::newRow("at the last minute") << 80 << 80 << 0;
  QTest::newRow("at the last minute, advance set") << 80 << 80 << 1;
  QTest::newRow("one past it") << 81 << 80 << 0;
  QTest::newRow("far past it") << 82 << 80 << 1;
  QTest::newRow("B alone ends at 63") << 63 << 63 << 0;
}

void TstPacing::stepWaitAtLastMinute() {
  QFETCH(int, minute);
  QFETCH(int, last);
  QFETCH(int, advance);
  RunState run;
  run.minute = static_cast<std::int16_t>(minute);
  run.advance = static_cast<std::int16_t>(advance);
  ScriptSeam seam;
  QPushButton next;
  next.setEnabled(true);
  Pacing(run, seam).stepWait(last, next);
  QVERIFY(!next.isEnabled());
  QCOMPARE(QString::fromStdString(seam.calls), QString());
  QCOMPARE(run.advance, advance);
  QCOMPARE(run.minute, minute);
}

// The first wait of a manual run: the reset left advance at 1.
void TstPacing::stepWaitPassesAfterOnePassWhenAdvanceIsSet() {
  RunState run;
  run.minute = 0;
  run.advance = 1;
  ScriptSeam seam;
  QPushButton next;
  next.setEnabled(false);
  bool enabledDuringPass = false;
  seam.onPass = [&] { enabledDuringPass = next.isEnabled(); };
  Pacing(run, seam).stepWait(80, next);
  QCOMPARE(QString::fromStdString(seam.calls), QStringLiteral("p"));
  QVERIFY(enabledDuringPass);
  QVERIFY(next.isEnabled());  // stays enabled for the next minute
  QCOMPARE(run.advance, 0);
}

void TstPacing::stepWaitBlocksUntilAdvance() {
  RunState run;
  run.minute = 79;
  run.advance = 0;
  ScriptSeam seam;
  QPushButton next;
  int passes = 0;
  seam.onPass = [&] {
    if (++passes == 4) run.advance = 1;
  };
  Pacing(run, seam).stepWait(80, next);
  // One pass that does not block, then blocking waits until advance is set.
  QCOMPARE(QString::fromStdString(seam.calls), QStringLiteral("pwww"));
  QCOMPARE(run.advance, 0);
  QVERIFY(next.isEnabled());
}

void TstPacing::nextClickSetsAdvanceAndDisables() {
  ichi::Form1 f;
  f.show();
  f.run().advance = 0;
  f.tugihe()->setEnabled(true);
  QTest::mouseClick(f.tugihe(), Qt::LeftButton);
  QCOMPARE(f.run().advance, 1);
  QVERIFY(!f.tugihe()->isEnabled());
  // A second press finds the button disabled and does nothing.
  f.run().advance = 0;
  QTest::mouseClick(f.tugihe(), Qt::LeftButton);
  QCOMPARE(f.run().advance, 0);
}

void TstPacing::nextClickServedInsideStepWaitReleasesIt() {
  ichi::Form1 f;
  f.show();
  ScriptSeam seam;
  f.setSeam(seam);
  f.run().minute = 10;
  f.run().advance = 0;
  int passes = 0;
  bool enabledBeforeClick = false;
  seam.onPass = [&] {
    if (++passes == 3) {
      enabledBeforeClick = f.tugihe()->isEnabled();
      postClick(f.tugihe());
      postClick(f.tugihe());  // a double press: both queued, served together
    }
  };
  f.stepWait(80);
  f.restoreSeam();
  QVERIFY(enabledBeforeClick);
  QVERIFY2(passes >= 4, "the clicks are served by the pass after they were queued");
  QCOMPARE(f.run().advance, 0);
  QVERIFY(!f.tugihe()->isEnabled());
}

// ---- the real event loop ------------------------------------------------------

void TstPacing::realTickCountMoves() {
  ichi::QtEventSeam seam;
  const std::uint32_t t0 = seam.tickCount();
  QThread::msleep(60);
  const std::uint32_t t1 = seam.tickCount();
  QVERIFY2(t1 - t0 >= 59, qPrintable(QStringLiteral("%1 ticks in 60 ms").arg(t1 - t0)));
  QVERIFY2(t1 - t0 < 60000, qPrintable(QStringLiteral("%1 ticks in 60 ms").arg(t1 - t0)));
}

void TstPacing::realPauseBlocks_data() {
  QTest::addColumn<int>("ms");
  QTest::newRow("50 ms") << 50;
  QTest::newRow("300 ms") << 300;
}

void TstPacing::realPauseBlocks() {
  QFETCH(int, ms);
  RunState run;
  CountingSeam seam;
  QElapsedTimer clock;
  clock.start();
  const std::uint32_t t0 = seam.tickCount();
  Pacing(run, seam).pause(ms);
  const std::uint32_t ticks = seam.tickCount() - t0;
  const qint64 real = clock.elapsed();
  QVERIFY2(ticks >= static_cast<std::uint32_t>(ms), qPrintable(QString::number(ticks)));
  QVERIFY2(real >= ms - 1, qPrintable(QString::number(real)));  // ticks are whole milliseconds
  QVERIFY2(real < ms + 5000, qPrintable(QString::number(real)));
  // Polling would come back thousands of times; sleeping, a handful.
  QVERIFY2(seam.calls <= 20, qPrintable(QStringLiteral("%1 serve calls").arg(seam.calls)));
}

void TstPacing::realStepWaitBlocks() {
  RunState run;
  run.minute = 3;
  run.advance = 0;
  CountingSeam seam;
  QPushButton next;
  QTimer::singleShot(200, [&] { run.advance = 1; });
  Pacing(run, seam).stepWait(80, next);
  QCOMPARE(run.advance, 0);
  QVERIFY2(seam.calls <= 10, qPrintable(QStringLiteral("%1 serve calls").arg(seam.calls)));
}

// A click in the last milliseconds of a pause starts a long nested wait. The
// pause's own wake-up must not keep waking that wait for its whole length.
void TstPacing::realNestedWaitIsNotWokenByOuterPause() {
  RunState outerRun, innerRun;
  CountingSeam outerSeam, innerSeam;
  QPushButton next;
  innerRun.minute = 1;
  innerRun.advance = 0;
  long innerCalls = -1;
  QTimer::singleShot(2, [&] {
    QTimer::singleShot(400, [&] { innerRun.advance = 1; });
    Pacing(innerRun, innerSeam).stepWait(80, next);
    innerCalls = innerSeam.calls;
  });
  Pacing(outerRun, outerSeam).pause(10);
  QTRY_VERIFY(innerCalls >= 0);
  QVERIFY2(innerCalls <= 8, qPrintable(QStringLiteral("%1 serve calls in 400 ms").arg(innerCalls)));
}

ICHI_TEST_MAIN(TstPacing)
#include "tst_pacing.moc"
