// Stack cost of nested runs. Every click on a scenario button during a run
// starts a run nested inside it; this drives the window to its deepest
// nesting with clicks delivered through the window's own mouse handling, from
// inside the event serving of each run's pause (or step wait), and reports
// how much stack one level costs and how much the deepest nesting uses.

#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/application.h"
#include "app/controls.h"
#include "app/stackroom.h"
#include "app/form1.h"
#include "support/testseam.h"

using ichi::Form1;

namespace {

struct Result {
  double perLevel;      // bytes, median over levels
  std::size_t deepest;  // bytes from the stack top at the deepest level
  int depth;
};

// Clicks `button` again and again, each click nested in the previous run.
Result dive(Form1& f, QAbstractButton* button) {
  ichi::test::TestSeam seam(f);
  seam.setAutoNext(true);
  std::vector<std::uintptr_t> at(Form1::kMaxRunDepth + 1, 0);
  seam.onServe([&] {
    volatile char here = 0;
    const int d = f.runDepth();
    if (d <= 0 || at[d] != 0) return;
    at[d] = reinterpret_cast<std::uintptr_t>(&here);
    if (d < Form1::kMaxRunDepth) {
      // Queued, so the click arrives the way a real one does: from the event
      // serving of this run's wait, through the window's mouse handling.
      QMetaObject::invokeMethod(
          &f,
          [&f, button] {
            const QPoint p = button->mapTo(&f, button->rect().center());
            QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, p);
          },
          Qt::QueuedConnection);
    }
  });
  QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, button->mapTo(&f, button->rect().center()));
  std::vector<double> steps;
  int depth = 0;
  for (int d = 1; d < Form1::kMaxRunDepth && at[d + 1] != 0; ++d) {
    steps.push_back(static_cast<double>(at[d] - at[d + 1]));
    depth = d + 1;
  }
  std::sort(steps.begin(), steps.end());
  const double median = steps.empty() ? 0 : steps[steps.size() / 2];
  return {median, static_cast<std::size_t>(ichi::stackTop() - at[depth]), depth};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ichi::prepareApplication(app);
  Form1 f;
  f.show();
  if (!QTest::qWaitForWindowExposed(&f)) {
    std::fprintf(stderr, "window not exposed\n");
    return 1;
  }
  f.Combo1()->setCurrentText(QStringLiteral("100"));

  rlimit lim{};
  getrlimit(RLIMIT_STACK, &lim);
  const double limitKiB = lim.rlim_cur == RLIM_INFINITY ? -1 : lim.rlim_cur / 1024.0;
#if defined(__SANITIZE_ADDRESS__)
  const char* build = "ASan+UBSan";
#else
  const char* build = "plain";
#endif
  std::printf("nested runs, %s build; stack limit %.0f KiB%s; depth bound %d\n", build, limitKiB,
              limitKiB < 0 ? " (unlimited)" : "", Form1::kMaxRunDepth);
  struct Case {
    const char* name;
    QAbstractButton* button;
  } cases[] = {{"automatic (a1)", f.a1()}, {"manual (a2)", f.a2()},
               {"pair (abus2)", f.abus2()}};
  for (const Case& c : cases) {
    const Result r = dive(f, c.button);
    std::printf("  %-28s %6.0f bytes/level; deepest (%d levels) uses %6.0f KiB from the stack top\n",
                c.name, r.perLevel, r.depth, r.deepest / 1024.0);
  }
  return 0;
}
