#include "app/sunkenbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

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

}  // namespace ichi
