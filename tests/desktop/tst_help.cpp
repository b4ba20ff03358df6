// What a teacher needs around the window: F1 opens the help in Japanese, Esc
// stops a run where it stands, and the window carries the program's icon.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "app/controls.h"
#include "app/form1.h"
#include "app/help.h"
#include "support/drive.h"
#include "support/testmain.h"
#include "support/window.h"

using namespace ichi;

class TstHelp : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;

 private slots:
  void init() {
    f_ = test::shownWindow();
    QVERIFY(f_);
  }
  void cleanup() { f_.reset(); }

  // F1 opens a window of its own, titled in Japanese, that explains the
  // problem, the graph and the keys, whichever control has the focus.
  void f1OpensHelp_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("panel") << QStringLiteral("gamen");
    QTest::newRow("speed box") << QStringLiteral("Combo1");
    QTest::newRow("a button") << QStringLiteral("a1");
  }
  void f1OpensHelp() {
    QFETCH(QString, focus);
    Form1& f = *f_;
    auto* w = f.findChild<QWidget*>(focus);
    QVERIFY(w);
    w->setFocus();
    QTRY_VERIFY(w->hasFocus());
    QVERIFY(!f.help());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    HelpWindow* help = f.help();
    QVERIFY(help);
    QTRY_VERIFY(help->isVisible());
    QVERIFY(help->isWindow());
    QVERIFY(help != static_cast<QWidget*>(&f));
    QVERIFY(help->windowTitle().contains(QStringLiteral("使い方")));
    QVERIFY(help->windowTitle().contains(QStringLiteral("１次関数の利用")));
    const QString text = help->text();
    const QStringList mentions = {
        // the keys
        QStringLiteral("次 / PageDown"), QStringLiteral("Esc"), QStringLiteral("F1"),
        // the problem
        QStringLiteral("4000 m"), QStringLiteral("分速 50 m"), QStringLiteral("分速 75 m"), QStringLiteral("10 分遅れて"),
        QStringLiteral("分速 200 m"), QStringLiteral("10 分間止まります"),
        // reading the graph
        QStringLiteral("横軸は時間（分）、縦軸は駅からの道のり（m）"), QStringLiteral("交わる点"),
        // the aids
        QStringLiteral("グラフ"), QStringLiteral("位置"), QStringLiteral("値"), QStringLiteral("時間"),
        QStringLiteral("表示速度")};
    for (const QString& m : mentions) QVERIFY2(text.contains(m), qPrintable(m));
    // The lesson's answers stay out of it unless a teacher asks for them.
    for (const QString& a : {QStringLiteral("30 分"), QStringLiteral("16 分"), QStringLiteral("40 分")})
      QVERIFY2(!text.contains(a), qPrintable(a));
    // Esc closes it, from the text that has its focus.
    QTest::keyClick(help->focusWidget() ? help->focusWidget() : static_cast<QWidget*>(help), Qt::Key_Escape);
    QTRY_VERIFY(!help->isVisible());
    // A second F1 shows the same window again.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&f), Qt::Key_F1);
    QCOMPARE(f.help(), help);
    QTRY_VERIFY(help->isVisible());
  }

  // With the answers asked for, the help gives the minutes the lines cross
  // at, and says the bus overtakes A at 40 分.
  void helpWithAnswers() {
    HelpWindow help(nullptr, defaultProblem(), true);
    const QString text = help.text();
    for (const QString& a : {QStringLiteral("30 分（駅から 2500 m の所）"), QStringLiteral("16 分と 64 分"),
                             QStringLiteral("追い越すのは 40 分")})
      QVERIFY2(text.contains(a), qPrintable(a));
  }

  // Esc during A's automatic run at speed 100: two seconds later the clock
  // and A's marker are where they were, and 次 stays disabled. At speed 100
  // a running A would have walked 20 more minutes by then.
  void escapeStopsARunningA() {
    Form1& f = *f_;
    test::Driver d(f);
    QCOMPARE(f.Combo1()->currentText(), QStringLiteral("100"));
    QVERIFY(d.click(f.a1(), d.pausedAt(12)));
    const QString clock = f.Text1()->text();
    const double top = f.markerTop(Object::WalkerA);
    QCOMPARE(top, 124.0);  // minute 12: 3400 m, top 5·12 + 64
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&f), Qt::Key_Escape);
    d.advanceClock(2000);
    f.wake();  // what the deadline timer would do, had one been left
    d.run();
    QCOMPARE(f.Text1()->text(), clock);
    QCOMPARE(f.markerTop(Object::WalkerA), top);
    QVERIFY(!f.tugihe()->isEnabled());
    QCOMPARE(f.program().wait().kind, Wait::Kind::Idle);
  }

  // The window shows the program's icon, in sizes from 16 to 256 pixels.
  void windowHasTheProgramIcon() {
    QTRY_VERIFY(!f_->windowIcon().isNull());  // set once the window has shown
    const QIcon icon = f_->windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(256, 256)));
    const QImage small = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < small.height(); ++y)
      for (int x = 0; x < small.width(); ++x)
        if (qAlpha(small.pixel(x, y)) == 255) {
          ++opaque;
          colours.insert(small.pixel(x, y));
        }
    QVERIFY(opaque > 32 * 32 / 4);  // a picture, not an empty square
    QVERIFY(colours.size() > 3);
  }
};

ICHI_TEST_MAIN(TstHelp)
#include "tst_help.moc"
