#pragma once
// The graph panel: a sunken 2-px border around a 525 x 509 drawing area. What
// is drawn and printed on it is kept as a list of strokes and texts and
// painted from that list at the screen's device pixel ratio, so it survives
// covering and stays crisp on a projector or a 4K screen. The four panel-side
// guide lines are painted above the picture; the value boxes are child
// widgets of the drawing area, above both.

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QWidget>
#include <array>
#include <variant>
#include <vector>

#include "core/layout.h"
#include "core/panel.h"

namespace ichi {

struct PanelLine {
  QLineF line;
  QColor colour;
  double width = 3;
};

class Gamen : public QWidget {
  Q_OBJECT
 public:
  // The panel's row of the layout: place, border, background, foreground.
  explicit Gamen(const layout::PanelRow& row, QWidget* parent);

  // The drawing area: origin of all panel coordinates, parent of the boxes.
  QWidget* inner() const { return inner_; }
  QSize innerSize() const { return inner_->size(); }

  QColor background() const { return background_; }
  QColor foreground() const { return foreground_; }

  // The picture.
  void clear();
  void setDrawWidth(double width) { drawWidth_ = width; }
  double drawWidth() const { return drawWidth_; }
  void drawLine(QPointF from, QPointF to);  // in the foreground colour
  void drawLine(QPointF from, QPointF to, const QColor& colour);
  void setCurrentPos(QPointF pos) { currentPos_ = pos; }
  void setFontSize(double points) { fontPoints_ = points; }
  void print(const QString& text);
  // How many strokes and texts the picture holds (it only grows until clear()).
  std::size_t pictureSize() const { return picture_.size(); }

  // The panel-side guide lines Line3(1), Line4(1), Line5(1) and Line6,
  // painted above the picture in that order.
  void setGuide(Guide g, const PanelLine& line);
  const PanelLine& guide(Guide g) const { return guides_[slot(g)]; }

  // The picture alone, rendered at the given device pixel ratio.
  QImage renderPicture(qreal dpr) const;

  // The drawing area as shown (picture, guide lines, value boxes), painted
  // from its marks onto any device at the painter's scale: sharp at any
  // size, and vectors on an SVG or a PDF. On white paper for printing.
  void paintShown(QPainter& p, bool onWhite) const;
  // Marks of the core's panel (a blank grid), painted the same way.
  void paintMarks(QPainter& p, const std::vector<PanelMark>& marks, bool onWhite) const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  struct Stroke {
    QPointF from, to;
    QColor colour;
    double width;
    int chain = -1;       // slanted strokes: the chain they belong to
    bool leads = false;   // the chain's first stroke, where the chain is painted
  };
  // Slanted strokes drawn end to start in one colour and width, as a graph
  // line grows minute by minute. Painted as one path: stroked one by one,
  // their smoothed edges would blend twice where they meet and the line's
  // edge would jog at every minute. A line that turns back along itself
  // (after 初期画面 during a run it goes back to minute 6 and on again over
  // the same ground) keeps the path it has: its edge is blended once there.
  struct Chain {
    QPolygonF points;  // the path painted
    QPointF pen;       // where the line was last drawn to: on the path
    QColor colour;
    double width;
    // Takes in a stroke from `pen` to `to` that runs back along the path's
    // last segment, or ends on it, or goes on from there along the same line.
    bool retrace(QPointF to);
  };
  struct Text {
    QPointF at;
    double points;
    QString text;
  };
  using Mark = std::variant<Stroke, Text>;

  class Canvas;
  friend class Canvas;

  // `within`: only that area is being painted (null: all of it).
  void paintMark(QPainter& p, const Mark& mark, const QRectF& within = QRectF()) const;
  void paintChain(QPainter& p, const Chain& c, const QRectF& within) const;
  QRectF markBounds(const Mark& mark) const;  // all a mark can paint
  int chainFor(Stroke& s);  // joins `s` to the chain it continues, or starts one
  void paintText(QPainter& p, const Text& t) const;
  void paintGuides(QPainter& p) const;
  void addMark(Mark mark);
  void paintCanvas(QPainter& p, const QRect& dirty);
  static std::size_t slot(Guide g) { return static_cast<std::size_t>(g) - static_cast<std::size_t>(Guide::Line3_1); }

  QColor background_, foreground_;
  QWidget* inner_;
  std::vector<Mark> picture_;
  std::vector<Chain> chains_;
  std::array<PanelLine, 4> guides_;
  double drawWidth_ = 2;
  QPointF currentPos_;
  double fontPoints_ = 9;
};

}  // namespace ichi
