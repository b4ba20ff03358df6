#include "app/scene.h"

#include <QPainter>
#include <QPen>
#include <cmath>

#include "app/crisptext.h"

namespace ichi {

QLineF strokeLine(const QLineF& pixels, double width, Qt::PenCapStyle cap) {
  const bool horizontal = pixels.y1() == pixels.y2();
  const bool vertical = pixels.x1() == pixels.x2();
  if (!horizontal && !vertical) return pixels.translated(0.5, 0.5);
  const double across = width / 2.0;
  const double along = cap == Qt::FlatCap ? 0.0 : width / 2.0;
  // A line at whole pixels whose edges, a whole number of pixels away, fall
  // on pixel centres. A line at a half pixel keeps its half-pixel place.
  auto onCentres = [](double a, double b, double extent) {
    auto whole = [](double v) { return v == std::floor(v); };
    return whole(a) && whole(b) && whole(extent);
  };
  // Across the line, as above. Along a flat-ended one the pixels run from
  // the first end point up to, not including, the second, as the road map's
  // line controls drew them: a guide line set from x = 249 starts at pixel
  // 249, right beside the marker it leaves.
  auto shift = [&](double a, double b, double extent, bool acrossAxis) {
    if (!acrossAxis && cap == Qt::FlatCap && a == std::floor(a) && b == std::floor(b)) return b < a ? 1.0 : 0.0;
    return onCentres(a, b, extent) ? 1.0 : 0.5;
  };
  const double dx = shift(pixels.x1(), pixels.x2(), vertical ? across : along, vertical);
  const double dy = shift(pixels.y1(), pixels.y2(), horizontal ? across : along, horizontal);
  return pixels.translated(dx, dy);
}

void SceneItem::paint(QPainter& p) const {
  p.save();
  switch (kind) {
    case Kind::Label: {
      if (fill.isValid()) p.fillRect(rect, fill);
      p.setFont(font);
      p.setPen(textColor);
      const int align = Qt::AlignTop | (centred ? Qt::AlignHCenter : Qt::AlignLeft);
      drawCrispText(p, rect, align | (autoSize ? Qt::TextDontClip : 0), text);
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
      p.drawLine(strokeLine(line, borderWidth, Qt::FlatCap));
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
