// The run engine's figures, on a real window (offscreen):
//  - the work of one animated minute of walker A with every aid on, the
//    repaint the event loop does for it included, the pause left out;
//  - the CPU used while a step wait and a pause wait 3 s each, beside a
//    loop that polls the tick count and serves events until the deadline;
//  - how far pauses overrun their length.
// One figure a line, with its goal.

#include <time.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/application.h"
#include "app/controls.h"
#include "app/form1.h"
#include "engine/eventseam.h"
#include "engine/minuteframe.h"
#include "scenarios/walker_a.h"
#include "support/runlook.h"

using namespace ichi;
using Clock = std::chrono::steady_clock;

namespace {

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void figure(const char* what, double value, const char* unit, double goal) {
  const bool ok = value < goal;
  std::printf("%-58s %9.3f %-3s (goal < %g %s) %s\n", what, value, unit, goal, unit, ok ? "ok" : "MISSED");
  std::fflush(stdout);
}

void note(const char* what, double value, const char* unit) {
  std::printf("%-58s %9.3f %s\n", what, value, unit);
  std::fflush(stdout);
}

// Share of one core used while `wait` runs.
double coreShare(const std::function<void()>& wait) {
  const double cpu0 = cpuSeconds();
  const auto t0 = Clock::now();
  wait();
  return (cpuSeconds() - cpu0) / secondsSince(t0) * 100.0;
}

void minuteCost(Form1& f) {
  constexpr int kRuns = 60;
  std::vector<double> perMinute;
  perMinute.reserve(kRuns * 81);
  double stepsAlone = 0;
  for (int r = 0; r < kRuns; ++r) {
    f.reset();
    QCoreApplication::processEvents();  // the reset's repaint is not a minute's
    GraphPoint prev{70, 40};
    for (int m = 0; m <= 80; ++m) {
      const auto t0 = Clock::now();
      f.run().minute = static_cast<std::int16_t>(m);
      frame::single(f, kWalkerA, prev, m, walkerA(m));
      stepsAlone += secondsSince(t0) * 1000.0;
      QCoreApplication::processEvents();  // what the pause's first pass would paint
      perMinute.push_back(secondsSince(t0) * 1000.0);
    }
  }
  double sum = 0;
  for (double v : perMinute) sum += v;
  std::sort(perMinute.begin(), perMinute.end());
  figure("one minute, every aid on, with its repaint (mean)", sum / perMinute.size(), "ms", 0.5);
  note("  the same, 99th percentile", perMinute[perMinute.size() * 99 / 100], "ms");
  note("  of which the steps, before the repaint (mean)", stepsAlone / perMinute.size(), "ms");
}

void waitingCpu(Form1& f) {
  constexpr int kMs = 3000;
  const double stepWait = coreShare([&] {
    f.run().minute = 10;
    f.run().advance = 0;
    QTimer::singleShot(kMs, [&] { QTest::mouseClick(f.tugihe(), Qt::LeftButton); });
    f.stepWait(80);
  });
  const double pause = coreShare([&] { f.pacing().pause(kMs); });
  QtEventSeam ticks;
  const double polling = coreShare([&] {
    const std::uint32_t start = ticks.tickCount();
    std::uint32_t now = start;
    while (static_cast<std::int32_t>(now - start) < kMs) {
      now = ticks.tickCount();
      QCoreApplication::processEvents();
    }
  });
  figure("CPU during a 3 s step wait", stepWait, "%", 2);
  figure("CPU during a 3 s pause", pause, "%", 2);
  note("CPU of a busy-polling 3 s pause, for comparison", polling, "%");
}

void overshoot(Form1& f) {
  std::vector<double> over;
  for (int i = 0; i < 40; ++i) {
    const int ms = 5 + (i * 7) % 41;  // 5 to 45 ms
    f.Combo1()->setCurrentText(QString::number(ms));
    const auto t0 = Clock::now();
    f.speedRead();
    over.push_back(secondsSince(t0) * 1000.0 - ms);
  }
  std::sort(over.begin(), over.end());
  figure("pause overshoot beyond its length (median)", over[over.size() / 2], "ms", 2);
  note("  the same, largest of 40", over.back(), "ms");
  note("  the same, smallest of 40 (ticks are whole ms)", over.front(), "ms");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  prepareApplication(app);
  Form1 f;
  f.show();
  if (!QTest::qWaitForWindowExposed(&f)) {
    std::fprintf(stderr, "bench_engine: the window was never shown\n");
    return 1;
  }
  test::tickAll(f);
  minuteCost(f);
  waitingCpu(f);
  overshoot(f);
  return 0;
}
