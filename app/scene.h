#pragma once
// Items drawn on the window itself: labels, shapes, lines, the three markers
// and the window-side guide lines. They are plain values painted in one
// stacking list, bottom first, so what lies over what is decided in one place.

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QString>

class QPainter;

namespace ichi {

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

}  // namespace ichi
