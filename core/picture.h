#pragma once
// The graph panel's picture: a display list in paint order, and the areas
// that changed since the screen last looked. The core builds it (the grid,
// the travellers' lines, the teacher's views, the panel's guide lines); a
// front end paints it and nothing else, on the screen and in every export.
//
// How a front end paints it
//  - Coordinates are panel pixels: the drawing area inside the border,
//    525 x 509, from its top left. Pixel (x, y) is the square from x to
//    x + 1; strokes, paths and dots run through pixel centres, so every
//    point is painted at (x + 0.5, y + 0.5).
//  - To paint an area: fill it with the paper (the panel's background on
//    the screen, white on a printed page), then paint every item whose
//    bounds meet the area, in the order of the picture, clipped to it:
//      Stroke  a straight line `width` px wide in `colour` with round caps;
//              from == to is a round dot. Smoothed when `smooth` (slanted);
//              level or upright it is crisp, `width` pixels across centred
//              on its own (the extra one below or right for an even width),
//              as a line control is.
//      Path    `points` stroked as one path, `width` px, round joins and
//              caps, smoothed. Never stroke its segments one by one: their
//              smoothed edges would blend twice where they meet. For a part
//              of the panel, stroking each run of segments that reaches the
//              part as one path gives the same pixels there.
//      Text    in the panel's foreground, the face at `pixels` px: for each
//              run, a frame moved to (run.x, top) and scaled by run.scale
//              across, run.text drawn with its left end at run.dx and its
//              baseline at the face's ascent. A run whose place (run.left to
//              run.right, and a quarter em for a glyph's overhang) does not
//              reach the part may be left out.
//      Guide   a line control: the device rectangles pixels::lineControl
//              gives for its two points, `width` and the device ratio.
//    An item marked `paper` is painted in the paper's colour, not its own.
//  - When the board hears panelChanged(), takeChanged() gives the areas
//    that differ from what was painted before; the rest of the screen is
//    still right. A new minute changes only its new piece of line; a step
//    back or a view switched on or off only what differs. takeChanges()
//    gives the same apart: a screen that keeps the drawing (the grids and
//    the lines) and lays the overlays and guide lines over it paints only
//    them again where only they moved, every minute, over lines that grow
//    denser as a run goes on.
//  - Items keep their id while they live; a path keeps its id as it grows,
//    and its version tells that it grew.
//  - Texts are set by the core from what the board's panelMetrics() says
//    of the front end's face (core/textruns.h), asked for at the first
//    text; a board that gives none gets runs set in fixed cells.
//  - The pupils' predictions are plain items in their own layer: each dash
//    of a predicted line a Stroke (the pattern cut by the core, the caps
//    within it), each point a dot, the keyboard's cursor a ring (a Path),
//    the class's lines thin Paths. A real line crossing them is painted
//    over them and their dashes go on beneath it.
//  - The same list is the copy, the saved picture and the printed graph;
//    the blank graph is its first three layers: the grids and the
//    predictions, when there are any.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/board.h"
#include "core/layout.h"
#include "core/textruns.h"

namespace ichi {

// A rectangle of panel pixels, left and top inside, right and bottom out.
struct Area {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return !(left < right && top < bottom); }
  bool meets(const Area& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
  bool contains(const Area& o) const {
    return left <= o.left && top <= o.top && o.right <= right && o.bottom <= bottom;
  }
  Area operator|(const Area& o) const;
  friend bool operator==(const Area&, const Area&) = default;
};

// The picture's layers, bottom up.
enum class Layer : std::uint8_t {
  FineGrid,     // the finer grid, when it is on
  Grid,         // the grid, its numbers and units
  Predictions,  // the pupils' own lines, over the grid and under the real ones
  Lines,        // the travellers' lines
  Overlays,     // the colour key, the answers' strips of paper, texts and dots
  Guides,       // Line3(1), Line4(1), Line5(1), Line6
};
inline constexpr std::size_t kLayers = 6;

struct PictureItem {
  enum class Kind : std::uint8_t { Stroke, Path, Text, Guide };
  std::uint32_t id = 0;
  std::uint64_t version = 0;  // the picture's stamp() when it was made or last changed
  Kind kind = Kind::Stroke;
  Layer layer = Layer::Grid;
  Rgb colour = 0;
  int width = 1;
  bool smooth = false;    // strokes: slanted ones are smoothed
  bool paper = false;     // painted in the paper's colour
  std::int8_t who = -1;   // the traveller whose line it is (0, 1, 2)
  std::int8_t guide = -1; // a Guide, for guide lines
  // Stroke: from, to. Path: the polyline painted. Guide: (X1, Y1), (X2, Y2).
  std::vector<Point> points;
  // The travellers' layer: the pieces an item was drawn as, each with its
  // traveller and its place in the order of drawing across the picture; a
  // path's pieces each start where the one before ended. (A line that
  // doubles back goes over ground `points` holds once; two black lines that
  // meet go on in each other's paths.)
  struct Piece {
    Point from, to;
    std::int8_t who = -1;
    std::uint32_t order = 0;
    // How many points its item had once it was drawn: a screen that paints
    // a line as it grew paints the first so many of `points`.
    std::uint32_t pathPoints = 0;
    friend bool operator==(const Piece&, const Piece&) = default;
  };
  std::vector<Piece> pieces;
  // Text: its top left, size, the text and its runs as set.
  Point at{};
  double fontPoints = 0;
  int pixels = 0;
  std::string text;
  std::vector<TextRun> runs;
  Area bounds;  // all that the item can paint

  // The same thing painted, identity aside.
  bool samePaint(const PictureItem& o) const;
};

class Picture {
 public:
  Picture();

  // ---- What a front end reads -------------------------------------------

