#include "app/speedbox.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleOptionComplex>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace ichi {
namespace {

// A narrower drop-down button: at 49 px the style's own leaves the number
// 26 px, less than four digits need.
class NarrowArrowStyle : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                       const QWidget* w) const override {
    QRect r = QProxyStyle::subControlRect(cc, opt, sc, w);
    if (cc != CC_ComboBox) return r;
    const int arrowLeft = opt->rect.right() - kArrowWidth + 1;
    if (sc == SC_ComboBoxArrow) r.setLeft(arrowLeft);
    if (sc == SC_ComboBoxEditField) r.setRight(arrowLeft - 1);
    return r;
  }

 private:
  static constexpr int kArrowWidth = 13;
};

}  // namespace

SpeedBox::SpeedBox(QWidget* parent) : QComboBox(parent) {
  // One style for the box, living as long as the application: a widget does
  // not own the style it is given.
  static NarrowArrowStyle* const narrow = [] {
    auto* s = new NarrowArrowStyle;
    s->setParent(QCoreApplication::instance());
    return s;
  }();
  setStyle(narrow);
  // Not WheelFocus: a wheel turn must not take the focus and the speed.
  setFocusPolicy(Qt::StrongFocus);
  setEditable(true);
  connect(this, &QComboBox::editTextChanged, this, [this] { fitText(); });
}

void SpeedBox::wheelEvent(QWheelEvent* e) {
  if (!hasFocus()) {
    e->ignore();
    return;
  }
  // A typed or initial text leaves the list's current row where it was: a
  // turn from "100" steps from the row that reads 100.
  const int row = findText(currentText());
  if (row >= 0 && row != currentIndex()) setCurrentIndex(row);
  QComboBox::wheelEvent(e);
}

void SpeedBox::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  if (QLineEdit* edit = lineEdit()) edit->setCursorPosition(0);
}

void SpeedBox::changeEvent(QEvent* e) {
  QComboBox::changeEvent(e);
  if (e->type() == QEvent::FontChange) fitText();
}

void SpeedBox::resizeEvent(QResizeEvent* e) {
  QComboBox::resizeEvent(e);
  fitText();
}

void SpeedBox::fitText() {
  QLineEdit* edit = lineEdit();
  if (!edit) return;
  // QLineEdit keeps 2 px clear on each side of its text, and the cursor
  // needs one more.
  const double room = edit->width() - 5 - edit->textMargins().left() - edit->textMargins().right();
  // A text that fits keeps the box's own font, stretch left unset: an
  // explicit Unstretched would be a font of its own, loaded at start-up.
  QFont f = font();
  const double natural = QFontMetricsF(f).horizontalAdvance(edit->text());
  if (natural > room && room > 0) f.setStretch(std::max(50, static_cast<int>(std::floor(100.0 * room / natural))));
  if (edit->font().stretch() == f.stretch() && edit->font().pixelSize() == f.pixelSize()) return;
  edit->setFont(f);
}

}  // namespace ichi
