// 終了 ends the program at once with status 0, from wherever it is pressed:
// at start-up, in a run's pause, in a step wait, or deep inside runs nested
// in each other's waits. "At once" means nothing runs after it: not the rest
// of the handler that pressed it, not a second handler of the same click,
// not a queued event, not the unwinding of the runs, not exit handlers.
// Each case runs in a child process; the parent reads what the child printed.

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdlib>
#include <functional>

#include "support/childprocess.h"
#include "support/runlook.h"
#include "support/waitseam.h"

using namespace ichi;
using namespace ichi::test;

namespace {

// Something that would print if it ever got to run after the click.
struct Unwound {
  const char* what;
  ~Unwound() { report("unwound %s", what); }
};

// Arms every witness, prints "pressing", then presses (or closes the
// window). Nothing may print after "pressing".
void press(Form1& f, bool byClosing) {
  QObject::connect(f.end(), &QAbstractButton::clicked, &f, [] { report("second handler"); });
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { report("about to quit"); });
  QTimer::singleShot(0, [] { report("queued event"); });
  std::atexit([] { report("exit handler"); });
  report("pressing at depth %d minute %d", f.runDepth(), int(f.run().minute));
  if (byClosing)
    f.close();
  else
    QTest::mouseClick(f.end(), Qt::LeftButton);
  report("after the press");
}

// The child: brings the window to the place named by `where` and presses 終了.
int quitChild(const QString& where) {
  Form1 f;
  StepWaitSeam seam(f);
  f.show();
  if (!QTest::qWaitForWindowExposed(&f)) return 4;
  tickAll(f);
  const bool byClosing = where.endsWith(QLatin1String("closed"));
  Unwound outer{"test"};
  if (where == QLatin1String("start-up")) {
    press(f, false);
    return 5;
  }
  // Each step: at which depth, in a step wait or a pause, at which minute
  // (or any, -1), and what to do there.
  struct Step {
    int depth;
    bool inStepWait;
    int minute;
    std::function<void()> act;
  };
  std::vector<Step> steps;
  auto finally = [&] { press(f, byClosing); };
  QAbstractButton* first = f.a1();
  if (where == QLatin1String("pause")) {
    steps = {{1, false, 40, finally}};
  } else if (where == QLatin1String("step wait")) {
    first = f.a2();
    steps = {{1, true, 3, finally}};
  } else {  // a run nested in a step wait nested in a pause
    steps = {{1, false, 20, [&] { QTest::mouseClick(f.b2(), Qt::LeftButton); }},
             {2, true, 15, [&] { QTest::mouseClick(f.bus1(), Qt::LeftButton); }},
             {3, false, 25, finally}};
  }
  std::size_t next = 0;
  seam.onServe([&] {
    if (next >= steps.size()) return;
    const Step& s = steps[next];
    if (f.runDepth() != s.depth || seam.inStepWait() != s.inStepWait || (s.minute >= 0 && f.run().minute != s.minute))
      return;
    ++next;
    Unwound here{"hook"};
    s.act();
  });
  seam.setAutoNext(true);  // 次 is pressed for every step wait the steps pass by
  QTest::mouseClick(first, Qt::LeftButton);
  report("the first run returned after %zu of %zu steps", next, steps.size());
  return 6;
}

}  // namespace

class TestQuit : public QObject {
  Q_OBJECT
 private slots:
  void endsAtOnceWithZero_data();
  void endsAtOnceWithZero();
};

void TestQuit::endsAtOnceWithZero_data() {
  QTest::addColumn<QString>("where");
  QTest::addColumn<QByteArray>("lastLine");  // the child's last output line
  QTest::newRow("at start-up") << "start-up" << QByteArray("pressing at depth 0 minute 5");
  QTest::newRow("in a pause") << "pause" << QByteArray("pressing at depth 1 minute 40");
  QTest::newRow("in a step wait") << "step wait" << QByteArray("pressing at depth 1 minute 3");
  QTest::newRow("in a run nested in a step wait nested in a pause")
      << "nested" << QByteArray("pressing at depth 3 minute 25");
  QTest::newRow("window closed there") << "nested, closed" << QByteArray("pressing at depth 3 minute 25");
}

void TestQuit::endsAtOnceWithZero() {
  QFETCH(QString, where);
  QFETCH(QByteArray, lastLine);
  const ChildResult r = runChild(where, {}, 60000);
  QVERIFY2(r.endedWithZero(), r.describe().constData());
  QCOMPARE(r.out.trimmed().split('\n').last(), lastLine);
}

ICHI_TEST_MAIN_WITH_CHILD(TestQuit, quitChild)
#include "tst_quit.moc"
