#pragma once
// Items drawn on the window itself: labels, shapes, lines, the three markers
// and the window-side guide lines. They are plain values painted in one
// stacking list, bottom first, so what lies over what is decided in one place.

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <array>
#include <vector>

#include "core/captions.h"
#include "core/layout.h"

class QPainter;

namespace ichi {

// Where to stroke a round-ended line of `width` pixels between the pixels
// (x1, y1) and (x2, y2), as the panel's picture draws them. Slanted lines
// run through the pixel centres. A horizontal or vertical one is aliased;
// where it lies at whole pixels and its edges would fall on pixel centres
// (even widths) it is moved half a pixel down or right, onto the edges of
// the pixels it covers at ratio 1. So at ratio 2 it covers exactly those
// pixels doubled, not a band shifted by half a pixel.
QLineF strokeLine(const QLineF& pixels, double width);

// A line control (the road ends, the lane dividers, the guide lines): the
// device pixels the core's rule gives, filled whole.
void paintLineControl(QPainter& p, const QLineF& line, double width, bool dashed, const QColor& colour);

struct SceneItem {
  enum class Kind { Label, Rectangle, Oval, Line };

  QString name;
  Kind kind = Kind::Label;
  QRectF rect;            // labels and shapes: left, top, width, height
  QLineF line;            // lines: (X1, Y1)-(X2, Y2)
  QColor fill;            // shapes' fill, labels' background; invalid = none
  QColor border;          // shapes' border and lines' colour; invalid = none
  double borderWidth = 1;
  bool dashed = false;    // lines only
  QString text;           // labels only
  QColor textColor = Qt::black;
  QFont font;
  bool centred = false;   // labels: text centred across the width
  bool autoSize = false;  // labels: the text may run past the box, never clipped

  void paint(QPainter& p) const;
  // Everything the item can touch when painted, for repainting after a move.
  QRectF bounds() const;
};

// The road map on the window: the layout's labels, shapes, lines, markers
// and window-side guide lines as one stacking list, bottom first. Each move
// gives back the area the window must paint again.
class Scene {
 public:
  void build();  // from the layout tables

  const std::vector<SceneItem>& items() const { return items_; }
  const SceneItem* item(const QString& name) const;
  double markerTop(Object o) const { return items_[marker_[static_cast<int>(o)]].rect.top(); }
  double markerLeft(Object o) const { return items_[marker_[static_cast<int>(o)]].rect.left(); }
  QLineF roadGuide(Guide g) const { return items_[roadGuide_[static_cast<int>(g)]].line; }

  QRect setMarkerTop(Object o, double top);
  QRect setRoadGuide(Guide g, const QLineF& line);
  // A problem's names: the lanes', the clock's caption, the map's ends.
  void setNames(const Captions& c);

  void paint(QPainter& p, const QRectF& dirty) const;

 private:
  std::vector<SceneItem> items_;  // bottom first
  std::array<std::size_t, 3> marker_{};     // Shape1(i) in items_, by Object
  std::array<std::size_t, 3> roadGuide_{};  // Line3(0), Line4(0), Line5(0) in items_
};

// Whether a guide line lies on the window (the road's), not on the panel.
bool isRoadGuide(Guide g);

}  // namespace ichi
