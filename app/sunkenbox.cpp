#include "app/sunkenbox.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

#include "app/controls.h"

namespace ichi {
namespace {

class SunkenBoxStyle : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
    if (pe == PE_PanelLineEdit) {
      p->fillRect(opt->rect, opt->palette.brush(QPalette::Base));
      drawPrimitive(PE_FrameLineEdit, opt, p, w);
      return;
    }
    if (pe == PE_FrameLineEdit) {
      paintEdge(*p, opt->rect, 0, QColor(0x80, 0x80, 0x80), QColor(0xFF, 0xFF, 0xFF));
      paintEdge(*p, opt->rect, 1, QColor(0x40, 0x40, 0x40), QColor(0xD4, 0xD0, 0xC8));
      return;
    }
    QProxyStyle::drawPrimitive(pe, opt, p, w);
  }
  int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override {
    if (m == PM_DefaultFrameWidth) return 2;
    return QProxyStyle::pixelMetric(m, opt, w);
  }
};

}  // namespace

void makeSunken(QLineEdit* box) {
  // One style for every box, living as long as the application: a widget
  // does not own the style it is given.
  static SunkenBoxStyle* const style = [] {
    auto* s = new SunkenBoxStyle;
    s->setParent(QCoreApplication::instance());
    return s;
  }();
  box->setStyle(style);
}

void keepTextWhole(QLineEdit* box) {
  const QFont base = box->font();
  auto fit = [box, base] {
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const QMargins m = box->textMargins();
    // Inside the frame QLineEdit keeps 2 px clear on each side of its text,
    // and the cursor needs one more.
    const double room = box->width() - 2 * frame - 5 - m.left() - m.right();
    const double natural = QFontMetricsF(base).horizontalAdvance(box->text());
    QFont f = base;
    if (natural > room && room > 0) f.setStretch(std::max(50, static_cast<int>(std::floor(100.0 * room / natural))));
    if (box->font().stretch() != f.stretch()) box->setFont(f);
  };
  // Only once a text is written: the value boxes start out of sight, and a
  // narrowed font made for nothing would cost the start-up a font load.
  QObject::connect(box, &QLineEdit::textChanged, box, fit);
}

}  // namespace ichi
