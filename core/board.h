#pragma once
// What a front end offers the program: the window's controls by their ids,
// the tick count, and a word when the graph panel's picture has changed.
// Nothing of the rules lives behind it; a front end only shows and hears.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/layout.h"

namespace ichi {

class Picture;
class TextMetrics;

struct Point {
  double x, y;
  friend bool operator==(const Point&, const Point&) = default;
};

class Board {
 public:
  virtual ~Board() = default;

  // Milliseconds since some fixed moment, wrapping modulo 2^32.
  virtual std::uint32_t tickCount() = 0;

  // Markers: only the top moves.
  virtual void setMarkerTop(Object o, double top) = 0;
  virtual double markerLeft(Object o) = 0;

  // A window-side guide line's four end coordinates, in the order X1, X2,
  // Y1, Y2. (The panel's guide lines are in its picture.)
  virtual void setGuide(Guide g, double x1, double x2, double y1, double y2) = 0;

  // Text boxes: text, and place in whole pixels inside the container.
  virtual void setText(TextBox t, std::string_view text) = 0;
  virtual void moveText(TextBox t, int left, int top) = 0;

  virtual bool isChecked(CheckBox c) = 0;
  virtual std::string speedText() = 0;
  virtual void setNextEnabled(bool enabled) = 0;

  // The graph panel's picture (core/picture.h) has changed: the areas to
  // paint again wait in picture.takeChanged(). Called as the changes are
  // made, often several times in a minute: take the areas and ask for
  // their painting, but paint nothing from inside the call.
  virtual void panelChanged(Picture& picture);
  // How the panel's face sets text, for the texts' runs; none: a face of
  // fixed cells (core/textruns.h), and the colour key placed by them alone.
  virtual TextMetrics* panelMetrics() { return nullptr; }
};

}  // namespace ichi
