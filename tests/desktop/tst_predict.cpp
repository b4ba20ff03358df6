// The pupils' predictions on the desktop, from what the window shows: lines
// drawn by mouse presses and by the keyboard land on the snapped points,
// dashed in their own colour; they stay through a run, 初期画面 and step
// back, and go with 予想を消す and another problem; 予想と比べる writes the
// comparison on the built-in problem and on a 3000 m one; the class's links
// are laid over the graph with their table and their messages; the link
// copied reads back; the blank graph prints them.

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QtTest>

#include "app/controls.h"
#include "app/form1.h"
#include "app/gamen.h"
#include "core/brothers.h"
#include "core/prediction.h"
#include "core/scale.h"
#include "support/drive.h"
#include "support/testmain.h"
#include "support/window.h"

using namespace ichi;

namespace {

const QRgb kPredicted = qRgb(0xCC, 0x79, 0xA7);
const QRgb kClass = qRgb(0xE0, 0xAF, 0xCA);
const QRgb kPaper = qRgb(0xFF, 0xFF, 0xC0);

QRgb pixel(const QImage& img, QPointF at) { return img.pixel(qFloor(at.x()), qFloor(at.y())); }

// How many pixels of the picture are of `colour`.
int count(const QImage& img, QRgb colour) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == colour;
  return n;
}

// A thin line smoothed onto the paper: within a few steps of its colour.
bool near(QRgb got, QRgb want) {
  return qAbs(qRed(got) - qRed(want)) <= 4 && qAbs(qGreen(got) - qGreen(want)) <= 4 && qAbs(qBlue(got) - qBlue(want)) <= 4;
}
int countNear(const QImage& img, QRgb colour) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += near(img.pixel(x, y), colour);
  return n;
}

// The share of pixels of `colour` along the segment (x0, y0)–(x1, y1), one a pixel.
double shareAlong(const QImage& img, QPointF from, QPointF to, QRgb colour) {
  const int n = qCeil(QLineF(from, to).length());
  int hits = 0;
  for (int i = 0; i <= n; ++i)
    if (pixel(img, from + (to - from) * (double(i) / n)) == colour) ++hits;
  return double(hits) / (n + 1);
}

QString described(const std::vector<predict::Line>& lines) {
  QStringList out;
  for (const predict::Line& l : lines) {
    QStringList spots;
    for (const predict::Spot& s : l)
      spots << QStringLiteral("%1/%2_%3/%4").arg(s.minute.num()).arg(s.minute.den()).arg(s.metres.num()).arg(s.metres.den());
    out << spots.join(QLatin1Char('-'));
  }
  return out.join(QLatin1String(" / "));
}
#define COMPARE_LINES(got, want) QCOMPARE(described(got), described(want))

}  // namespace

