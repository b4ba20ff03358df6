// 終了 ends the program at once with status 0, from wherever it is pressed:
// at start-up, in a run's pause, in a step wait, or deep inside runs started
// in each other's waits; closing the window does the same. "At once" means
// that nothing more is drawn: no minute, not even by a click that was
// already queued, and no timer is left standing to draw one.
// Each case runs in a child process; the parent reads what the child printed.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <chrono>

#include "support/childprocess.h"
#include "support/drive.h"

using namespace ichi;
using namespace ichi::test;

namespace {

// Queues a click on `b` as the window system delivers one: handled only when
// the event loop next serves events.
void postClick(QWidget* b) {
  const QPointF at(b->width() / 2.0, b->height() / 2.0);
  const QPointF global = b->mapToGlobal(at);
  QCoreApplication::postEvent(
      b, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(
      b, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The child: brings the window to the place named by `where`, then, from
// inside the event loop, presses 終了 (or closes the window).
int quitChild(const QString& where) {
  Form1 f;
  f.show();
  if (!QTest::qWaitForWindowExposed(&f)) return 4;
  tickAll(f);
  const bool byClosing = where.endsWith(QLatin1String("closed"));
  // The virtual clock stays: standing still, it leaves the window's timer at
  // the last pause's full length, so the press comes first.
  Driver d(f);
  d.setAutoNext(true);
  {
    auto at = [&](std::size_t depth, int minute, Wait::Kind kind) {
      return [&f, depth, minute, kind] {
        return f.program().depth() == depth && f.program().minute() == minute && f.program().wait().kind == kind;
      };
    };
    if (where == QLatin1String("pause")) {
      d.click(f.a1(), at(1, 40, Wait::Kind::Tick));
    } else if (where == QLatin1String("step wait")) {
      d.click(f.a2(), at(1, 3, Wait::Kind::Next));
    } else if (where != QLatin1String("start-up")) {  // a run in a step wait in a pause
      d.click(f.a1(), at(1, 20, Wait::Kind::Tick));
      d.click(f.b2(), at(2, 15, Wait::Kind::Next));
      d.click(f.bus1(), at(3, 25, Wait::Kind::Tick));
    }
  }
  QObject::connect(f.Text1(), &QLineEdit::textChanged, [](const QString& t) { report("drew minute%s", qPrintable(t)); });
  const auto t0 = std::chrono::steady_clock::now();
  QTimer::singleShot(0, &f, [&] {
    postClick(f.a1());  // queued before the press: must draw nothing
    report("pressing at depth %zu minute %d", f.program().depth(), int(f.program().minute()));
    if (byClosing)
      f.close();
    else
      QTest::mouseClick(f.end(), Qt::LeftButton);
    report("timer %s", f.deadline().isActive() ? "still standing" : "stopped");
  });
  const int status = QApplication::exec();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  report("event loop ended with %d after %lld ms, window %s", status, static_cast<long long>(ms),
         f.isVisible() ? "shown" : "gone");
  return status;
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
  QTest::addColumn<QByteArray>("pressedAt");
  QTest::newRow("at start-up") << "start-up" << QByteArray("pressing at depth 0 minute 5");
  QTest::newRow("in a pause") << "pause" << QByteArray("pressing at depth 1 minute 40");
  QTest::newRow("in a step wait") << "step wait" << QByteArray("pressing at depth 1 minute 3");
  QTest::newRow("in a run nested in a step wait nested in a pause")
      << "nested" << QByteArray("pressing at depth 3 minute 25");
  QTest::newRow("window closed there") << "nested, closed" << QByteArray("pressing at depth 3 minute 25");
}

void TestQuit::endsAtOnceWithZero() {
  QFETCH(QString, where);
  QFETCH(QByteArray, pressedAt);
  const ChildResult r = runChild(where, {}, 60000);
  QVERIFY2(r.endedWithZero(), r.describe().constData());
  const QList<QByteArray> lines = r.out.trimmed().split('\n');
  QCOMPARE(lines.size(), 3);  // nothing was drawn after the press, nor before it in the event loop
  QCOMPARE(lines[0], pressedAt);
  QCOMPARE(lines[1], QByteArray("timer stopped"));
  QVERIFY2(lines[2].startsWith("event loop ended with 0 after ") && lines[2].endsWith(", window gone"),
           lines[2].constData());
}

ICHI_TEST_MAIN_WITH_CHILD(TestQuit, quitChild)
#include "tst_quit.moc"
