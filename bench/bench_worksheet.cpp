// The lesson's paper: the core laying out the worksheet and its answer key
// (questions, answers, wrapping, the fit on one A4 page), for the window's
// problem and every shelf problem, the slowest of them; and the desktop
// painting the key on a page at 150 dpi, beside the graph's own print page
// painted on the same page in the same run (the yardstick).

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/application.h"
#include "app/form1.h"
#include "app/shelf.h"
#include "bench/figures.h"
#include "bench/window.h"
#include "core/worksheet.h"

using namespace ichi;
using Clock = std::chrono::steady_clock;

namespace {

double medianMs(int runs, const std::function<void()>& f) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    f();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  prepareApplication(app);
  std::vector<Problem> problems{defaultProblem()};
  for (const Problem& p : shelfProblems()) problems.push_back(p);
  double slowest = 0;
  std::size_t items = 0;
  for (const Problem& p : problems)
    slowest = std::max(slowest, medianMs(50, [&] {
                         items += sheet::worksheet(p, false).items.size() + sheet::worksheet(p, true).items.size();
                       }) / 2);
  if (items == 0) return 1;
  bench::figure("worksheet layout (core), slowest problem's median", slowest, "ms", 20);

  Form1 f;
  if (!bench::showWindow(f, "bench_worksheet")) return 1;
  QImage page(1240, 1754, QImage::Format_RGB32);  // A4 at 150 dpi
  const double sheet = medianMs(15, [&] {
    page.fill(Qt::white);
    QPainter p(&page);
    f.paintWorksheet(p, 1240 / 210.0, true);
  });
  const double graph = medianMs(15, [&] {
    page.fill(Qt::white);
    QPainter p(&page);
    f.paintPage(p, 1240, true);
  });
  bench::figure("worksheet's answer key painted at 150 dpi, median", sheet, "ms", 200);
  bench::note("yardstick: the blank graph's print page painted the same way", graph, "ms");
  return 0;
}
