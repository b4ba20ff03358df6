// Opening a teacher's problem on the real window (offscreen): the file's
// text read and checked, the program given the problem, the names put on
// the buttons and labels, and the whole window painted again. Two problems
// take turns so that every opening changes the picture. One figure a line,
// with its goal.

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/form1.h"
#include "bench/window.h"
#include "bench/figures.h"
#include "core/problemfile.h"

using namespace ichi;
using Clock = std::chrono::steady_clock;

namespace {

const char kThreeKm[] = R"({"title": "兄と弟", "road": 3000, "minutes": 60, "travellers": [
  {"name": "兄", "points": [[0, 0], [30, 3000], [60, 3000]]},
  {"name": "弟", "points": [[0, 0], [20, 0], [50, 3000]]},
  {"name": "トラック", "points": [[0, 3000], [60, 0]]}]})";

using bench::figure;
using bench::note;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  prepareApplication(app);
  Form1 f;
  if (!bench::showWindow(f, "bench_problem")) return 1;
  const std::string files[] = {kThreeKm, writeProblem(defaultProblem())};
  constexpr int kOpenings = 200;
  std::vector<double> ms;
  ms.reserve(kOpenings);
  for (int i = 0; i < kOpenings; ++i) {
    const auto t0 = Clock::now();
    const ProblemOrError r = readProblem(files[i % 2]);
    if (!r.problem) {
      std::fprintf(stderr, "bench_problem: %s\n", r.error.c_str());
      return 1;
    }
    f.setProblem(*r.problem);
    f.repaint();  // the whole window, at once
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  figure("open a problem and paint the window again, median", ms[ms.size() / 2], "ms", 5);
  figure("open a problem and paint the window again, 95th percentile", ms[ms.size() * 95 / 100], "ms", 5);
  note("open a problem and paint the window again, slowest", ms.back(), "ms");
  return 0;
}
