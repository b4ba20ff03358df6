#include "app/scene.h"

#include <QPainter>
#include <QPen>
#include <cmath>

#include "app/crisptext.h"
#include "core/pixels.h"

namespace ichi {

QLineF strokeLine(const QLineF& pixels, double width) {
  const bool horizontal = pixels.y1() == pixels.y2();
  const bool vertical = pixels.x1() == pixels.x2();
  if (!horizontal && !vertical) return pixels.translated(0.5, 0.5);
  // A line at whole pixels whose edges, a whole number of pixels away, fall
  // on pixel centres. A line at a half pixel keeps its half-pixel place.
  auto shift = [&](double a, double b) {
    auto whole = [](double v) { return v == std::floor(v); };
    return whole(a) && whole(b) && whole(width / 2.0) ? 1.0 : 0.5;
  };
  return pixels.translated(shift(pixels.x1(), pixels.x2()), shift(pixels.y1(), pixels.y2()));
}

void paintLineControl(QPainter& p, const QLineF& line, double width, bool dashed, const QColor& colour) {
  const QTransform device = p.deviceTransform();
  const double ratio = device.type() <= QTransform::TxScale && device.m11() > 0 ? device.m11() : 1.0;
  const auto cover = pixels::lineControl(line.x1(), line.y1(), line.x2(), line.y2(), static_cast<int>(width), dashed, ratio);
  if (cover.empty() && line.x1() != line.x2() && line.y1() != line.y2()) {
    // Slanted: not a line control's shape, drawn smoothly through the centres.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, width, dashed ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap));
    p.drawLine(line.translated(0.5, 0.5));
    p.restore();
    return;
  }
  for (const pixels::Rect& r : cover) p.fillRect(QRectF(r.x / ratio, r.y / ratio, r.w / ratio, r.h / ratio), colour);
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
      paintLineControl(p, line, borderWidth, dashed, border);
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
