// The teacher's aids, on the real window (offscreen), after a manual run of
// A and the bus with every aid on, stepped to minute 79:
//  - a step back (PageUp), the repaint of what it changed included, with the
//    views off and with the colours and answers on;
//  - the history's bytes per minute and for the whole run;
//  - a copy (PNG at twice the pixels and SVG) and a save as PNG and as SVG.
// One figure a line, with its goal.

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/application.h"
#include "app/controls.h"
#include "app/form1.h"
#include "bench/window.h"
#include "app/gamen.h"

using namespace ichi;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void figure(const char* what, double value, const char* unit, double goal) {
  std::printf("%-58s %9.3f %-5s (goal < %g %s) %s\n", what, value, unit, goal, unit, value < goal ? "ok" : "MISSED");
  std::fflush(stdout);
}

void note(const char* what, double value, const char* unit) {
  std::printf("%-58s %9.3f %s\n", what, value, unit);
  std::fflush(stdout);
}

void repaintNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / v.size();
}

double maxOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// What the deadline timer would do at once: at speed 0 every tick wait is
// due, so the run goes on to its next step wait.
void settle(Form1& f) {
  while (f.program().wait().kind == Wait::Kind::Tick) f.wake();
  repaintNow();
}

// The manual run of A and the bus, from its start to minute 79.
void toMinute79(Form1& f) {
  f.abus2()->click();
  settle(f);
  while (f.program().minute() < 79 && f.tugihe()->isEnabled()) {
    f.tugihe()->click();
    settle(f);
  }
}

std::vector<double> stepBackTimes(Form1& f) {
  std::vector<double> times;
  for (;;) {
    const auto t0 = Clock::now();
    if (!f.program().canStepBack()) break;
    f.act(menu::Item::Back);
    repaintNow();
    times.push_back(msSince(t0));
  }
  return times;
}

std::vector<double> timed(int times, const std::function<void()>& work) {
  std::vector<double> out;
  for (int i = 0; i < times; ++i) {
    const auto t0 = Clock::now();
    work();
    out.push_back(msSince(t0));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  prepareApplication(app);
  Form1 f;
  if (!bench::showWindow(f, "bench_teacher")) return 1;
  for (QCheckBox* c : {f.sen(), f.iti(), f.atai2(), f.jikan(), f.atai()}) c->setChecked(true);
  f.Combo1()->setCurrentText(QStringLiteral("0"));

  toMinute79(f);
  const History& h = f.program().history();
  note("history of the run at minute 79, all of it", static_cast<double>(h.bytes()), "bytes");
  figure("history, bytes per minute", static_cast<double>(h.bytes()) / h.size(), "bytes", 200);

  std::vector<double> back = stepBackTimes(f);
  figure("step back, with its repaint (mean of 78)", mean(back), "ms", 5);
  figure("  the same, slowest", maxOf(back), "ms", 5);

  f.act(menu::Item::Colour);
  f.act(menu::Item::Answers);
  toMinute79(f);
  back = stepBackTimes(f);
  figure("step back with colours and answers on (mean of 78)", mean(back), "ms", 5);
  figure("  the same, slowest", maxOf(back), "ms", 5);

  toMinute79(f);
  const std::vector<double> copy = timed(20, [&] { f.copyGraph(); });
  figure("copy: PNG at twice the pixels and SVG (mean of 20)", mean(copy), "ms", 50);
  // The clipboard encodes the PNG when a program pastes it.
  const std::vector<double> paste = timed(20, [&] {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData()).save(&buffer, "PNG");
  });
  note("  a paste of it, the PNG encoded (mean of 20)", mean(paste), "ms");
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("graph.png")), svg = dir.filePath(QStringLiteral("graph.svg"));
  figure("save as PNG (mean of 20)", mean(timed(20, [&] { f.saveGraph(png); })), "ms", 50);
  figure("save as SVG (mean of 20)", mean(timed(20, [&] { f.saveGraph(svg); })), "ms", 50);
  return 0;
}
