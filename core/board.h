#pragma once
// What a front end offers the program: the window's controls by their ids,
// the graph panel's drawing, the tick count. Nothing of the rules lives
// behind it; a front end only shows and hears.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/layout.h"

namespace ichi {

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

  // A guide line's four end coordinates, in the order X1, X2, Y1, Y2.
  virtual void setGuide(Guide g, double x1, double x2, double y1, double y2) = 0;

  // Text boxes: text, and place in whole pixels inside the container.
  virtual void setText(TextBox t, std::string_view text) = 0;
  virtual void moveText(TextBox t, int left, int top) = 0;

  virtual bool isChecked(CheckBox c) = 0;
  virtual std::string speedText() = 0;
  virtual void setNextEnabled(bool enabled) = 0;

  // The graph panel's picture. Lines without a colour take the panel's
  // foreground (black); every line has the current width.
  virtual void clearPanel() = 0;
  virtual void setPanelLineWidth(int px) = 0;
  virtual void drawPanelLine(Point from, Point to, std::optional<Rgb> colour) = 0;
  virtual void setPanelTextPos(Point at) = 0;
  virtual void setPanelFontSize(double points) = 0;
  virtual void printPanel(std::string_view text) = 0;
};

}  // namespace ichi
