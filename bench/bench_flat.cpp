// What a minute costs on the largest problem a file may give (1000 minutes,
// 100 points a traveller, 100000 m) against the built-in one, on the real
// window (offscreen), with every aid ticked and every teacher's view on:
//  - one animated minute of A and the third traveller, its repaint
//    included, at the start and at the end of the run;
//  - a step back (PageUp) in a manual run near its end, its repaint included;
//  - a whole run at speed 10 on the window's own event loop and timer,
//    against its ideal length;
//  - the peak memory of a process that does all of this, per problem.
// Each problem in a process of its own, one after the other; the built-in
// problem's figures are the yardstick. One figure a line, with its goal.
// (ICHI_BENCH_MINUTES_ONLY=1 bench_flat --child largest: the minutes alone,
// for a profiler.)

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/controls.h"
#include "app/form1.h"
#include "bench/figures.h"
#include "bench/window.h"
#include "core/problemfile.h"

using namespace ichi;
using Clock = std::chrono::steady_clock;

namespace {

using bench::figure;
using bench::note;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }
void repaintNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

double mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}
double maxOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Every stretch a few minutes long: A across the road and back every 10
// minutes, the second traveller 5 minutes behind, the third half as far.
std::string zigzag(int from, int every, std::int64_t high) {
  std::string s;
  for (int k = 0; k < 100 && from + k * every <= 1000; ++k)
    s += (k ? ", [" : "[") + std::to_string(from + k * every) + ", " + std::to_string(k % 2 ? high : 0) + "]";
  return s;
}

Problem largest() {
  const std::string json = R"({"title": "いちばん大きい問題", "road": 100000, "minutes": 1000, "travellers": [)"
                           R"({"name": "あ", "points": [)" + zigzag(0, 10, 100000) + "]}, " +
                           R"({"name": "い", "points": [)" + zigzag(5, 10, 100000) + "]}, " +
                           R"({"name": "う", "points": [)" + zigzag(0, 10, 50000) + "]}]}";
  const ProblemOrError r = readProblem(json);
  if (!r.problem) std::fprintf(stderr, "bench_flat: %s\n", r.error.c_str());
  return r.problem ? *r.problem : defaultProblem();
}

void everything(Form1& f) {
  for (QCheckBox* c : {f.sen(), f.iti(), f.atai2(), f.jikan(), f.atai()}) c->setChecked(true);
  for (menu::Item v : {menu::Item::Colour, menu::Item::Answers, menu::Item::FineGrid}) f.act(v);
}

struct Minutes {
  double early, late, slowest, steps;
};

// An automatic run on a virtual clock: each minute's work and its repaint.
Minutes minuteCost(Form1& f) {
  std::uint32_t now = 0;
  f.setTickSource([&now] { return now; });
  f.Combo1()->setCurrentText(QStringLiteral("100"));
  std::vector<double> perMinute, steps;
  f.abus1()->click();
  repaintNow();
  while (f.program().wait().kind == Wait::Kind::Tick) {
    now = f.program().wait().at;
    const auto t0 = Clock::now();
    f.wake();
    steps.push_back(msSince(t0));
    repaintNow();
    perMinute.push_back(msSince(t0));
  }
  f.setTickSource({});
  const std::size_t tenth = std::max<std::size_t>(1, perMinute.size() / 10);
  const std::vector<double> early(perMinute.begin(), perMinute.begin() + static_cast<std::ptrdiff_t>(tenth));
  const std::vector<double> late(perMinute.end() - static_cast<std::ptrdiff_t>(tenth), perMinute.end());
  const std::vector<double> lateSteps(steps.end() - static_cast<std::ptrdiff_t>(tenth), steps.end());
  return {mean(early), mean(late), maxOf(perMinute), mean(lateSteps)};
}

