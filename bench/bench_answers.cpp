// The answers a minute costs on the largest problem there may be (1000
// minutes, 100 points each, tests/shared/problems/largest.json), early and
// late in the run of 兄 and 弟:
//  - the answers cut to the minutes drawn, as the panel works them out each
//    minute, against the yardstick of working them out again from every
//    minute's piece drawn so far, as reading them back from the lines did;
//  - a whole minute of the run with the answers on, on a board that keeps
//    what it is given (no window), the labels' placing and the panel drawn
//    again included.
// One figure a line, with its goal.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "core/answers.h"
#include "core/problemfile.h"
#include "core/program.h"
#include "support/recordingboard.h"

using namespace ichi;
using Clock = std::chrono::steady_clock;
using bench::figure;
using bench::note;

namespace {

double usSince(Clock::time_point t) { return std::chrono::duration<double, std::micro>(Clock::now() - t).count(); }

// The median of `times` runs of `work`, in µs.
template <class F>
double median(int times, F&& work) {
  std::vector<double> us;
  for (int i = 0; i < times; ++i) {
    const auto t0 = Clock::now();
    work();
    us.push_back(usSince(t0));
  }
  std::sort(us.begin(), us.end());
  return us[us.size() / 2];
}

// 兄's and 弟's lines as a run draws them to minute m: one piece a minute.
std::vector<answers::Line> minuteByMinute(const Problem& p, int m) {
  std::vector<answers::Line> lines;
  for (int t = 0; t < 2; ++t) {
    answers::Line l{t, {}};
    const auto& pts = p.travellers[static_cast<std::size_t>(t)].points;
    for (int k = 0; k < m; ++k) l.pieces.push_back({k, metresAt(pts, k), k + 1, metresAt(pts, k + 1)});
    lines.push_back(std::move(l));
  }
  return lines;
}

}  // namespace

int main() {
  std::ifstream in(ICHI_SHARED "/problems/largest.json", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const ProblemOrError r = readProblem(text.str());
  if (!r.problem) {
    std::fprintf(stderr, "bench_answers: %s\n", r.error.c_str());
    return 1;
  }
  const Problem& p = *r.problem;
  const plan::Plans plans(p);
  const answers::Answers all = answers::ofRuns(plans);
  note("the largest problem's answers worked out once", median(5, [&] { (void)answers::ofRuns(plans); }) / 1000, "ms");
  for (const int m : {100, 900}) {
    std::array<answers::Minutes, 3> drawn;
    drawn[0].add(0, m);
    drawn[1].add(0, m);
    std::size_t shown = 0;
    const double cut = median(51, [&] { shown = answers::cut(all, drawn).crossings.size(); });
    const std::vector<answers::Line> pieces = minuteByMinute(p, m);
    const double again = median(5, [&] {
      (void)answers::crossings(pieces);
      for (const answers::Line& l : pieces) (void)answers::equations(l);
    });
    const std::string at = " at minute " + std::to_string(m);
    figure(("answers cut to the lines drawn" + at).c_str(), cut, "us", 100);
    note(("  yardstick: worked out again from the pieces drawn" + at).c_str(), again, "us");
    note(("  crossings shown" + at).c_str(), static_cast<double>(shown), "");
  }
  // A whole minute, early and late, on a board that keeps what it is given.
  test::RecordingBoard board;
  board.speed = "0";
  board.tick(CheckBox::GraphLine);
  Program program(board);
  program.startUp();
  program.setProblem(p);
  program.setView({.answers = true});
  program.click(Button::ab2);
  while (program.wait().kind == Wait::Kind::Tick) program.wake();
  std::vector<double> minute(1001, 0);
  while (program.wait().kind == Wait::Kind::Next && program.minute() < 1000) {
    const int m = program.minute() + 1;
    const auto t0 = Clock::now();
    program.click(Button::tugihe);
    while (program.wait().kind == Wait::Kind::Tick) program.wake();
    minute[static_cast<std::size_t>(m)] = usSince(t0);
  }
  const auto meanOf = [&](int from, int to) {
    double sum = 0;
    for (int m = from; m < to; ++m) sum += minute[static_cast<std::size_t>(m)];
    return sum / (to - from) / 1000;
  };
  figure("a minute with the answers on, minutes 100 to 110 (mean)", meanOf(100, 110), "ms", 16);
  figure("a minute with the answers on, minutes 900 to 910 (mean)", meanOf(900, 910), "ms", 16);
  return 0;
}
