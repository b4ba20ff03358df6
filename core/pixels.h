#pragma once
// Which device pixels the window's straight pieces cover, decided once for
// every screen: a line control (the road ends, the lane dividers, the guide
// lines) and a frame's etched edge. Both front ends fill exactly these
// rectangles, so the desktop and the page show the same pixels.

#include <vector>

namespace ichi::pixels {

// Device pixels x .. x + w - 1, y .. y + h - 1.
struct Rect {
  int x, y, w, h;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A horizontal or vertical line control from (x1, y1) to (x2, y2), `width`
// window pixels wide, at `ratio` device pixels per window pixel. End points
// are first rounded to whole pixels, halves upwards. Along the line it
// covers the pixels from the first end point up to the second, the second
// left out (so a line whose ends meet covers nothing); across it covers
// `width` pixels centred on the end points' pixel (for an even width the
// extra one below or right). A dashed line is 4 widths on and 2 off,
// counted from the first end point. Slanted lines are not line controls'
// business: they give no rectangles.
std::vector<Rect> lineControl(double x1, double y1, double x2, double y2, int width, bool dashed, double ratio);

enum class Tone : unsigned char { Shadow, Light };
struct EdgePiece {
  Rect at;  // window pixels, inside the frame
  Tone tone;
};

// Where a frame's etched edge runs below its top: half the caption's height
// in pixels, rounded up, so the caption sits centred on it.
int frameEdgeTop(int captionPixels);

// A frame's etched edge, w x h window pixels, its top line `top` pixels down:
// a shadow rectangle with a light one a pixel down and right, painted in
// this order (later pieces over earlier ones).
std::vector<EdgePiece> etchedEdge(int w, int h, int top);

}  // namespace ichi::pixels
