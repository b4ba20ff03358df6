// What runs started inside runs cost. A scenario click during a run pushes a
// run on the program's run stack (a vector on the heap) instead of a nested
// call on the C stack, so depth costs memory, not stack, and nothing bounds
// it. A lesson's worst case, made the way a pupil makes it: a manual run, the
// speed at 2000, then 自動 Ａさん clicked 10,000 times, each click starting a
// run inside the one before. Reported: the bytes one nested run costs, and
// the time one more click takes at that depth, on the core alone and through
// the window.

#include <malloc.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/application.h"
#include "app/controls.h"
#include "app/form1.h"
#include "support/recordingboard.h"

using namespace ichi;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kDepth = 10000;
constexpr int kSamples = 200;  // clicks timed at each depth

// Bytes allocated: small blocks from the arenas, large ones (the run stack's
// vector past 128 KiB) mapped on their own.
std::size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Times `kSamples` clicks, each one more run deeper; median in microseconds.
double clickMicros(const std::function<void()>& click) {
  std::vector<double> us;
  for (int i = 0; i < kSamples; ++i) {
    const auto t0 = Clock::now();
    click();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  return median(us);
}

struct Figures {
  double bytesPerRun;  // heap growth over kDepth runs, per run
  double nearTop, atDepth;  // one click, µs
  std::size_t depth;
};

// Starts the manual run, then nests kDepth automatic runs in it.
Figures dive(const std::function<void()>& startManual, const std::function<void()>& clickA1,
             const std::function<std::size_t()> depth) {
  startManual();
  Figures r{};
  r.nearTop = clickMicros(clickA1);
  const std::size_t heap0 = heapInUse();
  const std::size_t d0 = depth();
  while (depth() < d0 + kDepth) clickA1();
  r.bytesPerRun = static_cast<double>(heapInUse() - heap0) / kDepth;
  r.atDepth = clickMicros(clickA1);
  r.depth = depth();
  return r;
}

void print(const char* where, const Figures& f) {
  std::printf("%s\n", where);
  std::printf("  %-56s %9.1f bytes\n", "heap growth per nested run, over 10,000 of them", f.bytesPerRun);
  // The run stack doubles its capacity when full: per run it holds between
  // one and two runs' worth, depending on where the depth lies between two
  // doublings (here 256 to 16,384 places for 10,000 more runs).
  std::printf("  %-56s\n", "  (the run stack's doubling capacity: 1 to 2 runs' worth)");
  std::printf("  %-56s %9.1f us\n", "one click of Ａさん (自動) near the top (depth 2 to 200)", f.nearTop);
  std::printf("  %-56s %9.1f us   (%zu runs going at the end)\n", "the same click at depth 10,000", f.atDepth,
              f.depth);
  // A run is a plain value in a vector: a click costs the same at any depth.
  const double ratio = f.atDepth / f.nearTop;
  std::printf("  %-56s %9.2f x    (goal: at most 2 x, no growth with depth) %s\n",
              "at depth 10,000 against near the top", ratio, ratio <= 2 ? "ok" : "MISSED");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  prepareApplication(app);

  std::printf("nested runs (a manual run, speed 2000, then 自動 Ａさん clicked again and again)\n");
  std::printf("  %-56s %9zu bytes\n", "one run on the run stack (sizeof Program::Run)", sizeof(Program::Run));
  std::printf("  %-56s %9s\n", "C stack per nested run", "0 bytes");
  std::fflush(stdout);

  {
    test::RecordingBoard board;
    board.speed = "2000";
    Program program(board);
    program.startUp();
    const Figures f = dive([&] { program.click(Button::a2); }, [&] { program.click(Button::a1); },
                           [&] { return program.depth(); });
    print("the core alone, on a window-less board", f);
  }

  {
    Form1 f;
    f.show();
    if (!QTest::qWaitForWindowExposed(&f)) {
      std::fprintf(stderr, "bench_nesting: the window was never shown\n");
      return 1;
    }
    const Figures r = dive(
        [&] {
          f.a2()->click();
          f.Combo1()->setCurrentText(QStringLiteral("2000"));
        },
        [&] { f.a1()->click(); }, [&] { return f.program().depth(); });
    // A click through the window also clears and redraws the graph panel's
    // picture (the reset every run begins with) and moves its items.
    print("through the window (offscreen), the click's own work without the repaint", r);
    f.end()->click();
  }
  return 0;
}
