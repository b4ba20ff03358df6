// A presenter remote sends PageDown (next) and PageUp (back). PageDown
// presses 次 exactly as a click would, whichever control has the focus; a
// disabled 次 ignores it; PageUp goes back only where a manual run waits on
// 次 (tst_teacher); and neither key disturbs what is being typed into the
// speed box.

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "app/controls.h"
#include "app/form1.h"
#include "app/gamen.h"
#include "support/testmain.h"
#include "support/drive.h"

using namespace ichi;

class TstRemote : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;

  // Where the window's keyboard focus is now, as a real key press finds it.
  QWidget* focused() const { return QApplication::focusWidget(); }

  // A key as the remote sends it: to the window, delivered to the focus.
  void remote(Qt::Key key) { QTest::keyClick(f_->windowHandle(), key); }

  // Presses of a key that reach the program together, in one batch of
  // window-system events, delivered before the event loop turns again.
  void pressesInOneBatch(Qt::Key key, int times) {
    QWidget* to = QApplication::focusWidget();
    if (!to) to = f_.get();
    for (int i = 0; i < times; ++i) {
      QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
      QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    }
    QCoreApplication::sendPostedEvents();
  }

  QWidget* widgetNamed(const QString& name) const {
    if (name == QLatin1String("Form1")) return f_.get();
    return f_->findChild<QWidget*>(name);
  }

 private slots:
  void init() {
    f_ = std::make_unique<Form1>();
    f_->show();
    f_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f_.get()));
  }
  void cleanup() { f_.reset(); }

  // A manual A run with the speed at 0, so every wait of a minute is its
  // step wait. Each time the run waits for 次, the remote presses PageDown
  // once (or twice in one go: the second finds 次 disabled and counts for
  // nothing): the run goes on by exactly one minute per wait, from the
  // first wait after minute 1 to the last after minute 79.
  void pageDownStepsAManualRun_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("pressesPerWait");
    QTest::newRow("graph panel") << "gamen" << 1;
    QTest::newRow("speed box") << "Combo1" << 1;
    QTest::newRow("clock box") << "Text1" << 1;
    QTest::newRow("graph check box") << "sen" << 1;
    QTest::newRow("the run's own button") << "a2" << 1;
    QTest::newRow("次 itself") << "tugihe" << 1;
    QTest::newRow("twice quickly") << "gamen" << 2;
  }
  void pageDownStepsAManualRun() {
    QFETCH(QString, focus);
    QFETCH(int, pressesPerWait);
    Form1& f = *f_;
    test::Driver d(f);
    f.Combo1()->setCurrentText(QStringLiteral("0"));
    QSignalSpy clicks(f.tugihe(), &QAbstractButton::clicked);

    QList<int> waitedAt;   // minutes at which the run waited and got PageDown
    QStringList problems;  // collected here: a failed check must not stop the run
    d.onWait([&] {
      if (!f.tugihe()->isEnabled() || f.program().advance() != 0) return;  // not waiting
      const int m = f.program().minute();
      if (!waitedAt.isEmpty() && waitedAt.last() == m) {
        problems << QStringLiteral("PageDown at minute %1 did not release the wait").arg(m);
        f.tugihe()->click();  // let the run finish
        return;
      }
      waitedAt << m;
      QWidget* target = widgetNamed(focus);
      if (target->isEnabled()) target->setFocus();
      const int before = clicks.count();
      pressesInOneBatch(Qt::Key_PageDown, pressesPerWait);
      if (clicks.count() != before + 1)
        problems << QStringLiteral("minute %1: %2 clicks").arg(m).arg(clicks.count() - before);
      if (f.program().advance() != 1 || f.tugihe()->isEnabled())
        problems << QStringLiteral("minute %1: 次 not pressed").arg(m);
    });
    d.click(f.a2());

    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("; "))));
    QList<int> expected;
    for (int m = 1; m <= 79; ++m) expected << m;
    QCOMPARE(waitedAt, expected);
    QCOMPARE(f.Text1()->text(), QStringLiteral(" 80"));
    QVERIFY(!f.tugihe()->isEnabled());
    QCOMPARE(f.Combo1()->currentText(), QStringLiteral("0"));
  }

  // When 次 is disabled, PageDown changes nothing: before any run, during an
  // automatic run, and after a manual run has ended. PageUp does nothing
  // before any run, nor in the pass of events before a step wait begins.
  void ignoredKeysChangeNothing_data() {
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("key");
    QTest::newRow("PageDown before any run") << "idle" << int(Qt::Key_PageDown);
    QTest::newRow("PageDown in an automatic run") << "automatic" << int(Qt::Key_PageDown);
    QTest::newRow("PageDown after a manual run") << "ended" << int(Qt::Key_PageDown);
    QTest::newRow("PageUp before any run") << "idle" << int(Qt::Key_PageUp);
    QTest::newRow("PageUp while a manual run waits") << "waiting" << int(Qt::Key_PageUp);
  }
  void ignoredKeysChangeNothing() {
    QFETCH(QString, when);
    QFETCH(int, key);
    Form1& f = *f_;
    test::Driver d(f);
    // An automatic run serves events only in its pauses; a manual one here
    // only in its step waits.
    const QString speed = when == QLatin1String("automatic") ? QStringLiteral("100") : QStringLiteral("0");
    f.Combo1()->setCurrentText(speed);
    QSignalSpy clicks(f.tugihe(), &QAbstractButton::clicked);
    struct Seen {
      int minute, advance;
      bool enabled;
      int clicks;
    };
    auto now = [&] {
      return Seen{f.program().minute(), f.program().advance(), f.tugihe()->isEnabled(), int(clicks.count())};
    };
    auto pressAndCompare = [&] {
      const Seen before = now();
      remote(Qt::Key(key));
      const Seen after = now();
      QCOMPARE(after.minute, before.minute);
      QCOMPARE(after.advance, before.advance);
      QCOMPARE(after.enabled, before.enabled);
      QCOMPARE(after.clicks, before.clicks);
    };

    if (when == QLatin1String("idle")) {
      QVERIFY(!f.tugihe()->isEnabled());
      pressAndCompare();
    } else if (when == QLatin1String("automatic")) {
      bool pressed = false;
      d.atMinute(40, [&] {
        pressed = true;
        pressAndCompare();
      });
      d.click(f.a1());
      QVERIFY(pressed);
      QCOMPARE(f.Text1()->text(), QStringLiteral(" 80"));  // the run went on to its end
    } else if (when == QLatin1String("ended")) {
      d.setAutoNext(true);
      d.click(f.a2());
      QCOMPARE(f.Text1()->text(), QStringLiteral(" 80"));
      pressAndCompare();
    } else {
      // Waiting after minute 5: PageUp leaves the wait waiting; then the
      // test releases it so the run can end.
      bool pressed = false;
      d.onWait([&] {
        if (!f.tugihe()->isEnabled() || f.program().advance() != 0) return;
        if (f.program().minute() == 5 && !pressed) {
          pressed = true;
          pressAndCompare();
        }
        f.tugihe()->click();
      });
      d.click(f.a2());
      QVERIFY(pressed);
    }
    if (QTest::currentTestFailed()) return;
    QCOMPARE(f.Combo1()->currentText(), speed);
  }

  // Typing into the speed box: the remote's keys go to 次 only, never into
  // the box, and do not pick another entry of its list (PageDown would pick
  // the last, PageUp the first). The cursor stays where typing left it.
  void speedBoxTypingUnaffected_data() {
    QTest::addColumn<bool>("nextEnabled");
    QTest::newRow("次 enabled") << true;
    QTest::newRow("次 disabled") << false;
  }
  void speedBoxTypingUnaffected() {
    QFETCH(bool, nextEnabled);
    Form1& f = *f_;
    test::Driver d(f);
    if (nextEnabled) {  // a manual run waiting for 次
      d.setAutoNext(true);
      d.click(f.a2(), [&] { return f.program().wait().kind == Wait::Kind::Next; });
    }
    QCOMPARE(f.tugihe()->isEnabled(), nextEnabled);
    QSignalSpy clicks(f.tugihe(), &QAbstractButton::clicked);
    f.Combo1()->setFocus();
    f.Combo1()->lineEdit()->selectAll();
    QVERIFY(f.Combo1()->lineEdit()->hasFocus());
    const int entry = f.Combo1()->currentIndex();
    remote(Qt::Key_7);
    remote(Qt::Key_PageDown);
    remote(Qt::Key_5);
    remote(Qt::Key_PageUp);
    remote(Qt::Key_Left);
    remote(Qt::Key_PageDown);
    remote(Qt::Key_0);
    QCOMPARE(f.Combo1()->currentText(), QStringLiteral("705"));
    QCOMPARE(f.Combo1()->lineEdit()->cursorPosition(), 2);
    QCOMPARE(int(clicks.count()), nextEnabled ? 1 : 0);
    QCOMPARE(f.Combo1()->currentIndex(), entry);
  }

  // Esc stops every run at once, however deep: a manual run waiting for 次
  // with an automatic one started inside it. The picture stays as it is,
  // 次 is disabled, and no timer is left to draw another minute.
  void escapeStopsEveryRun() {
    Form1& f = *f_;
    test::Driver d(f);
    f.sen()->setChecked(true);
    d.click(f.a2(), [&] { return f.program().minute() == 3 && f.program().wait().kind == Wait::Kind::Next; });
    QVERIFY(f.tugihe()->isEnabled());
    QVERIFY(d.click(f.a1(), d.pausedAt(10)));
    QCOMPARE(f.program().depth(), std::size_t(2));
    const QImage before = f.gamen()->renderPicture(1);
    remote(Qt::Key_Escape);
    QCOMPARE(f.program().depth(), std::size_t(0));
    QVERIFY(!f.tugihe()->isEnabled());
    QVERIFY(!f.deadline().isActive());
    d.run();
    QCOMPARE(f.Text1()->text(), test::num(10));
    QCOMPARE(f.markerTop(Object::WalkerA), 114.0);
    QCOMPARE(f.gamen()->renderPicture(1), before);
  }

  // A held key repeats; a click does not. Only the first PageDown of a
  // held key presses 次.
  void heldKeyIsOnePress() {
    Form1& f = *f_;
    test::Driver d(f);
    d.click(f.a2(), [&] { return f.program().wait().kind == Wait::Kind::Next; });
    QSignalSpy clicks(f.tugihe(), &QAbstractButton::clicked);
    QWidget* target = focused();
    QVERIFY(target);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(target, &repeat);
    QCOMPARE(int(clicks.count()), 0);
    QVERIFY(f.tugihe()->isEnabled());
    remote(Qt::Key_PageDown);
    QCOMPARE(int(clicks.count()), 1);
  }
};

ICHI_TEST_MAIN(TstRemote)
#include "tst_remote.moc"
