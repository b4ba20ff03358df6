#include "app/gamen.h"

#include <QPaintEvent>
#include <QPainter>
#include <QBackingStore>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextLayout>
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

void Gamen::changed(const Picture::Changes& changes) {
  for (const Area& a : changes.drawing) {
    const QRect r = rectOf(a).toAlignedRect();
    inner_->update(r);
    if (!kept_.isNull()) stale_ += r;
  }
  for (const auto* list : {&changes.overlays, &changes.guides})
    for (const Area& a : *list) inner_->update(rectOf(a).toAlignedRect());
  if (changes.drawing.empty() && !(changes.overlays.empty() && changes.guides.empty())) keepWanted_ = true;
}

void Gamen::paintPath(QPainter& p, const PictureItem& it, const QRectF& within) const {
  // Inside `within`, the segments that reach it give the same stroke as the
  // whole path (round joins and caps: a union of capsules). A graph line
  // runs left to right: each run of segments that reaches the area is
  // stroked as one path, and a line that zigzags through a strip is not
  // stroked whole for it.
  const std::vector<Point>& pts = it.points;
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(rgb(it.colour), it.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const double m = it.width / 2.0 + 2.0;
  auto reaches = [&](std::size_t i) {
    return !within.isValid() ||
           QRectF(centre(pts[i]), centre(pts[i + 1])).normalized().adjusted(-m, -m, m, m).intersects(within);
  };
  for (std::size_t first = 0; first + 1 < pts.size();) {
    if (!reaches(first)) {
      ++first;
      continue;
    }
    std::size_t last = first + 1;
    while (last + 1 < pts.size() && reaches(last)) ++last;
    QPainterPath path(centre(pts[first]));
    for (std::size_t i = first + 1; i <= last; ++i) path.lineTo(centre(pts[i]));
    p.drawPath(path);
    first = last;
  }
}

void Gamen::paintText(QPainter& p, const PictureItem& it, const QRectF& within) const {
  // Set by the core in the face's cells and measures: each run in its own
  // frame, condensed across where the core says; for part of the panel,
  // only the runs that reach it (a quarter em for a glyph's overhang).
  const Face& face = faceAt(it.fontPoints);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(face.font);
  p.setPen(foreground());
  const double overhang = it.pixels / 4.0 + 2;
  // Pixels from the runs as set once; an SVG or a PDF gets them as text.
  const bool pixels = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
  for (const TextRun& r : it.runs) {
    if (within.isValid() && (r.right + overhang <= within.left() || r.left - overhang >= within.right())) continue;
    p.save();
    p.translate(r.x, it.at.y);
    p.scale(r.scale, 1.0);
    if (pixels)
      for (const QGlyphRun& g : shaped(face, r.text)) p.drawGlyphRun(QPointF(r.dx, 0), g);
    else
      p.drawText(QPointF(r.dx, face.ascent), QString::fromStdString(r.text));
    p.restore();
  }
}

const Gamen::Face& Gamen::faceAt(double points) const {
  auto it = faces_.find(points);
  if (it == faces_.end()) {
    Face f;
    f.font = japaneseFont(points);
    f.ascent = QFontMetricsF(f.font).ascent();
    it = faces_.emplace(points, std::move(f)).first;
  }
  return it->second;
}

const QList<QGlyphRun>& Gamen::shaped(const Face& face, const std::string& text) const {
  // A run set once, as drawText would set it, its baseline at the face's
  // ascent: the runs repeat (digits, x, =), and setting text again for
  // every part of every minute's repaint cost more than the painting.
  auto it = face.runs.find(text);
  if (it != face.runs.end()) return it->second;
  QTextLayout layout(QString::fromStdString(text), face.font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  layout.endLayout();
  QList<QGlyphRun> runs = layout.glyphRuns();
  for (QGlyphRun& g : runs) {
    QList<QPointF> at = g.positions();
    for (QPointF& q : at) q.ry() += face.ascent - line.ascent();
    g.setPositions(at);
  }
  return face.runs.emplace(text, std::move(runs)).first->second;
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
    case PictureItem::Kind::Text: paintText(p, it, within); break;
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

void Gamen::paintPicture(QPainter& p, const QRegion& area, Layer last) const {
  // Each part of the area on its own: a guide line's old and new places
  // are two thin strips, not the panel between them.
  for (const QRect& r : area) {
    p.save();
    p.setClipRect(r);
    p.fillRect(r, background());
    paintLayers(p, Layer::FineGrid, last, QRectF(r), false);
    p.restore();
  }
}

void Gamen::paintCanvas(QPainter& p, const QRegion& dirty) {
  // Straight from the picture until the guide lines first move on their
  // own: the window's backing store keeps what is shown, and a second copy
  // of the panel (1 MB, ninefold at ratio 3) would show in the start-up.
  const QTransform device = p.deviceTransform();
  const bool whole = device.type() <= QTransform::TxScale && device.m11() == device.m22() && device.m11() > 0 &&
                     device.dx() == std::floor(device.dx()) && device.dy() == std::floor(device.dy());
  if (!whole || !keepWanted_) {
    kept_ = QImage();
    paintPicture(p, dirty, Layer::Overlays);
  } else {
    const QRect all(QPoint(0, 0), inner_->size());
    if (kept_.isNull() || keptAt_ != device) {
      // In the window's own format, so that what is kept is what would be painted.
      QBackingStore* store = inner_->window()->backingStore();
      const QImage* screen = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
      kept_ = QImage((QSizeF(all.size()) * device.m11()).toSize(), screen ? screen->format() : QImage::Format_RGB32);
      kept_.setDevicePixelRatio(device.m11());
      keptAt_ = device;
      stale_ = all;
    }
    if (const QRegion now = stale_ & dirty; !now.isEmpty()) {
      QPainter k(&kept_);
      paintPicture(k, now, Layer::Lines);
      stale_ -= now;
    }
    p.drawImage(QPointF(0, 0), kept_);
    for (const QRect& r : dirty) {
      p.save();
      p.setClipRect(r);
      paintLayers(p, Layer::Overlays, Layer::Overlays, QRectF(r), false);
      p.restore();
    }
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
  // The pupils' predictions with the grid, when there are any.
  paintArea(p, QRectF(QPointF(0, 0), QSizeF(innerSize())), onWhite ? QColor(Qt::white) : background(), Layer::Predictions,
            onWhite);
}

void Gamen::paintEvent(QPaintEvent*) {
  // The sunken 2-px border: shadow above-left, light below-right.
  QPainter p(this);
  paintEdge(p, rect(), 0, QColor(0x80, 0x80, 0x80), QColor(0xFF, 0xFF, 0xFF));
  paintEdge(p, rect(), 1, QColor(0x40, 0x40, 0x40), QColor(0xD4, 0xD0, 0xC8));
}

}  // namespace ichi
