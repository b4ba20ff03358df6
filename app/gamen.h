#pragma once
// The graph panel: a sunken 2-px border around a 525 x 509 drawing area that
// paints the core's picture of the panel (core/picture.h) and nothing else,
// at the screen's device pixel ratio, so it survives covering and stays
// crisp on a projector or a 4K screen. Only the areas the picture says have
// changed are painted again. The value boxes are child widgets of the
// drawing area, above the picture. Copies, saved pictures and printed
// pages paint the same list.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "core/layout.h"
#include "core/picture.h"
#include "core/textruns.h"

namespace ichi {

// The panel's face measured for the core: how far a run advances and where
// a digit's ink lies, at a size in pixels.
class FaceMetrics final : public TextMetrics {
 public:
  double advance(std::string_view run, int pixels) override;
  GlyphInk digitInk(char digit, int pixels) override;

 private:
  const QFontMetricsF& at(int pixels);
  std::map<int, QFontMetricsF> metrics_;
};

class Gamen : public QWidget {
  Q_OBJECT
 public:
  // The panel's row of the layout: place, border, background, foreground.
  Gamen(const layout::PanelRow& row, QWidget* parent);

  // The drawing area: origin of all panel coordinates, parent of the boxes.
  QWidget* inner() const { return inner_; }
  QSize innerSize() const { return inner_->size(); }

  QColor background() const { return background_; }
  QColor foreground() const { return foreground_; }

  // The picture it shows, and what changed in it since the last call.
  void setPicture(const Picture& picture) { picture_ = &picture; }
  void changed(const Picture::Changes& changes);
  TextMetrics& metrics() { return metrics_; }

  // The picture alone (without the guide lines), rendered at the given
  // device pixel ratio.
  QImage renderPicture(qreal dpr) const;

  // The drawing area as shown (picture, guide lines, value boxes), painted
  // onto any device at the painter's scale: sharp at any size, and vectors
  // on an SVG or a PDF. On white paper for printing.
  void paintShown(QPainter& p, bool onWhite) const;
  // The grid alone, for a blank graph to predict on, with the predictions
  // drawn on the screen when there are any.
  void paintBlank(QPainter& p, bool onWhite) const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  class Canvas;
  friend class Canvas;

  // Every item of the layers [first, last] that reaches `within` (null: the
  // whole item), in order.
  void paintLayers(QPainter& p, Layer first, Layer last, const QRectF& within, bool onWhite) const;
  void paintItem(QPainter& p, const PictureItem& it, const QRectF& within, bool onWhite) const;
  void paintPath(QPainter& p, const PictureItem& it, const QRectF& within) const;
  void paintText(QPainter& p, const PictureItem& it, const QRectF& within) const;
  struct Face {
    QFont font;
    double ascent = 0;
    mutable std::map<std::string, QList<QGlyphRun>> runs;  // each run's text, set
  };
  const Face& faceAt(double points) const;
  const QList<QGlyphRun>& shaped(const Face& face, const std::string& text) const;
  void paintCanvas(QPainter& p, const QRegion& dirty);
  void paintPicture(QPainter& p, const QRegion& area, Layer last) const;  // from the finer grid up to `last`
  void paintArea(QPainter& p, const QRectF& area, const QColor& paper, Layer last, bool onWhite) const;

  QColor background_, foreground_;
  QWidget* inner_;
  const Picture* picture_ = nullptr;
  FaceMetrics metrics_;
  mutable std::map<double, Face> faces_;  // by size in points
  // Once the guide lines or the overlays move on their own (every minute of
  // a run with 位置 or 時間, or with the answers shown), the drawing below
  // them (the grids and the lines) is kept in device pixels, so that moving
  // them paints only them again, not all the lines they pass over. Kept
  // where the drawing area lies on whole device pixels; `stale_` is what
  // has changed in the drawing since it was painted there.
  bool keepWanted_ = false;
  QImage kept_;
  QTransform keptAt_;  // the drawing area's device transform it was painted for
  QRegion stale_;
};

}  // namespace ichi
