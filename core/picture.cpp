/*
 * Keeps a display list in layers and, beside it, the areas a screen must paint again. New items
 * come in through add and addStroke, which joins slanted pieces of the Lines layer into paths;
 * replaceLayer swaps a whole layer and reports only what differs. Changes pass through changed,
 * which raises the layer's revision and files the clipped area until takeChanges hands it out. The
 * chains, the pen index and the undo records hold positions in the Lines layer, so they must be
 * emptied or cut together with it. An item's id says which item it is, its version which state of
 * it.
 */
#include "core/picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "core/order.h"

namespace ichi {
namespace {

// Two points within a trillionth of each other are one point, as the desktop
// always joined them: a dash that ends a hair's breadth from where the next
// piece starts still goes on from it.
bool fuzzy(double a, double b) {
  // The relative test below would ask for exact equality when one value is zero, so there the
  // difference itself is measured.
  if (a == 0 || b == 0) return std::abs(a - b) <= 1e-12;
  return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}
bool samePoint(Point a, Point b) { return fuzzy(a.x, b.x) && fuzzy(a.y, b.y); }

double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

// The union of the boxes round single points also covers the segments between them, since a box
// holding both ends of a segment holds the segment. Starting at a later point limits the area to
// the tail of a path.
Area pointsBounds(const std::vector<Point>& pts, std::size_t from, double width) {
  Area a;
  for (std::size_t i = from; i < pts.size(); ++i) a = a | Picture::strokeBounds(pts[i], pts[i], width);
  return a;
}

// One more changed area in a list: none inside another twice.
void addArea(std::vector<Area>& list, const Area& c) {
  // An area inside a listed one adds nothing, and listed areas inside the new one are dropped, so
  // a repaint does not cover the same ground for both.
  for (const Area& e : list)
    if (e.contains(c)) return;
  std::erase_if(list, [&](const Area& e) { return c.contains(e); });
  list.push_back(c);
  // Many small areas cost a screen more than their bounds do.
  if (list.size() > 64) {
    // The 65th area collapses the list into one box round them all; later areas inside that box
    // are then dropped at the top.
    Area all;
    for (const Area& e : list) all = all | e;
    list = {all};
  }
}

// The guides' layer is indexed by the enum's order counted from Line3_1, so the constructor must
// find the panel's guides in layout::guides() in that same order.
std::size_t slot(Guide g) { return static_cast<std::size_t>(g) - static_cast<std::size_t>(Guide::Line3_1); }

// Only narrows the search in replaceLayer: paper, smoothing, font size and runs are left out, so
// items with equal hashes must still pass samePaint.
std::size_t hashOf(const PictureItem& it) {
  std::size_t h = static_cast<std::size_t>(it.kind) * 31 + it.colour;
  auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  auto mixDouble = [&](double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    mix(static_cast<std::size_t>(bits));
  };
  mix(static_cast<std::size_t>(it.width));
  for (const Point& p : it.points) {
    mixDouble(p.x);
    mixDouble(p.y);
  }
  mixDouble(it.at.x);
  mixDouble(it.at.y);
  mix(std::hash<std::string>()(it.text));
  return h;
}

}  // namespace

// An empty side is passed over, so a union can be built up from an empty area without its
// coordinates stretching the result.
Area Area::operator|(const Area& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
}

// The id, version, bounds, traveller and pieces are left out: two items can paint alike and still
// differ in these.
bool PictureItem::samePaint(const PictureItem& o) const {
  return kind == o.kind && layer == o.layer && colour == o.colour && width == o.width && smooth == o.smooth &&
         paper == o.paper && guide == o.guide && points == o.points && at == o.at && fontPoints == o.fontPoints &&
         pixels == o.pixels && text == o.text && runs == o.runs;
}

// The guide items are made once and stay for the picture's life: clear passes over their layer and
// setGuide moves them in place. They go in without add, so no changed area is recorded for them
// here.
Picture::Picture() {
  for (const layout::GuideRow& g : layout::guides()) {
    if (g.in != layout::Container::Gamen) continue;
    PictureItem it;
    it.kind = PictureItem::Kind::Guide;
    it.layer = Layer::Guides;
    it.colour = g.colour;
    it.width = static_cast<int>(layout::kGuideWidth);
    it.guide = static_cast<std::int8_t>(g.id);
    it.points = {{g.x1, g.y1}, {g.x2, g.y2}};
    it.bounds = strokeBounds(it.points[0], it.points[1], it.width);
    it.id = nextId_++;
    layers_[static_cast<std::size_t>(Layer::Guides)].push_back(std::move(it));
  }
}

std::size_t Picture::size() const {
  std::size_t n = 0;
  for (const auto& l : layers_) n += l.size();
  return n;
}

// Counts through the layers in their order: with 2 items in the first layer and 3 in the second,
// index 3 becomes 1 in the second layer, its second item. The index must be below size().
const PictureItem& Picture::operator[](std::size_t i) const {
  for (const auto& l : layers_) {
    if (i < l.size()) return l[i];
    i -= l.size();
  }
  return layers_.back().back();
}

// The panel's inside in its own coordinates: the border is taken off both sides and the origin is
// the inner corner.
Area Picture::panelArea() {
  const layout::PanelRow& p = layout::panel();
  return {0, 0, static_cast<double>(p.at.w - 2 * p.border), static_cast<double>(p.at.h - 2 * p.border)};
}

Area Picture::strokeBounds(Point from, Point to, double width) {
  const double m = width / 2.0 + 2.0;
  return {std::min(from.x, to.x) + 0.5 - m, std::min(from.y, to.y) + 0.5 - m, std::max(from.x, to.x) + 0.5 + m,
          std::max(from.y, to.y) + 0.5 + m};
}

// For a screen that paints all layers together. Overlay and guide areas are dropped when a drawing
// area already covers them; they are compared with the drawing's areas alone, not with each other.
// This empties the lists just as takeChanges does.
std::vector<Area> Picture::takeChanged() {
  Changes c = takeChanges();
  std::vector<Area> out = std::move(c.drawing);
  const std::size_t drawn = out.size();
  for (const auto* list : {&c.overlays, &c.guides})
    for (const Area& a : *list)
      if (std::none_of(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(drawn), [&](const Area& e) { return e.contains(a); }))
        out.push_back(a);
  return out;
}

// Swapping with fresh lists hands the areas over and leaves none behind, so each change is given
// out once, to whichever caller takes it first.
Picture::Changes Picture::takeChanges() {
  Changes c;
  c.drawing.swap(changed_[0]);
  c.overlays.swap(changed_[1]);
  c.guides.swap(changed_[2]);
  return c;
}

void Picture::changed(Layer l, const Area& a) {
  // The revision goes up even when no area is recorded, whether the picture is quiet or the change
  // lies off the panel, since the layer's contents may still differ.
  ++revisions_[static_cast<std::size_t>(l)];
  if (quiet_) return;
  const Area whole = panelArea();
  const Area c{std::max(a.left, whole.left), std::max(a.top, whole.top), std::min(a.right, whole.right),
               std::min(a.bottom, whole.bottom)};
  if (c.empty()) return;
  addArea(changed_[l == Layer::Guides ? 2 : l == Layer::Overlays ? 1 : 0], c);
}

void Picture::clear() {
  for (std::size_t l = 0; l < kLayers; ++l) {
    // Guides and predictions outlast a clear. The other layers report the whole panel even if they
    // were empty.
    if (static_cast<Layer>(l) == Layer::Guides || static_cast<Layer>(l) == Layer::Predictions) continue;
    layers_[l].clear();
    changed(static_cast<Layer>(l), panelArea());
  }
  chains_.clear();
  // Piece numbers run on across a clear instead of starting again; firstPiece_ marks where the
  // present drawing's numbers begin.
  firstPiece_ = nextPiece_;
  pens_.clear();
  undo_.clear();
  ++clears_;
}

void Picture::add(PictureItem it) {
  it.id = nextId_++;
  it.version = ++stamp_;
  const Layer l = it.layer;
  // The layer and bounds are copied out first because the item is moved into its layer before the
  // change is reported.
  const Area b = it.bounds;
  layers_[static_cast<std::size_t>(l)].push_back(std::move(it));
  changed(l, b);
}

PictureItem Picture::strokeItem(Layer l, Point from, Point to, Rgb colour, int width, bool paper) {
  PictureItem it;
  it.kind = PictureItem::Kind::Stroke;
  it.layer = l;
  it.colour = colour;
  it.width = width;
  // Level and upright lines are painted without smoothing, slanted ones with it.
  it.smooth = from.x != to.x && from.y != to.y;
  it.paper = paper;
  it.points = {from, to};
  it.bounds = strokeBounds(from, to, width);
  return it;
}

PictureItem Picture::pathItem(Layer l, std::vector<Point> points, Rgb colour, int width) {
  PictureItem it;
  it.kind = PictureItem::Kind::Path;
  it.layer = l;
  it.colour = colour;
  it.width = width;
  it.smooth = true;
  // Must come before the points are moved away, or the bounds would be worked out from an emptied
  // list.
  it.bounds = pointsBounds(points, 0, width);
  it.points = std::move(points);
  return it;
}

PictureItem Picture::textItem(Layer l, Point at, double points, int pixels, std::string text, SetText set) {
  PictureItem it;
  it.kind = PictureItem::Kind::Text;
  it.layer = l;
  it.at = at;
  it.fontPoints = points;
  it.pixels = pixels;
  it.text = std::move(text);
  it.runs = std::move(set.runs);
  // As far as its runs reach and a quarter em for a glyph's overhang; no
  // glyph reaches more than 1.5 em below its top.
  it.bounds = {at.x - 2, at.y - 2, std::max(set.end, at.x) + pixels / 4.0 + 2, at.y + pixels * 1.5 + 2};
  return it;
}

void Picture::addText(Layer l, Point at, double points, int pixels, std::string text, SetText set) {
  add(textItem(l, at, points, pixels, std::move(text), std::move(set)));
}

// Handles a piece that runs back along the path's last segment, so the path does not double over
// itself. True means the path already holds the piece or has been altered to hold it; false leaves
// the path untouched, and addStroke then appends the point or starts a new path.
bool Picture::retrace(PictureItem& path, Point pen, Point to) const {
  std::vector<Point>& pts = path.points;
  const std::size_t n = pts.size();
  if (n < 2) return false;
  const Point a = pts[n - 2], b = pts[n - 1], d = minus(b, a);
  const double length2 = dot(d, d);
  auto offLine = [&](Point p) {
    const Point v = minus(p, a);
    // The cross product is the distance from the line times the segment's length, so this allows a
    // distance of a billionth of that length.
    return std::abs(d.x * v.y - d.y * v.x) > 1e-9 * length2;
  };
  if (length2 == 0 || offLine(pen) || offLine(to)) return false;
  // Places along the last segment, 0 at its start and 1 at its end. With the segment (0, 0) to
  // (10, 10) and the pen at its end, a move to (4, 4) gives from 1 and at 0.4: the piece is
  // already covered and no point changes.
  const double from = dot(minus(pen, a), d) / length2, at = dot(minus(to, a), d) / length2;
  if (from >= 1 && at >= from) return false;  // straight on from the end: an ordinary point
  if (at > 1) {
    pts[n - 1] = to;  // back out past the end it came from
  } else if (at < 0) {
    // In a longer path the start of the last segment is a joint with the one before, so it cannot
    // be moved. With one segment, (0, 0) to (10, 10) going back to (-5, -5) becomes (10, 10) to
    // (-5, -5).
    if (n != 2) return false;
    pts = {b, to};  // past the start: one longer segment
  }
  return true;
}

// On the Lines layer each call leaves exactly one undo record, whether it extends a path or makes
// an item. cutLines counts by these records, so a way out of here without one would put its count
// wrong.
void Picture::addStroke(Layer l, Point from, Point to, Rgb colour, int width, int who, bool paper) {
  // Level, upright and zero-length pieces stay strokes of their own and never join a chain.
  const bool slanted = from.x != to.x && from.y != to.y;
  if (l == Layer::Lines && slanted) {
    // The chains whose pens stand where the piece starts, the newest first.
    std::vector<std::size_t> near;
    // Two points that count as one may fall on either side of a cell's edge, so the neighbouring
    // cells are searched too, and samePoint decides.
    const std::int64_t kx = penCell(from.x), ky = penCell(from.y);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        if (auto it = pens_.find(penKey(kx + dx, ky + dy)); it != pens_.end())
          for (const std::size_t i : it->second)
            if (samePoint(chains_[i].pen, from)) near.push_back(i);
    stableSort(near, std::greater<>());
    for (const std::size_t i : near) {
      Chain& c = chains_[i];
      PictureItem& path = lines()[c.item];
      if (path.colour != colour || path.width != width) continue;
      // Taken before retrace, which may move the path's first or last point.
      const Undo was{c.item, false, i, c.pen, path.points.size(), path.points.front(), path.points.back(), path.bounds, path.version};
      const bool back = retrace(path, c.pen, to);
      // After going back, the pen can stand in the middle of the path; a piece turning off from
      // there cannot be appended at the end, so a new path is begun.
      if (!back && !samePoint(path.points.back(), c.pen)) break;  // the path does not end where the line goes on
      undo_.push_back(was);
      if (!back) path.points.push_back(to);
      path.version = ++stamp_;
      movePen(i, to);
      path.pieces.push_back({from, to, static_cast<std::int8_t>(who), nextPiece_++, static_cast<std::uint32_t>(path.points.size())});
      const Area piece = strokeBounds(from, to, width);
      // The bounds only grow here, while the changed area is just the new piece's, so a long path
      // is not painted again in full.
      path.bounds = path.bounds | piece;
      changed(l, piece);
      return;
    }
    PictureItem p = strokeItem(l, from, to, colour, width);
    p.kind = PictureItem::Kind::Path;
    p.who = static_cast<std::int8_t>(who);
    p.pieces = {{from, to, p.who, nextPiece_++, 2}};
    undo_.push_back(made(lines().size()));
    // The layer's present size is the place add will give the new path, so the chain is recorded
    // before the add. It starts with its pen at `from`, not yet in the index; movePen then files
    // it under `to`.
    chains_.push_back({lines().size(), from});
    movePen(chains_.size() - 1, to);
    add(std::move(p));
    return;
  }
  PictureItem s = strokeItem(l, from, to, colour, width, paper);
  s.who = static_cast<std::int8_t>(who);
  if (l == Layer::Lines) {
    s.pieces = {{from, to, s.who, nextPiece_++, 2}};
    undo_.push_back(made(lines().size()));
  }
  add(std::move(s));
}

std::int64_t Picture::penCell(double v) {
  // Far off the panel (a walk carried far back) every point shares a cell.
  return static_cast<std::int64_t>(std::llround(std::clamp(v * 1024, -1e15, 1e15)));
}

std::size_t Picture::penKey(std::int64_t x, std::int64_t y) {
  // Different cells may come to the same key; addStroke compares the pens themselves before using
  // a chain.
  return static_cast<std::size_t>(static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(y));
}

// The one way a live chain's pen should change: setting the pen alone would leave the chain filed
// under its old place, where later pieces would not find it.
void Picture::movePen(std::size_t chain, Point to) {
  Chain& c = chains_[chain];
  const auto key = [](Point p) { return penKey(penCell(p.x), penCell(p.y)); };
  if (auto it = pens_.find(key(c.pen)); it != pens_.end()) {
    std::erase(it->second, chain);
    if (it->second.empty()) pens_.erase(it);
  }
  c.pen = to;
  pens_[key(to)].push_back(chain);
}

// Gives the layer new items while those that paint as before keep their id and version, so only
// real differences are reported. With A, B, C replaced by A, C, B, A and C are kept; B lies before
// the point already passed, so it is reported both as gone and as new.
void Picture::replaceLayer(Layer l, std::vector<PictureItem> items) {
  std::vector<PictureItem>& layer = layers_[static_cast<std::size_t>(l)];
  std::vector<PictureItem> before = std::move(layer);
  layer.clear();
  // Items painted as before, in the same order among themselves, keep their
  // ids; an item found out of that order counts as gone and come again.
  // The old items by their hash, each hash's in order, with how far each
  // hash's are used.
  std::vector<std::pair<std::size_t, std::size_t>> at;
  at.reserve(before.size());
  for (std::size_t j = 0; j < before.size(); ++j) at.push_back({hashOf(before[j]), j});
  stableSort(at, std::less<>());
  std::vector<std::size_t> used(at.size());  // at a hash's first place: how many of its places are used
  std::vector<char> kept(before.size(), 0);  // bytes, not bits: less code in the web module
  std::size_t next = 0;  // the old items before this are passed
  bool any = false;
  for (PictureItem& it : items) {
    it.layer = l;
    const std::size_t h = hashOf(it);
    bool matched = false;
    // The pairs are sorted by hash and then by old position, so a search with position 0 finds the
    // hash's first place.
    const auto first = std::lower_bound(at.begin(), at.end(), std::pair<std::size_t, std::size_t>(h, 0));
    if (first != at.end() && first->first == h) {
      const auto start = static_cast<std::size_t>(first - at.begin());
      // A reference, so that old items used or passed over stay used for the next item with the
      // same hash.
      std::size_t& u = used[start];
      const auto place = [&](std::size_t k) { return start + k; };
      const auto within = [&](std::size_t k) { return place(k) < at.size() && at[place(k)].first == h; };
      while (within(u) && at[place(u)].second < next) ++u;
      if (within(u) && before[at[place(u)].second].samePaint(it)) {
        const std::size_t j = at[place(u++)].second;
        it.id = before[j].id;
        it.version = before[j].version;
        kept[j] = true;
        next = j + 1;
        matched = true;
      }
    }
    if (!matched) {
      it.id = nextId_++;
      it.version = ++stamp_;
      changed(l, it.bounds);
      any = true;
    }
    layer.push_back(std::move(it));
  }
  for (std::size_t j = 0; j < before.size(); ++j)
    if (!kept[j]) {
      changed(l, before[j].bounds);
      any = true;
    }
  // Each difference has raised the revision through changed; with none it is raised once here, so
  // a replaced layer has a new revision either way.
  if (!any) ++revisions_[static_cast<std::size_t>(l)];
}

// Takes the Lines layer back to its first `drawn` pieces by undoing the records, then reports only
// the items that came out different. A count at or past the present one does nothing.
void Picture::cutLines(std::size_t drawn) {
  if (drawn >= undo_.size()) return;
  // The items the pieces after `drawn` touched, as they are now, in the
  // layer's order: compared afterwards as a redraw compares them.
  std::vector<std::size_t> touched;
  for (std::size_t k = drawn; k < undo_.size(); ++k) touched.push_back(undo_[k].item);
  stableSort(touched, std::less<>());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  std::vector<PictureItem> before;
  before.reserve(touched.size());
  // Copies, because the undoing below alters the items in place and the comparison needs their
  // state from before.
  for (const std::size_t i : touched) before.push_back(lines()[i]);
  // Each piece taken back, the last first.
  while (undo_.size() > drawn) {
    const Undo u = undo_.back();
    undo_.pop_back();
    --nextPiece_;
    if (u.made) {
      // Only slanted pieces have a chain. Undoing from the last back means the chain of the item
      // being removed, if it has one, is the last in the list.
      if (!chains_.empty() && chains_.back().item == u.item) {
        // Its pen out of the index, then the chain.
        const Point pen = chains_.back().pen;
        if (auto it = pens_.find(penKey(penCell(pen.x), penCell(pen.y))); it != pens_.end()) {
          std::erase(it->second, chains_.size() - 1);
          if (it->second.empty()) pens_.erase(it);
        }
        chains_.pop_back();
      }
      lines().pop_back();
      continue;
    }
    PictureItem& path = lines()[u.item];
    // The size comes first, so that `back` below is the old last point. An appended point is
    // dropped by this; a retrace kept the size and is undone by putting the two end points back.
    path.points.resize(u.points);
    path.points.front() = u.front;
    path.points.back() = u.back;
    path.pieces.pop_back();
    path.bounds = u.bounds;
    path.version = u.version;
    // The pen goes back through the index, so a line drawn after the step back joins the path
    // where it stood.
    movePen(u.chain, u.pen);
  }
  ++revisions_[static_cast<std::size_t>(Layer::Lines)];
  for (std::size_t k = 0; k < touched.size(); ++k) {
    // Items are removed from the layer's end only, so a position past the new size means the item
    // is gone and just its old area needs painting.
    if (touched[k] >= lines().size())
      changed(Layer::Lines, before[k].bounds);
    else
      compareLine(before[k], lines()[touched[k]]);
  }
}

// Settles a redraw of the whole Lines layer against its items from before, matched by position.
// Recording of areas is switched on again first, or the differences found here would be dropped by
// changed.
void Picture::compareLines(const std::vector<PictureItem>& before) {
  quiet_ = false;
  std::vector<PictureItem>& now = lines();
  for (std::size_t i = 0; i < std::max(before.size(), now.size()); ++i) {
    if (i >= now.size()) {
      changed(Layer::Lines, before[i].bounds);
      continue;
    }
    PictureItem& n = now[i];
    if (i >= before.size()) {
      changed(Layer::Lines, n.bounds);
      continue;
    }
    compareLine(before[i], n);
  }
}

// Passes the old item's id on where the line is the same one, and reports the smallest area it
// can. The new item takes its version from the old where nothing differs, and a fresh stamp
// otherwise.
void Picture::compareLine(const PictureItem& o, PictureItem& n) {
  if (o.kind == PictureItem::Kind::Path && n.kind == PictureItem::Kind::Path && o.colour == n.colour &&
      o.width == n.width && !o.points.empty() && !n.points.empty() && o.points.front() == n.points.front()) {
    // The same line, maybe longer or shorter: only its differing end changes.
    std::size_t k = 0;
    while (k < o.points.size() && k < n.points.size() && o.points[k] == n.points[k]) ++k;
    n.id = o.id;
    n.version = o.pieces == n.pieces ? o.version : ++stamp_;
    if (k < o.points.size() || k < n.points.size()) {
      // The segment into the first differing point starts one point earlier, so that one is
      // included. A path cut from 5 points to its first 3 has k = 3 and reports from the third
      // point on.
      const std::size_t from = k > 0 ? k - 1 : 0;
      changed(Layer::Lines, pointsBounds(o.points, from, o.width) | pointsBounds(n.points, from, n.width));
    }
  } else if (o.samePaint(n)) {
    n.id = o.id;
    n.version = o.version;
  } else {
    // Nothing in common: the new item keeps its own id, and both the place it takes and the place
    // the old one left are painted.
    n.version = ++stamp_;
    changed(Layer::Lines, o.bounds);
    changed(Layer::Lines, n.bounds);
  }
}

void Picture::setGuide(Guide g, Point from, Point to) {
  PictureItem& it = layers_[static_cast<std::size_t>(Layer::Guides)][slot(g)];
  // A guide set to where it already stands causes no painting and keeps its version.
  if (it.points[0] == from && it.points[1] == to) return;
  // Reported before the bounds are overwritten, so the guide's old place is painted over as well
  // as its new one.
  changed(Layer::Guides, it.bounds);
  it.points = {from, to};
  it.bounds = strokeBounds(from, to, it.width);
  it.version = ++stamp_;
  changed(Layer::Guides, it.bounds);
}

const PictureItem& Picture::guide(Guide g) const { return layers_[static_cast<std::size_t>(Layer::Guides)][slot(g)]; }

}  // namespace ichi

// ---- The board's defaults ---------------------------------------------------------

namespace ichi {

void Board::panelChanged(Picture&) {}

}  // namespace ichi
