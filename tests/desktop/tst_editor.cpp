// 「問題を作る」: it starts from the window's problem, says what is wrong as
// the teacher types, fills in the usual cases, puts the problem on the
// window, saves it as a file that opens again, and brings back the window's
// own problem.

#include <QComboBox>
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
  }

  void saysWhatIsWrongAsItIsTyped() {
    ProblemEditor* e = f_->openProblemEditor();
    e->pointsEdit(1)->setFocus();
    e->pointsEdit(1)->moveCursor(QTextCursor::End);
    QTest::keyClicks(e->pointsEdit(1), QStringLiteral("5, 0"));
    QCOMPARE(e->status()->text(), QStringLiteral("2 人目（Ｂさん）の 4 番目の点：時間が前の点より前です"));
    QVERIFY(!e->applyButton()->isEnabled());
    QVERIFY(!e->saveButton()->isEnabled());
    QVERIFY(!e->preview()->problem());
    e->roadEdit()->setText(QStringLiteral("0"));
    QCOMPARE(e->status()->text(), QStringLiteral("道のり（\"road\"）：0 より大きくしてください"));
    // The window's problem is untouched by what is typed.
    QCOMPARE(f_->a1()->text(), QStringLiteral("Ａさん"));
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
    QCOMPARE(e->status()->text(), QStringLiteral("3 人目：出発の分、分速、道のりを数で書いてください"));
    QCOMPARE(e->pointsEdit(2)->toPlainText(), before);
  }
};

ICHI_TEST_MAIN(TstEditor)
#include "tst_editor.moc"
