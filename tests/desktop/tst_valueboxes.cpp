// The value boxes and the clock show every digit of what the program writes
// in them, inside their sunken border, in whichever face the font list
// picked: no stroke runs under the border.

#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "app/form1.h"
#include "support/onscreen.h"
#include "support/testmain.h"
#include "support/window.h"

using namespace ichi;

namespace {

struct Ink {
  QList<QPair<int, int>> runs;  // runs of columns with dark ink, inside the border
  bool touchesLeft = false, touchesRight = false;  // ink in the first or last column inside
};

// The box as it is on the screen, looked at inside its 2-px border.
Ink inkInside(Form1& f, QLineEdit* box) {
  const QImage img = test::onScreen(f, QRect(box->mapTo(&f, QPoint(0, 0)), box->size()));
  const int left = 2, right = img.width() - 3;
  auto inkAt = [&](int x) {
    for (int y = 2; y < img.height() - 2; ++y)
      if (qGray(img.pixel(x, y)) < 110) return true;
    return false;
  };
  Ink ink;
  ink.touchesLeft = inkAt(left);
  ink.touchesRight = inkAt(right);
  int start = -1;
  for (int x = left; x <= right + 1; ++x) {
    const bool on = x <= right && inkAt(x);
    if (on && start < 0) start = x;
    if (!on && start >= 0) {
      ink.runs.append({start, x - 1});
      start = -1;
    }
  }
  return ink;
}

}  // namespace

class TestValueBoxes : public QObject {
  Q_OBJECT
 private slots:
  void everyDigitShows_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    auto row = [](const char* name, TextBox b, const char* text) {
      QTest::newRow(name) << static_cast<int>(b) << QString::fromLatin1(text);
    };
    row("Text3 4000", TextBox::FirstValue, " 4000");
    row("Text3 3550", TextBox::FirstValue, " 3550");
    row("Text3 2000", TextBox::FirstValue, " 2000");
    row("Text4 4000", TextBox::SecondValue, " 4000");
    row("Text4 1250", TextBox::SecondValue, " 1250");
    row("Text2 80", TextBox::TimeValue, " 80");
    row("Text2 45", TextBox::TimeValue, " 45");
    row("Text1 80", TextBox::Clock, " 80");
  }
  void everyDigitShows() {
    QFETCH(int, box);
    QFETCH(QString, text);
    auto f = test::shownWindow();
    QVERIFY(f);
    const TextBox t = static_cast<TextBox>(box);
    f->setText(t, text.toStdString());
    // Where a run shows them: the panel's boxes are parked below its edge.
    if (t == TextBox::TimeValue) f->moveText(t, 245, 444);
    if (t == TextBox::FirstValue || t == TextBox::SecondValue) f->moveText(t, 0, 225);
    QLineEdit* edit = f->text(t);
    QCOMPARE(edit->text(), text);
    const Ink ink = inkInside(*f, edit);
    QVERIFY2(!ink.touchesLeft, "a stroke runs under the left border");
    QVERIFY2(!ink.touchesRight, "a stroke runs under the right border");
    // One run of ink per digit: all of them there, none cut off.
    QCOMPARE(ink.runs.size(), text.trimmed().size());
  }
};

ICHI_TEST_MAIN(TestValueBoxes)
#include "tst_valueboxes.moc"