  // The items in paint order: every layer, bottom up.
  std::size_t size() const;
  const PictureItem& operator[](std::size_t i) const;
  const std::vector<PictureItem>& layer(Layer l) const { return layers_[static_cast<std::size_t>(l)]; }
  template <class F>
  void each(F&& f) const {
    for (const std::vector<PictureItem>& l : layers_)
      for (const PictureItem& it : l) f(it);
  }

  // The areas changed since the last call, and whether there are any.
  std::vector<Area> takeChanged();
  bool hasChanges() const { return !changed_[0].empty() || !changed_[1].empty() || !changed_[2].empty(); }
  // The same, apart: what changed in the drawing (the grids and the lines,
  // which a screen may keep and lay the rest over), in the overlays, and
  // where the guide lines were or now are.
  struct Changes {
    std::vector<Area> drawing, overlays, guides;
  };
  Changes takeChanges();
  // Counts up at every change of a layer, so a reader can tell what moved.
  std::uint64_t revision(Layer l) const { return revisions_[static_cast<std::size_t>(l)]; }
  // Counts up at every item made or changed: a reader that keeps its own
  // copy takes the items whose version is above the stamp it last saw (and
  // drops the ids no longer there).
  std::uint64_t stamp() const { return stamp_; }
  // How many times the picture was cleared for a fresh grid.
  int clears() const { return clears_; }

  // The whole drawing area.
  static Area panelArea();

  // ---- What the core builds it with ------------------------------------

  // Everything but the guide lines and the predictions goes (a reset draws
  // the grid again under the pupils' lines); the whole panel has changed.
  void clear();
  // A straight piece in a layer. In the travellers' layer a slanted piece
  // that goes on from where a line of the same colour and width was last
  // drawn joins that line's path; one that doubles back along the path's
  // last segment (after 初期画面 a run goes back over ground it has drawn)
  // keeps the path as it is, so that its smoothed edge is blended once.
  void addStroke(Layer l, Point from, Point to, Rgb colour, int width, int who = -1, bool paper = false);
  void addText(Layer l, Point at, double points, int pixels, std::string text, SetText set);
  // A layer made anew: items painted as before keep their ids and change
  // nothing; only the items that differ count as changed.
  void replaceLayer(Layer l, std::vector<PictureItem> items);
  // The travellers' layer rebuilt by `draw` (from the first piece on), then
  // compared with the one before by position: a path that lost or gained
  // pieces at its end changes only there.
  template <class F>
  void redrawLines(F&& draw) {
    std::vector<PictureItem> before = std::move(lines());
    lines().clear();
    chains_.clear();
    pens_.clear();
    undo_.clear();
    quiet_ = true;
    nextPiece_ = firstPiece_;  // drawn as before, the pieces keep their places in the order
    draw();
    compareLines(before);
  }
  // How far the travellers' layer is drawn, and that layer cut back to how
  // it was then: the same items, changes and state as drawing it again from
  // the first piece to there.
  std::size_t linesDrawn() const { return undo_.size(); }
  void cutLines(std::size_t drawn);
  // A panel-side guide line's two ends (Line3(1), Line4(1), Line5(1), Line6).
  void setGuide(Guide g, Point from, Point to);
  const PictureItem& guide(Guide g) const;
  // Items made for a layer without touching the picture (for replaceLayer).
  static PictureItem strokeItem(Layer l, Point from, Point to, Rgb colour, int width, bool paper = false);
  static PictureItem textItem(Layer l, Point at, double points, int pixels, std::string text, SetText set);
  static PictureItem pathItem(Layer l, std::vector<Point> points, Rgb colour, int width);

  // A stroke's bounds: its ends' pixel centres, with half its width and
  // two pixels for smoothing all round.
  static Area strokeBounds(Point from, Point to, double width);

 private:
  struct Chain {
    std::size_t item;  // in the travellers' layer
    Point pen;         // where its line was last drawn to: on the path
  };
  std::vector<PictureItem>& lines() { return layers_[static_cast<std::size_t>(Layer::Lines)]; }
  void add(PictureItem it);
  void changed(Layer l, const Area& a);
  bool retrace(PictureItem& path, Point pen, Point to) const;
  void compareLines(const std::vector<PictureItem>& before);
  void compareLine(const PictureItem& before, PictureItem& now);
  // What each piece of the travellers' layer did, to take it back: the item
  // it made, or the path it went on and how that path ended before.
  struct Undo {
    std::size_t item = 0;
    bool made = false;
    std::size_t chain = 0;  // a path's
    Point pen{};
    std::size_t points = 0;
    Point front{}, back{};
    Area bounds;
    std::uint64_t version = 0;
  };
  static Undo made(std::size_t item) {
    Undo u;
    u.item = item;
    u.made = true;
    return u;
  }
  std::vector<Undo> undo_;

  std::array<std::vector<PictureItem>, kLayers> layers_;
  std::array<std::uint64_t, kLayers> revisions_{};
  std::vector<Chain> chains_;
  // The chains by where their pens stand, to a 1024th of a pixel: a piece
  // finds the line it goes on from without looking at every dash before it.
  std::unordered_map<std::size_t, std::vector<std::size_t>> pens_;
  static std::int64_t penCell(double v);
  static std::size_t penKey(std::int64_t x, std::int64_t y);
  void movePen(std::size_t chain, Point to);
  std::array<std::vector<Area>, 3> changed_;  // the drawing, the overlays, the guide lines
  std::uint32_t nextId_ = 1;
  std::uint64_t stamp_ = 0;
  std::uint32_t nextPiece_ = 0;
  std::uint32_t firstPiece_ = 0;  // the first piece's order since the last clear
  int clears_ = 0;
  bool quiet_ = false;  // redrawing: the comparison afterwards says what changed
};

}  // namespace ichi
