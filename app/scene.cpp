#include "app/scene.h"

#include <QPainter>
#include <QPen>

namespace ichi {

void SceneItem::paint(QPainter& p) const {
  p.save();
  switch (kind) {
    case Kind::Label: {
      if (fill.isValid()) p.fillRect(rect, fill);
      p.setFont(font);
      p.setPen(textColor);
      const int align = Qt::AlignTop | (centred ? Qt::AlignHCenter : Qt::AlignLeft);
      p.drawText(rect, align | (autoSize ? Qt::TextDontClip : 0), text);
      break;
    }
    case Kind::Rectangle: {
      // Whole pixels, as the road map was drawn: the border lies inside the box.
      if (fill.isValid()) p.fillRect(QRectF(rect), fill);
      if (border.isValid()) {
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
      }
      break;
    }
    case Kind::Oval: {
      p.setRenderHint(QPainter::Antialiasing);
      const double inset = border.isValid() ? borderWidth / 2.0 : 0.0;
      p.setPen(border.isValid() ? QPen(border, borderWidth) : QPen(Qt::NoPen));
      p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
      p.drawEllipse(rect.adjusted(inset, inset, -inset, -inset));
      break;
    }
    case Kind::Line: {
      QPen pen(border, borderWidth, dashed ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap);
      p.setPen(pen);
      // Pixel (x, y) is the square from x to x + 1: draw through its centre.
      p.drawLine(line.translated(0.5, 0.5));
      break;
    }
  }
  p.restore();
}

QRectF SceneItem::bounds() const {
  if (kind == Kind::Line) {
    const double m = borderWidth / 2.0 + 2.0;
    return QRectF(line.p1(), line.p2()).normalized().adjusted(-m, -m, m + 1, m + 1);
  }
  return rect.adjusted(-1, -1, 1, 1);
}

}  // namespace ichi
