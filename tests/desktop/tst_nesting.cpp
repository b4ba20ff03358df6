// Runs started inside runs, as a pupil makes them: a manual A run is started,
// the speed box is set to 2000, and 自動 Ａさん is clicked 300 times, each
// click starting a fresh run inside the one before (the clock shows 0 again
// every time). 終了 then ends the program with status 0 within a second.
// On the window's own clock and event loop, in a child process.

#include <QComboBox>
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

constexpr int kClicks = 300;

int nestingChild(const QString&) {
  Form1 f;
  f.show();
  if (!QTest::qWaitForWindowExposed(&f)) return 4;
  QTest::mouseClick(f.a2(), Qt::LeftButton);
  QLineEdit* speed = f.Combo1()->lineEdit();
  speed->setFocus();
  speed->selectAll();
  QTest::keyClicks(speed, QStringLiteral("2000"));
  QTest::keyClick(speed, Qt::Key_Return);
  int fresh = 0;
  for (int i = 1; i <= kClicks; ++i) {
    QTest::mouseClick(f.a1(), Qt::LeftButton);
    // What the pupil sees after the click: the clock back at 0.
    if (QTest::qWaitFor([&] { return f.Text1()->text() == num(0); }, 5000)) ++fresh;
    if (f.program().depth() != static_cast<std::size_t>(i + 1)) {
      report("click %d: %zu runs going", i, f.program().depth());
      return 5;
    }
    QCoreApplication::processEvents();  // the window repaints between clicks
  }
  report("%d of %d clicks showed minute 0; %zu runs going; speed %s", fresh, kClicks, f.program().depth(),
         qPrintable(f.Combo1()->currentText()));
  std::chrono::steady_clock::time_point pressed;
  QTimer::singleShot(0, &f, [&] {
    pressed = std::chrono::steady_clock::now();
    QTest::mouseClick(f.end(), Qt::LeftButton);
  });
  const int status = QApplication::exec();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
  report("ended with %d, %s", status, ms.count() < 1000 ? "within a second" : "too late");
  return status;
}

}  // namespace

class TestNesting : public QObject {
  Q_OBJECT
 private slots:
  void threeHundredClicksThenQuit() {
    const ChildResult r = runChild(QStringLiteral("nesting"), {}, 240000);
    QVERIFY2(r.endedWithZero(), r.describe().constData());
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QByteArray("300 of 300 clicks showed minute 0; 301 runs going; speed 2000"));
    QCOMPARE(lines[1], QByteArray("ended with 0, within a second"));
  }
};

ICHI_TEST_MAIN_WITH_CHILD(TestNesting, nestingChild)
#include "tst_nesting.moc"
