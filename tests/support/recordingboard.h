#pragma once
// A board with no window: it keeps what a window would show (marker tops,
// guide lines, boxes, the panel's picture read as a list of strokes and
// prints), the check boxes and the speed text the test sets, and a virtual
// tick count.
// Plain C++: core tests and benchmarks link nothing else.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/layout.h"
#include "core/picture.h"

namespace ichi::test {

struct Stroke {
  Point from, to;
  Rgb colour;  // the foreground, black, when the program gave none
  int width;
  int after = -1;  // the marker moved last before it (an Object), -1 before any
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

struct Print {
  Point at;
  double points;
  std::string text;
};

struct Line {
  double x1, y1, x2, y2;
  friend bool operator==(const Line&, const Line&) = default;
};

struct Box {
  std::string text;
  int left, top;
};

class RecordingBoard : public Board {
 public:
  RecordingBoard() {
    for (const layout::MarkerRow& m : layout::markers()) top[static_cast<int>(m.object)] = m.at.y;
    for (const layout::GuideRow& g : layout::guides()) guide[static_cast<int>(g.id)] = {g.x1, g.y1, g.x2, g.y2};
    for (const layout::TextRow& t : layout::texts())
      box[static_cast<int>(t.id)] = {std::string(t.text), t.at.x, t.at.y};
  }

  // What the test sets.
  std::uint32_t now = 0;
  std::uint32_t msPerRead = 0;  // the clock moves on by this after every read (slow drawing)
  std::array<bool, 5> checked{};
  std::string speed = "100";
  void tickAll(bool on = true) { checked.fill(on); }

  // What the program did.
  std::array<double, 3> top{};
  std::array<Line, 7> guide{};
  std::array<Box, 4> box{};
  bool next = false;
  // The panel's picture as last heard of, in paint order: each stroke, each
  // piece of a path as it was drawn, each text; and how often it was cleared.
  std::vector<Stroke> strokes;
  std::vector<Print> prints;
  int clears = 0;
  // The areas the picture said had changed, since the test last cleared them.
  std::vector<Area> changedAreas;
  long tickReads = 0, speedReads = 0, checkReads = 0;
  int lastMoved = -1;  // the marker whose top was set last
  // Called as a check box is read, before its state is returned: a test can
  // tick or untick boxes "while" a minute is being drawn.
  std::function<void(CheckBox)> onCheckRead;

  double markerTop(Object o) const { return top[static_cast<int>(o)]; }
  const Line& line(Guide g) const { return guide[static_cast<int>(g)]; }
  const Box& text(TextBox t) const { return box[static_cast<int>(t)]; }
  bool isTicked(CheckBox c) const { return checked[static_cast<int>(c)]; }
  void tick(CheckBox c, bool on = true) { checked[static_cast<int>(c)] = on; }
  // Strokes in the foreground colour: the graph lines, not the grid.
  std::vector<Stroke> graph() const {
    std::vector<Stroke> out;
    for (const Stroke& s : strokes)
      if (s.colour == 0x000000) out.push_back(s);
    return out;
  }
  // The graph strokes drawn right after moving one object's marker: that
  // object's line (the plot step moves the marker, then draws).
  std::vector<Stroke> graphOf(Object o) const {
    std::vector<Stroke> out;
    for (const Stroke& s : graph())
      if (s.after == static_cast<int>(o)) out.push_back(s);
    return out;
  }

  std::uint32_t tickCount() override {
    ++tickReads;
    const std::uint32_t t = now;
    now += msPerRead;
    return t;
  }
  void setMarkerTop(Object o, double t) override {
    top[static_cast<int>(o)] = t;
    lastMoved = static_cast<int>(o);
  }
  double markerLeft(Object o) override { return layout::marker(o).at.x; }
  void setGuide(Guide g, double x1, double x2, double y1, double y2) override {
    guide[static_cast<int>(g)] = {x1, y1, x2, y2};
  }
  void setText(TextBox t, std::string_view s) override { box[static_cast<int>(t)].text = std::string(s); }
  void moveText(TextBox t, int left, int topPx) override {
    box[static_cast<int>(t)].left = left;
    box[static_cast<int>(t)].top = topPx;
  }
  bool isChecked(CheckBox c) override {
    ++checkReads;
    if (onCheckRead) onCheckRead(c);
    return checked[static_cast<int>(c)];
  }
  std::string speedText() override {
    ++speedReads;
    return speed;
  }
  void setNextEnabled(bool e) override { next = e; }
  void panelChanged(Picture& p) override {
    std::vector<Area> areas = p.takeChanged();
    if (changedAreas.size() < 100000) changedAreas.insert(changedAreas.end(), areas.begin(), areas.end());
    clears = p.clears();
    std::uint64_t drawn = 0;
    for (Layer l : {Layer::FineGrid, Layer::Grid, Layer::Predictions, Layer::Lines, Layer::Overlays}) drawn += p.revision(l);
    if (drawn != drawn_) {
      drawn_ = drawn;
      strokes.clear();
      prints.clear();
      // The traveller's marker: the one its plot moves before it draws.
      const auto after = [](int who) {
        return who == 0 ? int(Object::WalkerA) : who == 1 ? int(Object::WalkerB) : who == 2 ? int(Object::Bus) : -1;
      };
      for (Layer l : {Layer::FineGrid, Layer::Grid, Layer::Predictions, Layer::Lines, Layer::Overlays}) {
        // The travellers' pieces in the order they were drawn.
        std::vector<std::pair<std::uint32_t, Stroke>> pieces;
        for (const PictureItem& it : p.layer(l)) {
          for (const PictureItem::Piece& piece : it.pieces)
            pieces.push_back({piece.order, {piece.from, piece.to, it.colour, it.width, after(piece.who)}});
          if (it.kind == PictureItem::Kind::Stroke && it.pieces.empty())
            strokes.push_back({it.points[0], it.points[1], it.colour, it.width, after(it.who)});
          if (it.kind == PictureItem::Kind::Text) prints.push_back({it.at, it.fontPoints, it.text});
        }
        std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& piece : pieces) strokes.push_back(piece.second);
      }
    }
    for (const PictureItem& g : p.layer(Layer::Guides))
      guide[static_cast<std::size_t>(g.guide)] = {g.points[0].x, g.points[0].y, g.points[1].x, g.points[1].y};
  }

 private:
  std::uint64_t drawn_ = ~std::uint64_t{0};
};

}  // namespace ichi::test
