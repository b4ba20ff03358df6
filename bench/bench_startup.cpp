// Start-up time (process start to the window's first paint) and resident
// memory after start-up of the program, side by side with a minimal Qt
// Widgets program, each the median of several runs on the same platform.
// Run with no arguments; with "--program" it is itself the measured program:
// the same start as the program's main, plus the probe.

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/application.h"
#include "app/form1.h"
#include "startup_probe.h"

namespace {

constexpr int kRuns = 9;
constexpr double kTimeGoal = 1.5, kMemoryGoal = 1.3;

int measuredProgram(int argc, char** argv) {
  QApplication app(argc, argv);
  ichi::prepareApplication(app);
  ichi::Form1 window;
  ichi::bench::FirstPaint probe(window);
  window.show();
  return app.exec();
}

struct Sample {
  double ms = -1;
  long kib = -1;
};

Sample once(const QString& program, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ICHI_BENCH_T0"), QString::number(ichi::bench::monotonicMs() * 1e6, 'f', 0));
  p.setProcessEnvironment(env);
  p.start(program, args);
  Sample s;
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
    return s;
  }
  std::sscanf(p.readAllStandardOutput().constData(), "startup_ms %lf rss_kib %ld", &s.ms, &s.kib);
  return s;
}

template <typename T>
T median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && QByteArray(argv[1]) == "--program") return measuredProgram(argc, argv);
  QCoreApplication app(argc, argv);
  const QString self = QCoreApplication::applicationFilePath();
  const QString minimal = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("minimal_qt"));
  once(self, {QStringLiteral("--program")});  // warm the file cache
  once(minimal, {});
  std::vector<double> ms[2];
  std::vector<long> kib[2];
  for (int i = 0; i < kRuns; ++i) {  // alternating, so that drift hits both alike
    const Sample a = once(self, {QStringLiteral("--program")});
    const Sample b = once(minimal, {});
    if (a.ms < 0 || b.ms < 0) return 1;
    ms[0].push_back(a.ms), kib[0].push_back(a.kib);
    ms[1].push_back(b.ms), kib[1].push_back(b.kib);
  }
  const double t0 = median(ms[0]), t1 = median(ms[1]);
  const double m0 = median(kib[0]) / 1024.0, m1 = median(kib[1]) / 1024.0;
  std::printf("start-up to the first paint of the window, median of %d runs (QT_QPA_PLATFORM=%s)\n", kRuns,
              qgetenv("QT_QPA_PLATFORM").constData());
  std::printf("  %-22s %9s %12s\n", "", "start-up", "resident");
  std::printf("  %-22s %7.1f ms %8.1f MiB\n", "the program", t0, m0);
  std::printf("  %-22s %7.1f ms %8.1f MiB\n", "minimal Qt Widgets", t1, m1);
  std::printf("  %-22s %7.2f x  %8.2f x\n", "ratio", t0 / t1, m0 / m1);
  std::printf("  %-22s %7.2f x  %8.2f x   %s\n", "goal: at most", kTimeGoal, kMemoryGoal,
              t0 / t1 <= kTimeGoal && m0 / m1 <= kMemoryGoal ? "met" : "NOT MET");
  return 0;
}
