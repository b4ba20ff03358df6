// The core's part of predictions, before any painting: a press that adds a
// point with the picture made again, and a class's 40 pasted links (each
// with its problem, as the page copies them) read, counted and turned into
// the overlay's lines. One figure a line, with its goal: the whole press,
// repaint included, has 2 ms, and the class 50 ms. Then the same on the
// real window (offscreen): a mouse press on the graph through the program's
// hook with the panel painted again at once, and the class's links pasted
// into みんなの予想 and laid over the graph, painted.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "app/application.h"
#include "app/form1.h"
#include "app/gamen.h"
#include "bench/figures.h"
#include "bench/window.h"
#include "core/predictionlink.h"

using namespace ichi;
using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  prepareApplication(app);
  const Problem& p = defaultProblem();
  std::size_t sink = 0;

  // Lines of up to 40 points, the picture made again after each press.
  std::vector<double> press;
  for (int round = 0; round < 50; ++round) {
    predict::Editor e(p);
    e.toggleDrawing();
    for (int m = 0; m < 80; m += 2) {
      const auto t0 = Clock::now();
      const predict::Result r = e.press(70 + 5 * m, 40 + 4.5 * m, 1000u * static_cast<unsigned>(m));
      const predict::Drawing pic = predict::drawing(e.scale(), e.lines(), e.cursor());
      press.push_back(msSince(t0));
      sink += r.changed + pic.dots.size();
    }
  }
  bench::figure("prediction: a press that adds a point, and its picture, median", median(press), "ms", 0.2);

  std::string pasted;
  for (int i = 0; i < 40; ++i) {
    const int arrives = 40 + i % 24;
    const std::vector<predict::Line> lines{
        {{0, 4000}, {80, 0}}, {{10, 4000}, {arrives, 0}}, {{0, 0}, {20, 4000}, {30, 4000}, {50, 0}}};
    pasted += "https://school.example/ichijikansu.html" + predict::linkFragment(p, lines) + "\n";
  }
  std::vector<double> reads;
  for (int round = 0; round < 50; ++round) {
    const auto t0 = Clock::now();
    const predict::ClassPredictions c = predict::readClass(p, pasted);
    const auto overlay = predict::overlay(Scale(p), c);
    reads.push_back(msSince(t0));
    sink += overlay.size() + c.messages.size();
  }
  bench::figure("prediction: 40 pasted links read, counted and overlaid, median", median(reads), "ms", 50);

  Form1 f;
  if (!bench::showWindow(f, "bench_prediction")) return 1;
  QWidget* graph = f.gamen()->inner();
  std::vector<double> windowPress;
  // The first round warms up (the face's first glyphs, the first paint of
  // each item) and is not counted.
  for (int round = 0; round < 11; ++round) {
    f.act(menu::Item::ClearPrediction);
    f.act(menu::Item::Predict);
    for (int m = 0; m < 80; m += 2) {
      const QPoint at(70 + 5 * m, 40 + (m * 9) / 2);
      const auto t0 = Clock::now();
      QTest::mousePress(graph, Qt::LeftButton, {}, at);
      graph->repaint();
      if (round > 0) windowPress.push_back(msSince(t0));
      QTest::mouseRelease(graph, Qt::LeftButton, {}, at);
      if (m % 28 == 26) QTest::keyClick(&f, Qt::Key_Return);  // three lines: 14, 14 and 12 points
    }
    f.act(menu::Item::Predict);
  }
  sink += f.program().predictions().lines().size();
  bench::figure("window: a press that adds a point, painted, median", median(windowPress), "ms", 2);
  bench::figure("  the same, slowest", *std::max_element(windowPress.begin(), windowPress.end()), "ms", 2);

  f.act(menu::Item::ClearPrediction);
  f.act(menu::Item::ClassPredictions);
  const QString text = QString::fromStdString(pasted);
  std::vector<double> windowClass;
  for (int round = 0; round < 20; ++round) {
    const auto t0 = Clock::now();
    f.overlayClass(text);
    graph->repaint();
    windowClass.push_back(msSince(t0));
  }
  sink += f.program().classPredictions()->pupils.size();
  bench::figure("window: 40 pasted links read and overlaid, painted, median", median(windowClass), "ms", 50);
  return sink > 0 ? 0 : 1;  // the work is used, so none of it is left out
}
