// A keyboard user steps a manual run with Space on 次: the focus stays on 次
// from one minute to the next, and a Space pressed while 次 is disabled (in
// a minute's pause) presses nothing else.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "app/controls.h"
#include "app/form1.h"
#include "support/drive.h"
#include "support/testmain.h"
#include "support/window.h"

using namespace ichi;

class TstNextKeys : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;

  void key(Qt::Key k) { QTest::keyClick(f_->windowHandle(), k); }  // to whatever has the focus

 private slots:
  void init() {
    f_ = test::activeWindow();
    QVERIFY(f_);
  }
  void cleanup() { f_.reset(); }

  void spaceKeepsSteppingOnNext() {
    Form1& f = *f_;
    test::Driver d(f);
    QCOMPARE(f.Combo1()->currentText(), QStringLiteral("100"));  // each minute has its pause
    QList<QCheckBox*> boxes = f.findChildren<QCheckBox*>();
    QVERIFY(!boxes.isEmpty());
    QList<QAbstractButton*> others;
    for (QAbstractButton* b : f.findChildren<QAbstractButton*>())
      if (b != f.tugihe() && !qobject_cast<QCheckBox*>(b)) others << b;
    QSignalSpy nextClicks(f.tugihe(), &QAbstractButton::clicked);
    QList<std::shared_ptr<QSignalSpy>> otherClicks;
    for (QAbstractButton* b : others) otherClicks << std::make_shared<QSignalSpy>(b, &QAbstractButton::clicked);

    QStringList problems;  // collected: a failed check must not stop the run
    int steps = 0, pauses = 0;
    bool focused = false;
    d.onWait([&] {
      const bool stepWait = f.program().wait().kind == Wait::Kind::Next;
      if (!stepWait) {
        // In a pause 次 is disabled; Space must land nowhere.
        if (!focused) return;  // the run's own button still has the focus
        ++pauses;
        key(Qt::Key_Space);
        return;
      }
      if (!focused) {
        f.tugihe()->setFocus(Qt::TabFocusReason);  // as a Tab to it would
        focused = true;
      } else if (QApplication::focusWidget() != f.tugihe()) {
        problems << QStringLiteral("minute %1: the focus is on %2")
                        .arg(f.program().minute())
                        .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("nothing"));
        f.tugihe()->setFocus();
      }
      ++steps;
      key(Qt::Key_Space);
    });
    d.click(f.a2());

    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("; "))));
    QCOMPARE(f.Text1()->text(), QStringLiteral(" 80"));
    QCOMPARE(steps, 79);
    QCOMPARE(nextClicks.count(), 79);
    QVERIFY(pauses >= 78);
    for (int i = 0; i < others.size(); ++i)  // a2 by the click that started the run
      QVERIFY2(otherClicks[i]->count() == (others[i] == f.a2() ? 1 : 0), qPrintable(others[i]->objectName()));
    for (QCheckBox* b : boxes) QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));
  }
};

ICHI_TEST_MAIN(TstNextKeys)
#include "tst_nextkeys.moc"