class TstPredict : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;

  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(f_->windowHandle(), k, m); }
  void keys(Qt::Key k, int times, Qt::KeyboardModifiers m = Qt::NoModifier) {
    for (int i = 0; i < times; ++i) key(k, m);
  }
  void press(QPointF at) {
    QTest::mouseClick(f_->gamen()->inner(), Qt::LeftButton, {}, at.toPoint());
  }
  QImage shown() const { return f_->gamen()->renderPicture(1); }
  // Where a point of the prediction shows, through the problem's scale.
  QPointF where(Rational minute, Rational metres) const {
    const Point p = Scale(f_->program().problem()).at(minute, metres);
    return {p.x, p.y};
  }
  // Presses at the points, a line ended by a press on its last point.
  void drawLine(std::initializer_list<std::pair<int, int>> spots) {
    QPointF last;
    for (const auto& [m, metres] : spots) press(last = where(m, metres));
    press(last);
  }
  void runToEnd(QAbstractButton* run) {
    f_->sen()->setChecked(true);
    f_->Combo1()->setCurrentText(QStringLiteral("0"));
    test::Driver d(*f_);
    d.click(run);
  }

 private slots:
  void init() {
    f_ = test::activeWindow();
    QVERIFY(f_);
  }
  void cleanup() { f_.reset(); }

  // Presses off the points by a pixel or two land on the nearest whole
  // minute and 10 m; the line is dashed in its own colour with a dot at each
  // point, and a press on the last point ends it. Backspace takes a point off.
  void pressesLandSnapped() {
    Form1& f = *f_;
    QVERIFY(!f.predictionNote()->isVisible());
    f.act(menu::Item::Predict);
    QVERIFY(f.predictionNote()->isVisible());
    QCOMPARE(f.predictionNote()->text(), QStringLiteral("予想を描いています（Y で終わる）"));
    // 10 分 is x 120, 50 分 x 320; 3990 m is y 41, 0 m y 440.
    press(QPointF(122, 41));
    QCOMPARE(f.predictionNote()->text(), QStringLiteral("予想を描いています（Enter で線を終える）"));
    press(QPointF(318, 440));
    press(QPointF(319, 441));  // on the last point: the line ends
    const std::vector<predict::Line> want{{{10, 3990}, {50, 0}}};
    COMPARE_LINES(f.program().predictions().lines(), want);
    QVERIFY(!f.program().predictions().lineOpen());
    const QImage img = shown();
    for (QPointF dot : {QPointF(120, 41), QPointF(320, 440)}) QCOMPARE(pixel(img, dot), kPredicted);
    // Dashed: along the line, both the colour and the paper between dashes.
    const double share = shareAlong(img, QPointF(130, 61), QPointF(310, 420), kPredicted);
    QVERIFY2(share > 0.2 && share < 0.8, qPrintable(QString::number(share)));
    QVERIFY(shareAlong(img, QPointF(130, 61), QPointF(310, 420), kPaper) > 0.1);
    // A second line, its last point taken off with Backspace.
    press(where(0, 0));
    press(where(43, 3070));
    key(Qt::Key_Backspace);
    QCOMPARE(f.program().predictions().lines().back(), (predict::Line{{0, 0}}));
    press(where(60, 2000));
    key(Qt::Key_Return);
    QCOMPARE(f.program().predictions().lines().back(), (predict::Line{{0, 0}, {60, 2000}}));
    QCOMPARE(pixel(shown(), where(60, 2000)), kPredicted);
    QCOMPARE(pixel(shown(), where(43, 3070)), kPaper);
    // Off: presses are the window's again, and the note goes.
    key(Qt::Key_Y);
    QVERIFY(!f.predictionNote()->isVisible());
    press(where(70, 1000));
    QCOMPARE(f.program().predictions().lines().size(), std::size_t{2});
  }

  // While drawing, a box the teacher types into keeps its keys: in the
  // speed box Backspace takes a character off and the arrows move in the
  // text; on a button they are drawing's again.
  void aBoxKeepsItsKeys() {
    Form1& f = *f_;
    key(Qt::Key_Y);
    QVERIFY(f.program().predictions().drawing());
    f.Combo1()->setFocus();
    QTRY_VERIFY(f.Combo1()->hasFocus());
    f.Combo1()->setCurrentText(QStringLiteral("25"));
    f.Combo1()->lineEdit()->setCursorPosition(2);
    key(Qt::Key_Left);
    key(Qt::Key_Backspace);
    QCOMPARE(f.Combo1()->currentText(), QStringLiteral("5"));
    key(Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(f.Combo1()->lineEdit()->selectedText(), QStringLiteral("5"));
    QVERIFY(!f.program().predictions().cursor());
    QVERIFY(f.program().predictions().lines().empty());
    f.a1()->setFocus();
    QTRY_VERIFY(f.a1()->hasFocus());
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    QCOMPARE(f.program().predictions().cursor(), (std::optional<predict::Spot>(predict::Spot{1, 0})));
  }

  // The keyboard alone: the cursor over the snapped points, Enter to set a
  // point and to end the line. The line stays through a run, 初期画面,
  // step back and pause, and goes with 予想を消す.
  void keyboardLineLastsThroughRuns() {
    Form1& f = *f_;
    key(Qt::Key_Y);
    key(Qt::Key_Right);  // the cursor at 0 分・0 m, moved a minute
    keys(Qt::Key_Right, 1, Qt::ShiftModifier);  // to 5 分
    keys(Qt::Key_Right, 1, Qt::ShiftModifier);  // 10 分
    keys(Qt::Key_Up, 2, Qt::ShiftModifier);     // 1000 m
    keys(Qt::Key_Down, 1);                      // 990 m
    key(Qt::Key_Return);
    keys(Qt::Key_Right, 6, Qt::ShiftModifier);  // 40 分
    keys(Qt::Key_Up, 3, Qt::ShiftModifier);     // 1000, 1500, 2000 m
    key(Qt::Key_Return);
    key(Qt::Key_Return);  // on its last point: the line ends
    key(Qt::Key_Y);
    const std::vector<predict::Line> want{{{10, 990}, {40, 2000}}};
    COMPARE_LINES(f.program().predictions().lines(), want);
    const QImage before = shown();
    QCOMPARE(pixel(before, where(10, 990)), kPredicted);
    QCOMPARE(pixel(before, where(40, 2000)), kPredicted);

    runToEnd(f.a1());
    QCOMPARE(f.Text1()->text(), test::num(80));
    const QImage after = shown();
    QCOMPARE(pixel(after, where(10, 990)), kPredicted);
    // A's line goes through 40 分・2000 m, over the prediction.
    QCOMPARE(pixel(after, where(40, 2000)), qRgb(0, 0, 0));
    QTest::mouseClick(f.syoki(), Qt::LeftButton);
    QCOMPARE(shown(), before);

    // A manual run held and stepped back: the line is there all along.
    f.Combo1()->setCurrentText(QStringLiteral("0"));
    test::Driver d(f);
    d.click(f.a2());
    d.click(f.tugihe());
    d.click(f.tugihe());
    f.act(menu::Item::Pause);
    QVERIFY(f.program().paused());
    QCOMPARE(pixel(shown(), where(40, 2000)), kPredicted);
    f.act(menu::Item::Pause);
    f.act(menu::Item::Back);
    COMPARE_LINES(f.program().predictions().lines(), want);
    QCOMPARE(pixel(shown(), where(40, 2000)), kPredicted);
    f.act(menu::Item::ClearPrediction);
    QVERIFY(f.program().predictions().lines().empty());
    QCOMPARE(count(shown(), kPredicted), 0);
  }

  // 予想と比べる after a pair run writes the difference, exactly; before
  // the run, that there are no lines yet.
  void comparisonTexts_data() {
    QTest::addColumn<bool>("builtIn");
    QTest::addColumn<QString>("want");
    QTest::newRow("built-in") << true << QStringLiteral("① 予想 20 分・3000 m → 実際 30 分・2500 m（10 分・500 m のちがい）");
    QTest::newRow("3000 m in an hour")
        << false
        << QStringLiteral(
               "① 予想 24 分・1800 m → 実際 180/7 分（約 25.7 分）・12000/7 m（約 1714.3 m）（12/7 分（約 1.7 分）・600/7 m（約 85.7 m）のちがい）");
  }
  void comparisonTexts() {
    QFETCH(bool, builtIn);
    QFETCH(QString, want);
    Form1& f = *f_;
    if (!builtIn) f.setProblem(test::brothers());
    f.act(menu::Item::Predict);
    if (builtIn) {
      drawLine({{0, 4000}, {80, 0}});
      drawLine({{10, 4000}, {50, 0}});
    } else {
      drawLine({{0, 3000}, {60, 0}});
      drawLine({{0, 0}, {40, 3000}});
    }
    f.act(menu::Item::Predict);
    f.act(menu::Item::ComparePrediction);
    QVERIFY(f.comparisonWindow()->isVisible());
    QCOMPARE(f.comparisonText()->text(), QStringLiteral("まだ線がありません"));
    runToEnd(f.ab1());
    QCOMPARE(f.comparisonText()->text(), want);
    // The predicted crossing marked on the graph in the predictions' colour.
    const QImage img = shown();
    const QPointF guess = builtIn ? where(20, 3000) : where(24, 1800);
    QCOMPARE(pixel(img, guess + QPointF(3, 3)), kPredicted);
    f.act(menu::Item::ComparePrediction);
    QVERIFY(!f.comparisonWindow()->isVisible());
  }

  // 40 links pasted at once lie over the graph, thin and light, with the
  // table; bad lines and another problem's links get messages by line.
  void classOfForty() {
    Form1& f = *f_;
    f.act(menu::Item::Predict);
    drawLine({{0, 4000}, {80, 0}});
    drawLine({{20, 0}, {60, 4000}});
    f.act(menu::Item::Predict);
    QVERIFY(f.program().predictionLink());
    f.act(menu::Item::CopyPredictionLink);
    const QString mine = QGuiApplication::clipboard()->text();
    QVERIFY2(mine.startsWith(QLatin1String("#problem=")) && mine.contains(QLatin1String("&predict=1.")), qPrintable(mine));
    const QString other = QString::fromStdString(predict::linkFragment(test::brothers(), {{{{0, 0}, {60, 3000}}}}));
    QStringList pasted;
    for (int i = 0; i < 40; ++i) pasted << mine;
    pasted << QStringLiteral("こんにちは") << other;
    f.act(menu::Item::ClearPrediction);
    f.act(menu::Item::ClassPredictions);
    QVERIFY(f.classWindow()->isVisible());
    f.classInput()->setPlainText(pasted.join(QLatin1Char('\n')));
    QTest::mouseClick(f.classWindow()->findChild<QAbstractButton*>(QStringLiteral("classOverlay")), Qt::LeftButton);
    const QStringList lines = f.classText()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("40 人の予想を重ねました"));
    QVERIFY2(lines.contains(QStringLiteral("40 分ごろ　40")), qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(lines.value(lines.size() - 2), QStringLiteral("41 行目：予想のリンクではありません"));
    QCOMPARE(lines.last(), QStringLiteral("42 行目：ほかの問題「兄と弟」の予想です"));
    // Thin and light over the graph, where the pupils' lines are.
    const QImage img = shown();
    for (QPointF on : {where(30, 2500), where(40, 2000), where(50, 3000)})
      QVERIFY2(near(pixel(img, on), kClass), qPrintable(QString::number(pixel(img, on), 16)));
    QCOMPARE(pixel(img, where(33, 700)), kPaper);
    // Another problem: the class's lines go, the table too.
    QVERIFY(countNear(img, kClass) > 300);
    f.setProblem(test::brothers());
    QCOMPARE(countNear(shown(), kClass), 0);
    QVERIFY(f.classText()->text().isEmpty());
  }

  // The blank graph to print has the predictions drawn on the screen; a
  // problem opened takes them away.
  void blankGraphPrintsThem() {
    Form1& f = *f_;
    const auto blank = [&f] {
      QImage img(f.gamen()->innerSize(), QImage::Format_RGB32);
      img.fill(Qt::white);
      QPainter p(&img);
      f.gamen()->paintBlank(p, true);
      return img;
    };
    const QImage empty = blank();
    f.act(menu::Item::Predict);
    drawLine({{10, 1000}, {60, 3000}});
    f.act(menu::Item::Predict);
    runToEnd(f.a1());
    const QImage withLine = blank();
    QCOMPARE(pixel(withLine, where(10, 1000)), kPredicted);
    QCOMPARE(pixel(withLine, where(60, 3000)), kPredicted);
    f.setProblem(defaultProblem());
    QVERIFY(f.program().predictions().lines().empty());
    QCOMPARE(blank(), empty);
  }
};

ICHI_TEST_MAIN(TstPredict)
#include "tst_predict.moc"
