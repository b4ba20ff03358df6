// The pace of a run as a pupil meets it, in the window's own event loop:
// every minute is painted, even when each pause is over before it begins.

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QtTest>
#include <cstdint>

#include "support/drive.h"
#include "support/testmain.h"
#include "support/window.h"

using namespace ichi;

namespace {

// The texts a control showed each time it was painted.
class PaintedTexts : public QObject {
 public:
  explicit PaintedTexts(QLineEdit* e) : edit_(e) { e->installEventFilter(this); }
  QStringList texts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == edit_ && event->type() == QEvent::Paint &&
        (texts.isEmpty() || texts.constLast() != edit_->text()))
      texts << edit_->text();
    return false;
  }

 private:
  QLineEdit* edit_;
};

}  // namespace

class TestPace : public QObject {
  Q_OBJECT
 private slots:
  // At speed 1 on a clock that moves on by more than the pause while a
  // minute is drawn, every pause's deadline has passed by the time it starts:
  // the window still paints each minute before the next one is drawn.
  void everyMinuteIsPaintedWhenThePausesAreOverAtOnce() {
    auto f = test::shownWindow();
    QVERIFY(f);
    std::uint32_t now = 1000;
    f->setTickSource([&now] { return now += 3; });
    f->Combo1()->setCurrentText(QStringLiteral("1"));
    PaintedTexts clock(f->Text1());
    QTest::mouseClick(f->a1(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f->program().depth() == 0, 60000);
    f->setTickSource({});
    QStringList want;
    for (int m = 0; m <= 80; ++m) want << test::num(m);
    QStringList missing;
    for (const QString& m : want)
      if (!clock.texts.contains(m)) missing << m.trimmed();
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("minutes never painted: ") + missing.join(u' ')));
  }
};

ICHI_TEST_MAIN(TestPace)
#include "tst_pace.moc"
