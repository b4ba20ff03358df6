// Which device pixels a line control and a frame's etched edge cover: the
// one answer both screens paint. Every expected rectangle is worked out by
// hand from the end points.

#include "core/pixels.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using ichi::pixels::Rect;

struct Row {
  const char* name;
  double x1, y1, x2, y2;
  int width;
  bool dashed;
  double ratio;
  std::vector<Rect> covers;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

std::string show(const std::vector<Rect>& rs) {
  std::string s;
  for (const Rect& r : rs)
    s += "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h) + ")";
  return s.empty() ? "nothing" : s;
}

class LineControl : public testing::TestWithParam<Row> {};

TEST_P(LineControl, CoversTheseDevicePixels) {
  const Row& r = GetParam();
  const auto got = ichi::pixels::lineControl(r.x1, r.y1, r.x2, r.y2, r.width, r.dashed, r.ratio);
  EXPECT_EQ(show(got), show(r.covers)) << r.name;
}

const Row kRows[] = {
    // Parked guide lines: x 88 .. 111, the second end (112) left out; rows
    // 471 .. 473 around row 472.
    {"Line4(0) parked", 88, 472, 112, 472, 3, false, 1, {{88, 471, 24, 3}}},
    {"Line3(1) parked", 8, 520, 32, 520, 3, false, 1, {{8, 519, 24, 3}}},
    // Drawn right to left: from 392 down to 225, 224 left out; rows 486 .. 490.
    {"Line1, the station end", 392, 488, 224, 488, 5, false, 1, {{225, 486, 168, 5}}},
    // A panel guide stops short of the graph point's own pixel.
    {"Line4(1) at minute 40", 0, 240, 270, 240, 3, false, 1, {{0, 239, 270, 3}}},
    // The time line stops above the time axis (row 440).
    {"Line6 at minute 40", 270, 240, 270, 440, 3, false, 1, {{269, 240, 3, 200}}},
    // Its ends meet where the graph point lies on the axis: nothing.
    {"Line6 at minute 80 of a1", 470, 440, 470, 440, 3, false, 1, {}},
    // Half pixels round upwards: 437.5 is row 438, so rows 438 and 439.
    {"Line6 from B's half-pixel point", 385, 437.5, 385, 440, 3, false, 1, {{384, 438, 3, 2}}},
    {"Line3(1) at a half pixel", 0, 437.5, 385, 437.5, 3, false, 1, {{0, 437, 385, 3}}},
    {"ends meeting once rounded", 100, 439.5, 100, 440, 3, false, 1, {}},
    {"an even width: the extra row below", 5, 10, 8, 10, 2, false, 1, {{5, 10, 3, 2}}},
    // Each window pixel as a 2 x 2 block.
    {"Line4(0) parked, ratio 2", 88, 472, 112, 472, 3, false, 2, {{176, 942, 48, 6}}},
    {"Line6 at minute 40, ratio 2", 270, 240, 270, 440, 3, false, 2, {{538, 480, 6, 400}}},
    // Window pixels 5 .. 19 are device 7.5 .. 30, rounded to 8 .. 29;
    // rows 9 .. 11 are 13.5 .. 18, so 14 .. 17.
    {"ratio 1.5", 5, 10, 20, 10, 3, false, 1.5, {{8, 14, 22, 4}}},
    // Dashes of 4 on and 2 off from the first end point.
    {"dashed, downwards", 336, 88, 336, 103, 1, true, 1, {{336, 88, 1, 4}, {336, 94, 1, 4}, {336, 100, 1, 3}}},
    {"dashed, upwards", 336, 20, 336, 8, 1, true, 1, {{336, 17, 1, 4}, {336, 11, 1, 4}}},
    {"dashed, ratio 2", 336, 88, 336, 98, 1, true, 2, {{672, 176, 2, 8}, {672, 188, 2, 8}}},
    {"slanted: not a line control", 0, 0, 10, 10, 3, false, 1, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LineControl, testing::ValuesIn(kRows));

TEST(LineControl, LaneDividerEndsWithAWholeDash) {
  // Line7 runs from row 88 to 487: 67 dashes, the last one rows 484 .. 487.
  const auto dashes = ichi::pixels::lineControl(336, 88, 336, 488, 1, true, 1);
  ASSERT_EQ(dashes.size(), 67u);
  EXPECT_EQ(dashes.front(), (Rect{336, 88, 1, 4}));
  EXPECT_EQ(dashes.back(), (Rect{336, 484, 1, 4}));
}

// The edge painted into a small grid: S shadow, L light.
std::vector<std::string> paint(int w, int h, int top) {
  std::vector<std::string> g(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
  for (const auto& p : ichi::pixels::etchedEdge(w, h, top))
    for (int y = p.at.y; y < p.at.y + p.at.h; ++y)
      for (int x = p.at.x; x < p.at.x + p.at.w; ++x)
        g.at(static_cast<std::size_t>(y)).at(static_cast<std::size_t>(x)) = p.tone == ichi::pixels::Tone::Shadow ? 'S' : 'L';
  return g;
}

TEST(EtchedEdge, ShadowThenLightOneDownAndRight) {
  const std::vector<std::string> want = {
      "......",
      "......",
      "SSSSS.",
      "SLLLLL",
      "SL..SL",
      "SL..SL",
      "SLSSSL",
      ".LLLLL",
  };
  EXPECT_EQ(paint(6, 8, 2), want);
}

TEST(EtchedEdge, RunsThroughTheMiddleOfTheCaption) {
  // The frames' 21-px captions: the edge 11 px down, as the window drew it.
  EXPECT_EQ(ichi::pixels::frameEdgeTop(21), 11);
  EXPECT_EQ(ichi::pixels::frameEdgeTop(16), 8);
}

}  // namespace
