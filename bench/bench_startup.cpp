// Start-up time (process start to the window's first paint) and resident
// memory after start-up of the program, side by side with a minimal Qt
// Widgets program, each the median of interleaved runs. Both run under X, on
// an Xvfb server of their own, as a user starts them; without Xvfb, on the
// platform the bench itself was given. Under valgrind, the instructions each
// executes from its start to its end after the first paint, a figure that a
// busy machine does not blur.
// Run with no arguments; with "--program" it is itself the measured program:
// the program's own start, with the probe put on its window.

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/application.h"
#include "startup_probe.h"

namespace {

constexpr int kRuns = 31;
constexpr double kTimeGoal = 1.15, kMemoryGoal = 1.10;

int measuredProgram(int argc, char** argv) {
  // Started as a user starts it: without "--program", which the program
  // would take for a problem file to open (and warn that it cannot).
  std::vector<char*> args{argv[0]};
  args.insert(args.end(), argv + 2, argv + argc);
  args.push_back(nullptr);
  int n = argc - 1;
  return ichi::runProgram(n, args.data(), [](QWidget& window) { new ichi::bench::FirstPaint(window); });
}

struct Sample {
  double ms = -1;
  long kib = -1;
};

Sample once(const QString& program, const QStringList& args, const QProcessEnvironment& base) {
  QProcess p;
  QProcessEnvironment env = base;
  env.insert(QStringLiteral("ICHI_BENCH_T0"), QString::number(ichi::bench::monotonicMs() * 1e6, 'f', 0));
  p.setProcessEnvironment(env);
  p.start(program, args);
  Sample s;
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
    return s;
  }
  // A complaint of the program's own means it did more than start (a file
  // it was asked to open, a message box): that start-up is not the one measured.
  const QByteArray errors = p.readAllStandardError();
  if (errors.contains("ichijikansu: ")) {
    std::fprintf(stderr, "%s did not start cleanly: %s\n", qPrintable(program), errors.constData());
    return s;
  }
  std::sscanf(p.readAllStandardOutput().constData(), "startup_ms %lf rss_kib %ld", &s.ms, &s.kib);
  return s;
}

// Instructions executed by the process (not by any child it forks), or -1.
double instructions(const QString& valgrind, const QString& program, const QStringList& args,
                    const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(valgrind, QStringList{QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=/dev/null"),
                                program} + args);
  if (!p.waitForFinished(300000) || p.exitCode() != 0) return -1;
  const QString log = QString::fromLocal8Bit(p.readAllStandardError());
  const QRegularExpressionMatch command = QRegularExpression(QStringLiteral("==(\\d+)== Command:")).match(log);
  if (!command.hasMatch()) return -1;
  const QRegularExpressionMatch total =
      QRegularExpression(QStringLiteral("==%1== Collected : (\\d+)").arg(command.captured(1))).match(log);
  return total.hasMatch() ? total.captured(1).toDouble() : -1;
}

// An X server on a display no one else uses (Xvfb picks it), until the bench ends.
class PrivateX {
 public:
  PrivateX() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return;
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
    // Xvfb writes the display's number once it accepts clients.
    while (!server_.canReadLine() && server_.waitForReadyRead(10000)) {
    }
    const QByteArray line = server_.readLine().trimmed();
    if (!line.isEmpty()) display_ = QStringLiteral(":") + QString::fromLatin1(line);
  }
  ~PrivateX() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    server_.waitForFinished(5000);
  }
  QString display() const { return display_; }

 private:
  QProcess server_;
  QString display_;
};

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
  const QStringList programArgs{QStringLiteral("--program")};

  PrivateX x;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  QString platform = env.value(QStringLiteral("QT_QPA_PLATFORM"));
  if (!x.display().isEmpty()) {
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    platform = QStringLiteral("xcb on Xvfb ") + x.display();
  } else {
    platform += QStringLiteral(" (no Xvfb)");
  }

  once(self, programArgs, env);  // warm the file cache
  once(minimal, {}, env);
  std::vector<double> ms[2], pairRatio;
  std::vector<long> kib[2];
  for (int i = 0; i < kRuns; ++i) {  // alternating, so that drift hits both alike
    const Sample a = once(self, programArgs, env);
    const Sample b = once(minimal, {}, env);
    if (a.ms < 0 || b.ms < 0) return 1;
    ms[0].push_back(a.ms), kib[0].push_back(a.kib);
    ms[1].push_back(b.ms), kib[1].push_back(b.kib);
    pairRatio.push_back(a.ms / b.ms);
  }
  const double t0 = median(ms[0]), t1 = median(ms[1]);
  const double m0 = median(kib[0]) / 1024.0, m1 = median(kib[1]) / 1024.0;
  std::printf("start-up to the first paint of the window, median of %d runs (%s)\n", kRuns, qPrintable(platform));
  std::printf("  %-22s %9s %12s\n", "", "start-up", "resident");
  std::printf("  %-22s %7.1f ms %8.1f MiB\n", "the program", t0, m0);
  std::printf("  %-22s %7.1f ms %8.1f MiB\n", "minimal Qt Widgets", t1, m1);
  std::printf("  %-22s %7.2f x  %8.2f x\n", "ratio", t0 / t1, m0 / m1);
  // Each run against the minimal one just after it: a busy machine slows
  // both of a pair alike.
  std::printf("  %-22s %7.2f x\n", "median of pair ratios", median(pairRatio));
  std::printf("  %-22s %7.2f x  %8.2f x   %s\n", "goal: at most", kTimeGoal, kMemoryGoal,
              t0 / t1 <= kTimeGoal && m0 / m1 <= kMemoryGoal ? "met" : "NOT MET");

  // ICHI_BENCH_CALLGRIND=0 leaves the instruction counts out.
  const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
  if (valgrind.isEmpty() || qEnvironmentVariable("ICHI_BENCH_CALLGRIND") == QLatin1String("0")) return 0;
  const double i0 = instructions(valgrind, self, programArgs, env);
  const double i1 = instructions(valgrind, minimal, {}, env);
  if (i0 < 0 || i1 < 0) {
    std::printf("instructions: valgrind did not run the programs to their end\n");
    return 0;
  }
  std::printf("instructions to the end after the first paint (callgrind)\n");
  std::printf("  %-22s %9.1f M\n", "the program", i0 / 1e6);
  std::printf("  %-22s %9.1f M\n", "minimal Qt Widgets", i1 / 1e6);
  std::printf("  %-22s %9.2f x\n", "ratio", i0 / i1);
  return 0;
}
