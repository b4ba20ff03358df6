#include "core/pixels.h"

#include <cmath>

namespace ichi::pixels {
namespace {

int snap(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Window pixels l .. r - 1 as device pixels.
void toDevice(int l, int r, double ratio, int& dl, int& dw) {
  dl = snap(l * ratio);
  dw = snap(r * ratio) - dl;
  if (dw < 1) dw = 1;
}

}  // namespace

std::vector<Rect> lineControl(double x1, double y1, double x2, double y2, int width, bool dashed, double ratio) {
  std::vector<Rect> out;
  const bool horizontal = y1 == y2, vertical = x1 == x2;
  if (horizontal == vertical || width < 1 || !(ratio > 0)) return out;  // slanted, or its ends meet
  const int first = snap(horizontal ? x1 : y1), second = snap(horizontal ? x2 : y2);
  if (first == second) return out;
  // Along: from the first end point, the second left out.
  const int lo = first < second ? first : second + 1;
  const int hi = first < second ? second : first + 1;  // one past the last pixel
  // Across: `width` pixels around the line's own pixel.
  const int acrossLo = snap(horizontal ? y1 : x1) - (width - 1) / 2;
  const int acrossHi = acrossLo + width;
  auto add = [&](int a, int b) {
    Rect r{};
    int* al = horizontal ? &r.x : &r.y;
    int* aw = horizontal ? &r.w : &r.h;
    int* cl = horizontal ? &r.y : &r.x;
    int* cw = horizontal ? &r.h : &r.w;
    toDevice(a, b, ratio, *al, *aw);
    toDevice(acrossLo, acrossHi, ratio, *cl, *cw);
    out.push_back(r);
  };
  if (!dashed) {
    add(lo, hi);
    return out;
  }
  const int on = 4 * width, period = 6 * width;
  if (first < second) {
    for (int a = lo; a < hi; a += period) add(a, a + on < hi ? a + on : hi);
  } else {
    for (int b = hi; b > lo; b -= period) add(b - on > lo ? b - on : lo, b);
  }
  return out;
}

int frameEdgeTop(int captionPixels) { return (captionPixels + 1) / 2; }

std::vector<EdgePiece> etchedEdge(int w, int h, int top) {
  std::vector<EdgePiece> out;
  // One rectangle outline: its top and left in `tone`, then its bottom and
  // right, which own the corners at the top right and bottom left.
  auto outline = [&](int x, int y, int rw, int rh, Tone tone) {
    if (rw <= 0 || rh <= 0) return;
    out.push_back({{x, y, rw - 1, 1}, tone});
    out.push_back({{x, y, 1, rh - 1}, tone});
    out.push_back({{x, y + rh - 1, rw, 1}, tone});
    out.push_back({{x + rw - 1, y, 1, rh}, tone});
  };
  outline(0, top, w - 1, h - 1 - top, Tone::Shadow);
  outline(1, top + 1, w - 1, h - 1 - top, Tone::Light);
  return out;
}

}  // namespace ichi::pixels
