// Runs nested in runs: every scenario click during a run starts a run inside
// it. Below the depth bound a nested run behaves exactly as a run of its own;
// at the bound a further click does nothing; a lowered stack limit stops the
// nesting before the stack runs out.

#include <sys/resource.h>

#include <QImage>
#include <QtTest>
#include <functional>

#include "app/gamen.h"
#include "app/stackroom.h"
#include "support/childprocess.h"
#include "support/runlook.h"

using namespace ichi;
using namespace ichi::test;

namespace {

// What a click leaves behind: the window's look and the graph's picture.
struct After {
  Look look;
  QImage picture;
  int depth = 0;
};

After capture(Form1& f) { return {look(f), f.gamen()->renderPicture(1), f.runDepth()}; }

// Nests automatic Ａさん runs, each clicked from inside the previous run's
// pause, until `depth` runs are active or a click starts none; then calls
// `atDepth` there once. `later` is called at every event pass after that.
// The clicks arrive the way the window system delivers them: queued, then
// handled by the window's mouse handling during the run's event serving.
// Returns the depth reached.
int nestTo(Stage& s, int depth, const std::function<void()>& atDepth,
           const std::function<void()>& later = {}) {
  bool done = false, pending = false;
  int pendingAt = 0, reached = 0;
  s.seam.onServe([&] {
    const int d = s.f.runDepth();
    reached = std::max(reached, d);
    if (pending && d > pendingAt) pending = false;  // the click started a run
    if (done) {
      if (later) later();
      return;
    }
    if (pending) return;
    if (d < depth) {
      pending = true;
      pendingAt = d;
      QMetaObject::invokeMethod(
          &s.f,
          [&] {
            QAbstractButton* b = s.f.a1();
            QTest::mouseClick(s.f.windowHandle(), Qt::LeftButton, {}, b->mapTo(&s.f, b->rect().center()));
            if (pending) done = true;  // refused: nest no further
            pending = false;
          },
          Qt::QueuedConnection);
      return;
    }
    done = true;
    atDepth();
  });
  QTest::mouseClick(s.f.a1(), Qt::LeftButton);
  s.seam.onServe({});
  return reached;
}

}  // namespace

class TestNesting : public QObject {
  Q_OBJECT
 private slots:
  void clickNearTheBound_data();
  void clickNearTheBound();
  void deepestNestingStaysFarFromTheStackLimit();
  void lowStackLimitStopsNestingEarly();
};

void TestNesting::clickNearTheBound_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("depth");  // runs active when it is clicked
  QTest::addColumn<bool>("starts");
  QTest::newRow("a1 inside one run") << "a1" << 1 << true;
  QTest::newRow("b2 just below the bound") << "b2" << Form1::kMaxRunDepth - 1 << true;
  QTest::newRow("abus1 just below the bound") << "abus1" << Form1::kMaxRunDepth - 1 << true;
  QTest::newRow("ab2 just below the bound") << "ab2" << Form1::kMaxRunDepth - 1 << true;
  QTest::newRow("a1 at the bound") << "a1" << Form1::kMaxRunDepth << false;
  QTest::newRow("bus2 at the bound") << "bus2" << Form1::kMaxRunDepth << false;
}

void TestNesting::clickNearTheBound() {
  QFETCH(QString, button);
  QFETCH(int, depth);
  QFETCH(bool, starts);

  // The same button clicked with no run going, for comparison.
  Stage alone;
  QVERIFY(alone.exposed());
  click(alone.f, button);
  const After normal = capture(alone.f);

  Stage s;
  QVERIFY(s.exposed());
  After before, after;
  bool reached = false, inClick = false;
  int depthDuring = -1;
  nestTo(
      s, depth,
      [&] {
        reached = true;
        before = capture(s.f);
        inClick = true;
        click(s.f, button);
        inClick = false;
        after = capture(s.f);
      },
      // The first event pass after the click: inside the nested run if one started.
      [&] {
        if (inClick && depthDuring < 0) depthDuring = s.f.runDepth();
      });
  QVERIFY2(reached, "the nesting did not reach the depth");
  QCOMPARE(before.depth, depth);
  QCOMPARE(after.depth, depth);
  if (starts) {
    QCOMPARE(depthDuring, depth + 1);
    QCOMPARE(after.look.describe(), normal.look.describe());
    QVERIFY(after.picture == normal.picture);
  } else {
    QCOMPARE(depthDuring, -1);
    QCOMPARE(after.look.describe(), before.look.describe());
    QVERIFY(after.picture == before.picture);
  }
}

void TestNesting::deepestNestingStaysFarFromTheStackLimit() {
  // The bound is chosen so that the deepest nesting uses a small part of the
  // usual 8 MiB stack; a frame grown large on the way of a click would show.
  Stage s;
  QVERIFY(s.exposed());
  const std::uintptr_t top = stackTop();
  if (top == 0) QSKIP("this system does not tell where the stack begins");
  std::uintptr_t deepest = 0;
  nestTo(s, Form1::kMaxRunDepth,
         [&] { deepest = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); });
  QVERIFY(deepest != 0);
  const std::size_t used = top - deepest;
  qInfo("the deepest nesting (%d runs) uses %zu KiB of stack", Form1::kMaxRunDepth, used / 1024);
  QVERIFY2(used < 2u * 1024 * 1024, qPrintable(QString::number(used)));
}

// Child: lowers the stack limit, nests runs as deep as clicks go and reports
// the depth reached.
static int nestUnderLowLimit() {
  rlimit lim{};
  getrlimit(RLIMIT_STACK, &lim);
  lim.rlim_cur = 320 * 1024;
  if (setrlimit(RLIMIT_STACK, &lim) != 0) return 3;
  Stage s;
  if (!s.exposed()) return 4;
  bool atBound = false;
  const int deepest = nestTo(s, Form1::kMaxRunDepth, [&] { atBound = true; });
  report("deepest %d at bound %d", deepest, int(atBound));
  return 0;
}

void TestNesting::lowStackLimitStopsNestingEarly() {
  const ChildResult r = runChild(QStringLiteral("lowstack"));
  QVERIFY2(r.endedWithZero(), r.describe().constData());
  int deepest = -1, atBound = -1;
  QVERIFY2(std::sscanf(r.out.constData(), "deepest %d at bound %d", &deepest, &atBound) == 2,
           r.describe().constData());
  QVERIFY2(deepest > 1 && deepest < Form1::kMaxRunDepth && !atBound, r.describe().constData());
}

static int childMain(const QString& mode) {
  if (mode == QLatin1String("lowstack")) return nestUnderLowLimit();
  return 2;
}

ICHI_TEST_MAIN_WITH_CHILD(TestNesting, childMain)
#include "tst_nesting.moc"
