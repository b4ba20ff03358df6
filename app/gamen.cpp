#include "app/gamen.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "app/controls.h"
#include "app/fonts.h"
#include "app/scene.h"

namespace ichi {
namespace {

// Pixel (x, y) is the square from x to x + 1; strokes run through centres.
QPointF centre(Point p) { return QPointF(p.x + 0.5, p.y + 0.5); }
QPointF at(Point p) { return QPointF(p.x, p.y); }
QRectF rectOf(const Area& a) { return QRectF(QPointF(a.left, a.top), QPointF(a.right, a.bottom)); }
QColor rgb(Rgb v) { return QColor::fromRgb(static_cast<QRgb>(v)); }

}  // namespace

// ---- The face, measured for the core ---------------------------------------------

const QFontMetricsF& FaceMetrics::at(int pixels) {
  auto it = metrics_.find(pixels);
  if (it == metrics_.end()) it = metrics_.emplace(pixels, QFontMetricsF(japanesePixelFont(pixels))).first;
  return it->second;
}

double FaceMetrics::advance(std::string_view run, int pixels) {
  return at(pixels).horizontalAdvance(QString::fromUtf8(run.data(), static_cast<qsizetype>(run.size())));
}

GlyphInk FaceMetrics::digitInk(char digit, int pixels) {
  const QRectF ink = at(pixels).boundingRect(QLatin1Char(digit));
  return {ink.left(), ink.width()};
}

// ---- The panel ------------------------------------------------------------------

class Gamen::Canvas : public QWidget {
 public:
  Canvas(Gamen* panel, const QRect& area) : QWidget(panel), panel_(panel) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    setGeometry(area);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    panel_->paintCanvas(p, e->region());
  }

 private:
  Gamen* panel_;
};

Gamen::Gamen(const layout::PanelRow& row, QWidget* parent)
    : QWidget(parent),
      background_(rgb(row.background)),
      foreground_(rgb(row.foreground)),
      inner_(new Canvas(this, QRect(row.border, row.border, row.at.w - 2 * row.border, row.at.h - 2 * row.border))) {
  setFocusPolicy(Qt::StrongFocus);
  setGeometry(row.at.x, row.at.y, row.at.w, row.at.h);
}

void Gamen::changed(const std::vector<Area>& areas) {
  for (const Area& a : areas) inner_->update(rectOf(a).toAlignedRect());
}

