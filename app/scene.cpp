/*
 * Builds the window's road map from the layout tables as a list of plain items and paints them
 * bottom first. Scene::build makes one item for each name in the stacking list and notes where the
 * markers and the window's guide lines landed, so it must run before those are read or moved. A
 * move changes its item in place and gives back the old and new areas joined, while setNames
 * remakes captions from their table rows. Scene::paint then draws the items whose bounds meet the
 * dirty area.
 */
#include "app/scene.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <cmath>

#include "app/crisptext.h"
#include "app/fonts.h"
#include "app/fromcore.h"
#include "core/pixels.h"

namespace ichi {

QLineF strokeLine(const QLineF& pixels, double width) {
  const bool horizontal = pixels.y1() == pixels.y2();
  const bool vertical = pixels.x1() == pixels.x2();
  if (!horizontal && !vertical) return pixels.translated(0.5, 0.5);
  // A line at whole pixels whose edges, a whole number of pixels away, fall
  // on pixel centres. A line at a half pixel keeps its half-pixel place.
  auto shift = [&](double a, double b) {
    auto whole = [](double v) { return v == std::floor(v); };
    // At y = 10 a width of 2 gives 11, a band from 10 to 12 that fills rows 10 and 11. A width of
    // 1 gives 10.5 and fills row 10 alone.
    return whole(a) && whole(b) && whole(width / 2.0) ? 1.0 : 0.5;
  };
  return pixels.translated(shift(pixels.x1(), pixels.x2()), shift(pixels.y1(), pixels.y2()));
}

void paintLineControl(QPainter& p, const QLineF& line, double width, bool dashed, const QColor& colour) {
  const QTransform device = p.deviceTransform();
  // A rotated, sheared or mirrored painter has no plain pixel ratio in m11, so 1 is used. Only m11
  // is read, which takes the scale to be the same both ways.
  const double ratio = device.type() <= QTransform::TxScale && device.m11() > 0 ? device.m11() : 1.0;
  const auto cover = pixels::lineControl(line.x1(), line.y1(), line.x2(), line.y2(), static_cast<int>(width), dashed, ratio);
  // A horizontal or vertical line with an empty cover does not come in here: the loop below then
  // has nothing to fill.
  if (cover.empty() && line.x1() != line.x2() && line.y1() != line.y2()) {
    // Slanted: not a line control's shape, drawn smoothly through the centres.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, width, dashed ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap));
    p.drawLine(line.translated(0.5, 0.5));
    p.restore();
    return;
  }
  // The cover is in device pixels, but the painter scales what it is given: at ratio 2 a device x
  // of 21 is passed as 10.5 and scaled back to 21.
  for (const pixels::Rect& r : cover) p.fillRect(QRectF(r.x / ratio, r.y / ratio, r.w / ratio, r.h / ratio), colour);
}

// The save and restore keep one item's font, pen, brush and hints from the next: without them the
// antialiasing set for an oval would soften the shapes painted after it.
void SceneItem::paint(QPainter& p) const {
  p.save();
  switch (kind) {
    case Kind::Label: {
      if (fill.isValid()) p.fillRect(rect, fill);
      p.setFont(font);
      p.setPen(textColor);
      const int align = Qt::AlignTop | (centred ? Qt::AlignHCenter : Qt::AlignLeft);
      drawCrispText(p, rect, align | (autoSize ? Qt::TextDontClip : 0), text);
      break;
    }
    case Kind::Rectangle: {
      // Whole pixels, as the road map was drawn: the border lies inside the box.
      if (fill.isValid()) p.fillRect(QRectF(rect), fill);
      if (border.isValid()) {
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so a box from 10 to 30 is stroked from 10.5 to 29.5 and
        // its ink ends exactly at 10 and 30.
        p.drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
      }
      break;
    }
    case Kind::Oval: {
      p.setRenderHint(QPainter::Antialiasing);
      // Half the border goes to each side of the path, so a border of 4 moves the path in by 2 and
      // the outer edge touches the box.
      const double inset = border.isValid() ? borderWidth / 2.0 : 0.0;
      p.setPen(border.isValid() ? QPen(border, borderWidth) : QPen(Qt::NoPen));
      p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
      p.drawEllipse(rect.adjusted(inset, inset, -inset, -inset));
      break;
    }
    case Kind::Line: {
      paintLineControl(p, line, borderWidth, dashed, border);
      break;
    }
  }
  p.restore();
}

QRectF SceneItem::bounds() const {
  if (kind == Kind::Line) {
    // A line of width 2 at y = 10 gets m = 3 and bounds from 7 to 14. Without this padding a
    // horizontal line would have no height, and QRectF::intersects is false for such a rectangle,
    // so Scene::paint would skip it.
    const double m = borderWidth / 2.0 + 2.0;
    return QRectF(line.p1(), line.p2()).normalized().adjusted(-m, -m, m + 1, m + 1);
  }
  return rect.adjusted(-1, -1, 1, 1);
}

// ---- The road map ------------------------------------------------------------

namespace {

using K = SceneItem::Kind;

QFont fontOf(const layout::Font& f) { return japaneseFont(f.points > 0 ? f.points : layout::kDefaultPoints, f.bold); }

K kindOf(layout::Shape s) { return s == layout::Shape::Rectangle ? K::Rectangle : K::Oval; }

SceneItem label(const layout::LabelRow& r) {
  SceneItem it;
  it.kind = K::Label;
  it.rect = QRectF(r.at.x, r.at.y, r.at.w, r.at.h);
  it.fill = rgb(r.background);
  it.text = qs(r.text);
  it.textColor = rgb(r.colour);
  it.font = fontOf(r.font);
  // The boxes were measured for a face whose ideographic spaces are
  // narrower than most; condense a caption that would overrun its box.
  const double natural = QFontMetricsF(it.font).horizontalAdvance(it.text);
  // A caption 120 px wide in a box of 100 is set at 83 percent. The floor of 50 means that one
  // more than twice the box's width still overruns it.
  if (natural > r.at.w + 0.5) it.font.setStretch(std::max(50, static_cast<int>(100.0 * r.at.w / natural)));
  it.centred = r.centred;
  it.autoSize = r.autoSize;
  return it;
}

// A colour of kNone is not converted: the QColor stays invalid, which SceneItem::paint takes as no
// fill or no border.
SceneItem shape(K kind, const layout::Rect& at, Rgb fill, Rgb border, double width) {
  SceneItem it;
  it.kind = kind;
  it.rect = QRectF(at.x, at.y, at.w, at.h);
  if (fill != layout::kNone) it.fill = rgb(fill);
  if (border != layout::kNone) it.border = rgb(border);
  it.borderWidth = width;
  return it;
}

SceneItem line(QLineF l, Rgb colour, double width, bool dashed) {
  SceneItem it;
  it.kind = K::Line;
  it.line = l;
  it.border = rgb(colour);
  it.borderWidth = width;
  it.dashed = dashed;
  return it;
}

// Each name of the stacking list is a label, a shape, a line, a marker or a
// guide line on the window.
SceneItem make(std::string_view name) {
  // The first table that has the name wins. A name found in none gives a default item, an empty
  // label, so the list still holds one item for each stacking name.
  for (const layout::LabelRow& r : layout::labels())
    if (r.name == name) return label(r);
  for (const layout::ShapeRow& r : layout::shapes())
    if (r.name == name) return shape(kindOf(r.shape), r.at, r.fill, r.border, r.borderWidth);
  for (const layout::LineRow& r : layout::lines())
    if (r.name == name) return line(QLineF(r.x1, r.y1, r.x2, r.y2), r.colour, r.width, r.dashed);
  for (const layout::MarkerRow& r : layout::markers())
    if (r.name == name) return shape(kindOf(r.shape), r.at, r.fill, r.border, 1);
  for (const layout::GuideRow& r : layout::guides())
    if (r.name == name) return line(QLineF(r.x1, r.y1, r.x2, r.y2), r.colour, layout::kGuideWidth, false);
  return {};
}

// The area an item covered and covers after `change`.
template <class F>
QRect moved(SceneItem& it, F change) {
  // Taken before the change, or the place the item leaves would be missing from the area.
  // toAlignedRect rounds outwards, so partly covered pixels are painted again too.
  const QRectF before = it.bounds();
  change(it);
  return (before | it.bounds()).toAlignedRect();
}

}  // namespace

bool isRoadGuide(Guide g) { return layout::guide(g).in == layout::Container::Window; }

void Scene::build() {
  const auto order = layout::stacking();
  items_.reserve(order.size());
  // The stacking list runs from top to bottom and items_ from bottom to top, hence the reverse
  // walk.
  for (auto n = order.rbegin(); n != order.rend(); ++n) {
    items_.push_back(make(*n));
    items_.back().name = qs(*n);
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // The positions stay good because later changes replace items in place and never add, remove
    // or reorder them. The enum values serve as indices, so they must lie in 0 to 2.
    for (const layout::MarkerRow& m : layout::markers())
      if (items_[i].name == qs(m.name)) marker_[static_cast<int>(m.object)] = i;
    for (const layout::GuideRow& g : layout::guides())
      if (isRoadGuide(g.id) && items_[i].name == qs(g.name)) roadGuide_[static_cast<int>(g.id)] = i;
  }
}

const SceneItem* Scene::item(const QString& name) const {
  for (const SceneItem& it : items_)
    if (it.name == name) return &it;
  return nullptr;
}

QRect Scene::setMarkerTop(Object o, double top) {
  return moved(items_[marker_[static_cast<int>(o)]], [top](SceneItem& it) { it.rect.moveTop(top); });
}

QRect Scene::setRoadGuide(Guide g, const QLineF& l) {
  return moved(items_[roadGuide_[static_cast<int>(g)]], [&l](SceneItem& it) { it.line = l; });
}

// Gives back no area, unlike the two setters above, so the caller has to see to the repainting.
// The lanes and the clock pass an empty box and keep the one in their table row.
void Scene::setNames(const Captions& c) {
  std::vector<Captions::PlaceText> labels;
  for (const Captions::LabelText& l : c.lanes) labels.push_back({l.name, l.text, {}});
  labels.push_back({"Label1", c.clock, {}});
  for (const Captions::PlaceText& l : c.places) labels.push_back(l);
  for (const Captions::PlaceText& l : labels)
    for (const layout::LabelRow& r : layout::labels()) {
      if (r.name != l.name) continue;
      layout::LabelRow row = r;
      row.text = l.text;
      if (l.at.w > 0) row.at = l.at;  // the map's ends: a box that holds the name
      for (SceneItem& it : items_)
        if (it.name == qs(r.name)) {
          const QString name = it.name;
          // Remade from the layout row rather than edited, so the condensing is measured afresh
          // for the new text. label() leaves the name empty, and without putting it back the next
          // lookup by name would miss this item.
          it = label(row);
          it.name = name;
        }
    }
}

void Scene::paint(QPainter& p, const QRectF& dirty) const {
  for (const SceneItem& it : items_)
    if (it.bounds().intersects(dirty)) it.paint(p);
}

}  // namespace ichi
