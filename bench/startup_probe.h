#pragma once
// Start-up figures of a Qt program, taken inside it: the time from the start
// of its process to the end of the first paint of its window, and its
// resident memory then. The starting program passes the moment it started
// the process (CLOCK_MONOTONIC, ns) in ICHI_BENCH_T0; without it the
// kernel's start time of the process is used (10 ms steps).

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace ichi::bench {

inline double monotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline double processStartMs() {
  bool ok = false;
  const double t0 = qEnvironmentVariable("ICHI_BENCH_T0").toDouble(&ok);
  if (ok) return t0 / 1e6;
  // Field 22 of /proc/self/stat: start time in clock ticks since boot, which
  // CLOCK_BOOTTIME counts too; shifted to CLOCK_MONOTONIC.
  QFile f(QStringLiteral("/proc/self/stat"));
  if (!f.open(QIODevice::ReadOnly)) return monotonicMs();
  const QByteArray stat = f.readAll();
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  const double startMs = fields.value(19).toDouble() * 1000.0 / sysconf(_SC_CLK_TCK);
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  return monotonicMs() - (boot.tv_sec * 1e3 + boot.tv_nsec / 1e6 - startMs);
}

inline long residentKiB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

// Prints "startup_ms <t> rss_kib <r>" once `window` has been painted for the
// first time, and ends the event loop.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // After this event: the rest of the frame (child widgets) is painted
      // and flushed in the same pass.
      QTimer::singleShot(0, this, [] {
        std::printf("startup_ms %.2f rss_kib %ld\n", monotonicMs() - processStartMs(), residentKiB());
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

}  // namespace ichi::bench