// A manual run stepped to near its end, then back minute by minute.
std::vector<double> stepBacks(Form1& f, int backs) {
  f.Combo1()->setCurrentText(QStringLiteral("0"));
  auto settle = [&] {
    while (f.program().wait().kind == Wait::Kind::Tick) f.wake();
    repaintNow();
  };
  f.abus2()->click();
  settle();
  const int last = f.program().problem().minutes.num() - 1;
  while (f.program().minute() < last && f.tugihe()->isEnabled()) {
    f.tugihe()->click();
    settle();
  }
  std::vector<double> times;
  for (int i = 0; i < backs && f.program().canStepBack(); ++i) {
    const auto t0 = Clock::now();
    f.act(menu::Item::Back);
    repaintNow();
    times.push_back(msSince(t0));
  }
  return times;
}

// A whole run at speed 10 on the window's own loop, in wall-clock ms.
double wholeRun(Form1& f) {
  f.Combo1()->setCurrentText(QStringLiteral("10"));
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (f.program().depth() == 0) loop.quit();
  });
  const auto t0 = Clock::now();
  f.abus1()->click();
  poll.start(5);
  loop.exec();
  return msSince(t0);
}

long peakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// The child: one problem's figures on a line for the parent.
int child(const char* which) {
  Form1 f;
  if (!bench::showWindow(f, "bench_flat")) return 1;
  const bool big = std::strcmp(which, "largest") == 0;
  if (big) f.setProblem(largest());
  everything(f);
  const Minutes m = minuteCost(f);
  if (qEnvironmentVariableIsSet("ICHI_BENCH_MINUTES_ONLY")) {
    std::printf("%f %f %f %f\n", m.early, m.late, m.slowest, m.steps);
    return 0;
  }
  const std::vector<double> back = stepBacks(f, 40);
  const double run = wholeRun(f);
  std::printf("%f %f %f %f %f %f %f %ld\n", m.early, m.late, m.slowest, m.steps, mean(back), maxOf(back), run, peakKb());
  return 0;
}

struct Figures {
  double early = 0, late = 0, slowest = 0, steps = 0, back = 0, backSlowest = 0, run = 0;
  long peak = 0;
};

bool measure(const char* self, const char* which, Figures& out) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(QString::fromLocal8Bit(self), {QStringLiteral("--child"), QString::fromLatin1(which)});
  if (!p.waitForFinished(600000) || p.exitCode() != 0) return false;
  const QByteArray line = p.readAllStandardOutput().trimmed();
  return std::sscanf(line.constData(), "%lf %lf %lf %lf %lf %lf %lf %ld", &out.early, &out.late, &out.slowest, &out.steps,
                     &out.back, &out.backSlowest, &out.run, &out.peak) == 8;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  prepareApplication(app);
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return child(argv[2]);
  Figures own, big;
  if (!measure(argv[0], "built-in", own) || !measure(argv[0], "largest", big)) {
    std::fprintf(stderr, "bench_flat: a measuring process failed\n");
    return 1;
  }
  note("built-in: one minute, every aid and view, with its repaint", (own.early + own.late) / 2, "ms");
  note("largest: the same, in the first tenth of the run", big.early, "ms");
  note("largest: the same, in the last tenth of the run", big.late, "ms");
  note("largest: the same, slowest", big.slowest, "ms");
  note("largest: of which the steps, in the last tenth", big.steps, "ms");
  figure("largest against built-in, last tenth of the run (ratio)", big.late / ((own.early + own.late) / 2), "x", 1.5);
  figure("largest: step back with every view on (mean of 40)", big.back, "ms", 5);
  figure("largest: the same, slowest", big.backSlowest, "ms", 5);
  note("built-in: a whole run at speed 10, ideal 810 ms", own.run, "ms");
  figure("largest: a whole run at speed 10 against its ideal 10 s", big.run / 10010.0, "x", 1.1);
  note("built-in: peak memory", own.peak / 1024.0, "MB");
  note("largest: peak memory", big.peak / 1024.0, "MB");
  figure("largest against built-in, peak memory (ratio)", static_cast<double>(big.peak) / own.peak, "x", 1.2);
  return 0;
}
