// The speed box as a teacher meets it: a long typed number stays readable,
// the wheel turns the speed only when the box has the focus, and hovering
// the box or a check box says what it is for.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolTip>
#include <QtTest>
#include <memory>

#include "app/controls.h"
#include "app/form1.h"
#include "support/testmain.h"
#include "support/window.h"

using namespace ichi;

namespace {

// Runs of columns with dark ink in what `w` shows.
QList<QPair<int, int>> inkRuns(QWidget* w) {
  const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QList<QPair<int, int>> runs;
  int start = -1;
  for (int x = 0; x <= img.width(); ++x) {
    bool ink = false;
    for (int y = 2; x < img.width() && y < img.height() - 2 && !ink; ++y) ink = qGray(img.pixel(x, y)) < 110;
    if (ink && start < 0) start = x;
    if (!ink && start >= 0) {
      if (x - start > 1) runs.append({start, x - 1});  // not the text cursor
      start = -1;
    }
  }
  return runs;
}

}  // namespace

class TstSpeedBox : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;

  void type(const QString& text) {
    QComboBox* box = f_->Combo1();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    QCOMPARE(box->currentText(), text);
  }

  void wheel(QWidget* at) {
    const QPoint c = at->rect().center();
    QWheelEvent e(c, at->mapToGlobal(c), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(at, &e);
  }

 private slots:
  void init() {
    f_ = test::shownWindow();
    QVERIFY(f_);
  }
  void cleanup() { f_.reset(); }

  // Every digit typed shows, while typing and after: "1000" is four
  // separate digits, not a scrolled "000".
  void longNumbersStayReadable_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("1000") << QStringLiteral("1000");
    QTest::newRow("2500") << QStringLiteral("2500");
    QTest::newRow("10000") << QStringLiteral("10000");
    QTest::newRow("99999") << QStringLiteral("99999");
  }
  void longNumbersStayReadable() {
    QFETCH(QString, typed);
    type(typed);
    QLineEdit* edit = f_->Combo1()->lineEdit();
    QCOMPARE(inkRuns(edit).size(), typed.size());
    f_->a2()->setFocus();
    QTRY_VERIFY(!f_->Combo1()->hasFocus());
    QCOMPARE(inkRuns(edit).size(), typed.size());
  }

  // A number too long for any fitting is shown from its first digit once
  // the focus has moved on.
  void outOfFocusShowsTheStart() {
    type(QStringLiteral("123456789012"));
    QLineEdit* edit = f_->Combo1()->lineEdit();
    QVERIFY(edit->cursorPosition() > 0);
    f_->a2()->setFocus();
    QTRY_VERIFY(!f_->Combo1()->hasFocus());
    QCOMPARE(edit->cursorPosition(), 0);
    // Its first glyph stands at the left of the field, uncut: the first run
    // of ink is as wide as a "1" is alone.
    const auto runs = inkRuns(edit);
    QVERIFY(!runs.isEmpty());
    QVERIFY(runs.first().first >= 2);
  }

  // A wheel turn over the box changes the speed only while the box has the
  // keyboard focus, and does not take the focus.
  void wheelOnlyWithFocus() {
    QComboBox* box = f_->Combo1();
    f_->a1()->setFocus();
    QTRY_VERIFY(f_->a1()->hasFocus());
    // Sent to the box: the field inside it passes a real turn on to it.
    wheel(box);
    QCOMPARE(box->currentText(), QStringLiteral("100"));
    QVERIFY(!box->hasFocus());
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // One notch toward the user steps down the list, from 100 to 150.
    wheel(box);
    QCOMPARE(box->currentText(), QStringLiteral("150"));
  }

  // Hovering shows a tooltip: the speed box says that its number is the
  // milliseconds a minute takes, so a bigger number runs slower; each check
  // box names the aid it switches on. The texts as a pupil reads them.
  void tooltips_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const struct {
      const char* name;
      const char* text;
    } rows[] = {
        {"Combo1", "表示速度：１分を何ミリ秒で表示するか。数が大きいほどゆっくり進みます"},
        {"sen", "グラフ：道のりの線を描きます"},
        {"iti", "位置：人やバスからグラフの点への補助線を表示します"},
        {"atai2", "位置の値：駅からの道のり（m）を表示します"},
        {"jikan", "時間：時間の補助線（縦の線）を表示します"},
        {"atai", "時間の値：出発してからの時間（分）を表示します"},
    };
    for (const auto& r : rows) QTest::newRow(r.name) << QString::fromUtf8(r.name) << QString::fromUtf8(r.text);
  }
  void tooltips() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    auto* w = f_->findChild<QWidget*>(name);
    QVERIFY(w);
    QTest::mouseMove(w, w->rect().center());
    QHelpEvent e(QEvent::ToolTip, w->rect().center(), w->mapToGlobal(w->rect().center()));
    QApplication::sendEvent(w, &e);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), text);
    QToolTip::hideText();
  }
};

ICHI_TEST_MAIN(TstSpeedBox)
#include "tst_speedbox.moc"
