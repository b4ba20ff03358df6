// The run's figures, on the real window (offscreen):
//  - the work of one animated minute of walker A with every aid on, the
//    repaint of what it changed included, the pause left out;
//  - the CPU used while a step wait and a pause wait 3 s each, on the
//    window's own event loop and deadline timer;
//  - how far pauses overrun their length.
// One figure a line, with its goal.

#include <time.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/application.h"
#include "app/controls.h"
#include "app/form1.h"
#include "bench/window.h"
#include "bench/figures.h"
#include "app/gamen.h"

using namespace ichi;
using Clock = std::chrono::steady_clock;

namespace {

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

using bench::figure;
using bench::note;

// Paints what the last steps changed, as the event loop would next: the
// window's pending repaint requests, nothing else.
void repaintNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

// Esc, as the user presses it: every run stops.
void escape(Form1& f) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(f.gamen(), &press);
}

void minuteCost(Form1& f) {
  constexpr int kRuns = 60;
  std::uint32_t now = 0;
  f.setTickSource([&now] { return now; });
  f.Combo1()->setCurrentText(QStringLiteral("100"));
  std::vector<double> perMinute;
  std::vector<double> stepsAlone;
  perMinute.reserve(kRuns * 81);
  for (int r = 0; r < kRuns; ++r) {
    f.a1()->click();  // the reset and minute 0
    repaintNow();
    while (f.program().wait().kind == Wait::Kind::Tick) {
      now = f.program().wait().at;
      const auto t0 = Clock::now();
      f.wake();  // what the deadline timer does: the next minute's steps
      stepsAlone.push_back(msSince(t0));
      repaintNow();
      perMinute.push_back(msSince(t0));
    }
  }
  f.setTickSource({});
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum / v.size();
  };
  figure("one minute, every aid on, with its repaint (mean)", mean(perMinute), "ms", 0.5);
  std::sort(perMinute.begin(), perMinute.end());
  note("  the same, 99th percentile", perMinute[perMinute.size() * 99 / 100], "ms");
  note("  of which the steps, before the repaint (mean)", mean(stepsAlone), "ms");
}

// The waits and pauses run on the window's own event loop: a chain of
// stages, each started by the one before from a timer or a signal.
class Waits : public QObject {
 public:
  explicit Waits(Form1& f) : f_(f) {}

  void start() { stepWait(); }

 private:
  static constexpr int kMs = 3000;

  void stepWait() {
    // A manual run at speed 100 waits for 次 from the end of minute 1, 0.2 s
    // after the click; the share is taken over the 3 s after that.
    f_.Combo1()->setCurrentText(QStringLiteral("100"));
    f_.a2()->click();
    QTimer::singleShot(500, this, [this] {
      if (f_.program().wait().kind != Wait::Kind::Next) std::printf("(the run was not waiting for 次)\n");
      const double cpu0 = cpuSeconds();
      const auto t0 = Clock::now();
      QTimer::singleShot(kMs, this, [this, cpu0, t0] {
        const double share = (cpuSeconds() - cpu0) / (msSince(t0) / 1000.0) * 100.0;
        escape(f_);
        figure("CPU during a 3 s step wait", share, "%", 2);
        pause();
      });
    });
  }

  void pause() {
    // Minute 0 of an automatic run shows for the speed box's 3000 ms.
    f_.Combo1()->setCurrentText(QString::number(kMs));
    const double cpu0 = cpuSeconds();
    const auto t0 = Clock::now();
    auto c = std::make_shared<QMetaObject::Connection>();
    *c = connect(f_.Text1(), &QLineEdit::textChanged, this, [this, cpu0, t0, c](const QString& text) {
      if (text != QStringLiteral(" 1")) return;  // minute 1: the pause of minute 0 is over
      disconnect(*c);
      const double share = (cpuSeconds() - cpu0) / (msSince(t0) / 1000.0) * 100.0;
      escape(f_);
      figure("CPU during a 3 s pause", share, "%", 2);
      polling();
    });
    f_.a1()->click();
  }

  void polling() {
    // What a pause costs that polls the tick count until its deadline.
    const double cpu0 = cpuSeconds();
    const auto t0 = Clock::now();
    while (msSince(t0) < kMs) {
    }
    note("CPU of a busy-polling 3 s pause, for comparison", (cpuSeconds() - cpu0) / (msSince(t0) / 1000.0) * 100.0,
         "%");
    overshoot();
  }

  void overshoot() {
    if (over_.size() == 40) {
      std::sort(over_.begin(), over_.end());
      figure("pause overshoot beyond its length (median)", over_[over_.size() / 2], "ms", 2);
      note("  the same, largest of 40", over_.back(), "ms");
      // The tick count is in whole milliseconds and the pause starts at the
      // tick read after the minute's drawing: a pause that starts 0.9 ms
      // into a tick ends that much early by the wall clock.
      note("  the same, smallest of 40 (ticks are whole ms)", over_.front(), "ms");
      QCoreApplication::exit(0);
      return;
    }
    const int ms = 5 + (static_cast<int>(over_.size()) * 7) % 41;  // 5 to 45 ms
    f_.Combo1()->setCurrentText(QString::number(ms));
    auto c = std::make_shared<QMetaObject::Connection>();
    auto t0 = std::make_shared<Clock::time_point>();
    *c = connect(f_.Text1(), &QLineEdit::textChanged, this, [this, ms, c, t0](const QString& text) {
      if (text != QStringLiteral(" 1")) return;  // minute 1: the pause of minute 0 is over
      disconnect(*c);
      over_.push_back(msSince(*t0) - ms);
      escape(f_);
      QTimer::singleShot(0, this, [this] { overshoot(); });
    });
    f_.a1()->click();  // minute 0 drawn, its pause started
    *t0 = Clock::now();
  }

  Form1& f_;
  std::vector<double> over_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  prepareApplication(app);
  Form1 f;
  if (!bench::showWindow(f, "bench_engine")) return 1;
  for (QCheckBox* c : {f.sen(), f.iti(), f.atai2(), f.jikan(), f.atai()}) c->setChecked(true);
  minuteCost(f);
  Waits waits(f);
  QTimer::singleShot(0, &waits, [&] { waits.start(); });
  return app.exec();
}