void Gamen::paintPath(QPainter& p, const PictureItem& it, const QRectF& within) const {
  // Inside `within`, the segments that reach it give the same stroke as the
  // whole path (round joins and caps: a union of capsules); a graph line
  // runs left to right, so they are one run of the path.
  const std::vector<Point>& pts = it.points;
  std::size_t first = 0, last = pts.size() - 1;
  if (within.isValid()) {
    const double m = it.width / 2.0 + 2.0;
    auto reaches = [&](std::size_t i) {
      return QRectF(centre(pts[i]), centre(pts[i + 1])).normalized().adjusted(-m, -m, m, m).intersects(within);
    };
    while (first < last && !reaches(first)) ++first;
    while (last > first && !reaches(last - 1)) --last;
  }
  QPainterPath path(centre(pts[first]));
  for (std::size_t i = first + 1; i <= last; ++i) path.lineTo(centre(pts[i]));
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(rgb(it.colour), it.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void Gamen::paintText(QPainter& p, const PictureItem& it) const {
  // Set by the core in the face's cells and measures: each run in its own
  // frame, condensed across where the core says.
  const QFont font = japaneseFont(it.fontPoints);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font);
  p.setPen(foreground());
  const double ascent = QFontMetricsF(font).ascent();
  for (const TextRun& r : it.runs) {
    p.save();
    p.translate(r.x, it.at.y);
    p.scale(r.scale, 1.0);
    p.drawText(QPointF(r.dx, ascent), QString::fromStdString(r.text));
    p.restore();
  }
}

void Gamen::paintItem(QPainter& p, const PictureItem& it, const QRectF& within, bool onWhite) const {
  const QColor colour = it.paper ? (onWhite ? QColor(Qt::white) : background()) : rgb(it.colour);
  switch (it.kind) {
    case PictureItem::Kind::Path: paintPath(p, it, within); break;
    case PictureItem::Kind::Stroke: {
      if (it.smooth) {
        // Slanted: smoothed as a path of its own.
        PictureItem one = it;
        one.colour = colour.rgb() & 0xFFFFFF;
        paintPath(p, one, within);
        break;
      }
      // Straight grid lines stay sharp, and never thinner than a device
      // pixel: painted crisp below that, they would vanish on a screen or a
      // picture at less than one device pixel a pixel.
      p.setRenderHint(QPainter::Antialiasing, false);
      const QTransform device = p.deviceTransform();
      const double scale = device.type() <= QTransform::TxScale ? std::min(std::abs(device.m11()), std::abs(device.m22())) : 1.0;
      const double width = scale > 0 ? std::max<double>(it.width, 1.0 / scale) : it.width;
      p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      const QLineF line = strokeLine(QLineF(at(it.points[0]), at(it.points[1])), it.width);
      if (at(it.points[0]) == at(it.points[1]))
        p.drawPoint(line.p1());  // a round dot, as the first point of a run
      else
        p.drawLine(line);
      break;
    }
    case PictureItem::Kind::Text: paintText(p, it); break;
    case PictureItem::Kind::Guide:
      p.setRenderHint(QPainter::Antialiasing, false);
      paintLineControl(p, QLineF(at(it.points[0]), at(it.points[1])), it.width, false, colour);
      break;
  }
}

void Gamen::paintLayers(QPainter& p, Layer first, Layer last, const QRectF& within, bool onWhite) const {
  if (!picture_) return;
  for (auto l = static_cast<std::size_t>(first); l <= static_cast<std::size_t>(last); ++l)
    for (const PictureItem& it : picture_->layer(static_cast<Layer>(l)))
      if (!within.isValid() || rectOf(it.bounds).intersects(within)) paintItem(p, it, within, onWhite);
}

void Gamen::paintArea(QPainter& p, const QRectF& area, const QColor& paper, Layer last, bool onWhite) const {
  p.save();
  p.setClipRect(area);
  p.fillRect(area, paper);
  paintLayers(p, Layer::FineGrid, last, QRectF(), onWhite);
  p.restore();
}

QImage Gamen::renderPicture(qreal dpr) const {
  QImage image(innerSize() * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(background());
  QPainter p(&image);
  paintLayers(p, Layer::FineGrid, Layer::Overlays, QRectF(), false);
  return image;
}

void Gamen::paintCanvas(QPainter& p, const QRegion& dirty) {
  // Straight from the picture, with no image of its own: the window's
  // backing store already keeps what is shown, and a second copy of the
  // panel (1 MB, ninefold at ratio 3) showed in the start-up. Each part of
  // the area on its own: a guide line's old and new places are two thin
  // strips, not the panel between them.
  for (const QRect& r : dirty) {
    p.save();
    p.setClipRect(r);
    p.fillRect(r, background());
    paintLayers(p, Layer::FineGrid, Layer::Overlays, QRectF(r), false);
    p.restore();
  }
  paintLayers(p, Layer::Guides, Layer::Guides, dirty.boundingRect(), false);
}

void Gamen::paintShown(QPainter& p, bool onWhite) const {
  paintArea(p, QRectF(QPointF(0, 0), QSizeF(innerSize())), onWhite ? QColor(Qt::white) : background(), Layer::Guides,
            onWhite);
  // The value boxes where they stand, drawn by their own style.
  for (QWidget* box : inner_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!box->isVisible()) continue;
    p.save();
    p.translate(box->pos());
    box->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    p.restore();
  }
}

void Gamen::paintBlank(QPainter& p, bool onWhite) const {
  paintArea(p, QRectF(QPointF(0, 0), QSizeF(innerSize())), onWhite ? QColor(Qt::white) : background(), Layer::Grid,
            onWhite);
}

void Gamen::paintEvent(QPaintEvent*) {
  // The sunken 2-px border: shadow above-left, light below-right.
  QPainter p(this);
  paintEdge(p, rect(), 0, QColor(0x80, 0x80, 0x80), QColor(0xFF, 0xFF, 0xFF));
  paintEdge(p, rect(), 1, QColor(0x40, 0x40, 0x40), QColor(0xD4, 0xD0, 0xC8));
}

}  // namespace ichi
