// 「問題を作る」: it starts from the window's problem, says what is wrong as
// the teacher types, fills in the usual cases, puts the problem on the
// window, saves it as a file that opens again, and brings back the window's
// own problem.

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>
#include <memory>

#include "app/controls.h"
#include "app/form1.h"
#include "app/problemeditor.h"
#include "core/problemfile.h"
#include "support/testmain.h"
#include "support/window.h"

using namespace ichi;

class TstEditor : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;

 private slots:
  void init() {
    f_ = test::shownWindow();
    QVERIFY(f_);
  }
  void cleanup() { f_.reset(); }

  void startsFromTheWindowsProblem() {
    ProblemEditor* e = f_->openProblemEditor();
    QVERIFY(e->isVisible());
    QCOMPARE(f_->openProblemEditor(), e);  // one editor
    QCOMPARE(e->roadEdit()->text(), QStringLiteral("4000"));
    QCOMPARE(e->nameEdit(2)->text(), QStringLiteral("バス"));
    QCOMPARE(e->pointsEdit(1)->toPlainText(), QStringLiteral("0, 4000\n10, 4000\n190/3, 0\n"));
    QCOMPARE(e->status()->text(), QStringLiteral("この問題で動かせます。"));
    QVERIFY(e->preview()->problem() == defaultProblem());
    // The small graph is the panel's 400 × 400: A's line crosses (100, 100)
    // of it in A's marker colour; the paper elsewhere.
    const QImage shot = e->preview()->grab().toImage();
    QCOMPARE(shot.size() / shot.devicePixelRatio(), QSize(424, 424));
    QCOMPARE(shot.pixelColor(12 + 100, 12 + 100).rgb(), layout::marker(Object::WalkerA).fill | 0xFF000000u);
    QCOMPARE(shot.pixelColor(12 + 325, 12 + 125), QColor(0xFF, 0xFF, 0xC0));
  }

  void saysWhatIsWrongAsItIsTyped() {
    ProblemEditor* e = f_->openProblemEditor();
    e->pointsEdit(1)->setFocus();
    e->pointsEdit(1)->moveCursor(QTextCursor::End);
    QTest::keyClicks(e->pointsEdit(1), QStringLiteral("5, 0"));
    QCOMPARE(e->status()->text(), QStringLiteral("2 人目（Ｂさん）の点の 4 行目：時間が前の点より前です"));
    QVERIFY(!e->applyButton()->isEnabled());
    QVERIFY(!e->saveButton()->isEnabled());
    QVERIFY(!e->preview()->problem());
    e->roadEdit()->setText(QStringLiteral("0"));
    QCOMPARE(e->status()->text(), QStringLiteral("道のりは 0 より大きくしてください"));
    // The window's problem is untouched by what is typed.
    QCOMPARE(f_->a1()->text(), QStringLiteral("Ａさん"));
  }

  // Full-width digits, signs and commas as typed with the Japanese keyboard
  // on; names that would not show are refused, and what is typed is quoted
  // as plain text, never as markup.
  void readsTheJapaneseKeyboardAndRefusesWhatDoesNotShow() {
    ProblemEditor* e = f_->openProblemEditor();
    e->roadEdit()->setText(QStringLiteral("３０００"));
    e->minutesEdit()->setText(QStringLiteral("６０"));
    e->pointsEdit(0)->setPlainText(QStringLiteral("０, ３０００\n６０，０"));
    e->pointsEdit(1)->setPlainText(QStringLiteral("０、３０００\n１２．５　３０００\n１９０／４, 0"));
    e->pointsEdit(2)->setPlainText(QStringLiteral("0, 0"));
    QCOMPARE(e->status()->text(), QStringLiteral("この問題で動かせます。"));
    QVERIFY(e->preview()->problem());
    QCOMPARE(e->preview()->problem()->travellers[0].points.front(), (TimePoint{0, 3000}));
    QCOMPARE(e->preview()->problem()->travellers[1].points.back().minute, Rational(95, 2));
    e->nameEdit(1)->setText(QStringLiteral("\u200b"));
    QCOMPARE(e->status()->text(), QStringLiteral("2 人目の名前に見えない文字があります（U+200B）"));
    QVERIFY(!e->applyButton()->isEnabled());
    e->nameEdit(1)->setText(QStringLiteral("\u202eＢさん"));
    QCOMPARE(e->status()->text(), QStringLiteral("2 人目の名前に見えない文字があります（U+202E）"));
    e->nameEdit(1)->setText(QStringLiteral("　"));
    QCOMPARE(e->status()->text(), QStringLiteral("2 人目の名前が空白だけです"));
    e->nameEdit(1)->setText(QStringLiteral("弟"));
    e->pointsEdit(2)->setPlainText(QStringLiteral("0, <b>BIG</b>"));
    QCOMPARE(e->status()->text(), QStringLiteral("3 人目（バス）の点の 1 行目：道のりが数ではありません（「<b>BIG</b>」）"));
    QCOMPARE(e->status()->textFormat(), Qt::PlainText);
  }

  // 止まるを足す, then 出発を足す from where the stop leaves the traveller:
  // the point is written once.
  void aWalkAfterAStopAddsNoPointTwice() {
    ProblemEditor* e = f_->openProblemEditor();
    e->pointsEdit(2)->setPlainText(QStringLiteral("0, 0\n20, 4000"));
    e->stopEdit(2)->setText(QStringLiteral("10"));
    QTest::mouseClick(e->stopButton(2), Qt::LeftButton);
    e->setOffEdit(2)->setText(QStringLiteral("30"));
    e->fromBox(2)->setCurrentIndex(0);
    e->speedEdit(2)->setText(QStringLiteral("200"));
    QTest::mouseClick(e->walkButton(2), Qt::LeftButton);
    QCOMPARE(e->pointsEdit(2)->toPlainText(), QStringLiteral("0, 0\n20, 4000\n30, 4000\n50, 0\n"));
    QCOMPARE(e->status()->text(), QStringLiteral("この問題で動かせます。"));
  }

  void shortcutsPutTheProblemOnTheWindowAndSaveIt() {
    ProblemEditor* e = f_->openProblemEditor();
    e->roadEdit()->setText(QStringLiteral("3000"));
    e->minutesEdit()->setText(QStringLiteral("60"));
    e->nameEdit(0)->setText(QStringLiteral("兄"));
    e->nameEdit(1)->setText(QStringLiteral("弟"));
    for (int i = 0; i < 3; ++i) e->pointsEdit(i)->clear();
    // 兄: from the station at minute 0 at 100 m a minute, then rests 30 minutes at the park.
    e->setOffEdit(0)->setText(QStringLiteral("0"));
    e->fromBox(0)->setCurrentIndex(1);
    e->speedEdit(0)->setText(QStringLiteral("100"));
    QTest::mouseClick(e->walkButton(0), Qt::LeftButton);
    e->stopEdit(0)->setText(QStringLiteral("30"));
    QTest::mouseClick(e->stopButton(0), Qt::LeftButton);
    QCOMPARE(e->pointsEdit(0)->toPlainText(), QStringLiteral("0, 0\n30, 3000\n60, 3000\n"));
    // 弟: from the park at minute 5 at 90 m a minute.
    e->setOffEdit(1)->setText(QStringLiteral("5"));
    e->speedEdit(1)->setText(QStringLiteral("90"));
    QTest::mouseClick(e->walkButton(1), Qt::LeftButton);
    QCOMPARE(e->pointsEdit(1)->toPlainText(), QStringLiteral("5, 3000\n115/3, 0\n"));
    e->pointsEdit(2)->setPlainText(QStringLiteral("0, 3000"));
    QCOMPARE(e->status()->text(), QStringLiteral("この問題で動かせます。"));

    QTest::mouseClick(e->applyButton(), Qt::LeftButton);
    QCOMPARE(f_->a1()->text(), QStringLiteral("兄"));
    QCOMPARE(f_->program().problem().road, Rational(3000));
    QCOMPARE(f_->program().problem().travellers[1].points.back().minute, Rational(115, 3));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("兄と弟.json"));
    QVERIFY(e->saveTo(path));
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const ProblemOrError back = readProblem(in.readAll().toStdString());
    QVERIFY2(back.problem, back.error.c_str());
    QVERIFY(*back.problem == f_->program().problem());
    QVERIFY(!e->saveTo(dir.filePath(QStringLiteral("no/such/folder/x.json"))));
    QVERIFY(e->status()->text().startsWith(QStringLiteral("保存できません")));

    QTest::mouseClick(e->defaultButton(), Qt::LeftButton);
    QVERIFY(f_->program().problem() == defaultProblem());
    QCOMPARE(f_->a1()->text(), QStringLiteral("Ａさん"));
    QCOMPARE(e->roadEdit()->text(), QStringLiteral("4000"));
  }

  void aShortcutWithoutNumbersSaysSo() {
    ProblemEditor* e = f_->openProblemEditor();
    const QString before = e->pointsEdit(2)->toPlainText();
    e->speedEdit(2)->setText(QStringLiteral("速い"));
    QTest::mouseClick(e->walkButton(2), Qt::LeftButton);
    QCOMPARE(e->status()->text(), QStringLiteral("3 人目（バス）：分速を 0 より大きい数で書いてください"));
    QCOMPARE(e->pointsEdit(2)->toPlainText(), before);
  }

  // The menu's problem items: Ctrl+O asks for a file and opens the chosen one
  // as the command line does; 問題を作る… is the editor; 元の問題に戻す.
  void theMenusProblemItems() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("3km.json"));
    {
      QFile out(path);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(R"({"title": "兄と弟", "road": 3000, "minutes": 60, "travellers": [
        {"name": "兄", "points": [[0, 0], [30, 3000]]},
        {"name": "弟", "points": [[5, 3000], ["115/3", 0]]},
        {"name": "バス", "points": [[0, 3000]]}]})");
    }
    QVERIFY(!f_->findChild<QFileDialog*>(QStringLiteral("openProblemDialog")));
    QTest::keyClick(f_->tugihe(), Qt::Key_O, Qt::ControlModifier);
    auto* dialog = f_->findChild<QFileDialog*>(QStringLiteral("openProblemDialog"));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->nameFilters().join(QString()).contains(QStringLiteral("*.json")));
    QCOMPARE(f_->program().problem(), defaultProblem());  // nothing until a file is chosen
    emit dialog->fileSelected(path);
    QCOMPARE(f_->a1()->text(), QStringLiteral("兄"));
    QCOMPARE(f_->program().problem().road, Rational(3000));

    QVERIFY(f_->actOnProblem(menu::Item::MakeProblem));
    QVERIFY(f_->problemEditor() && f_->problemEditor()->isVisible());
    QCOMPARE(f_->problemEditor()->roadEdit()->text(), QStringLiteral("3000"));

    QVERIFY(f_->actOnProblem(menu::Item::DefaultProblem));
    QVERIFY(f_->program().problem() == defaultProblem());
    QCOMPARE(f_->a1()->text(), QStringLiteral("Ａさん"));
    QVERIFY(!f_->actOnProblem(menu::Item::Copy));
  }
};

ICHI_TEST_MAIN(TstEditor)
#include "tst_editor.moc"
