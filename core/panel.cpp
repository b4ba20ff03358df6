#include "core/panel.h"

#include <algorithm>
#include <cmath>

#include "core/problem.h"

namespace ichi {
namespace {

// The dashed line's pattern along its length, in pixels: the round caps of
// a 5-px pen take 2.5 px off each gap.
constexpr double kDashOn = 12, kDashOff = 12;

// About how wide a text is at a size, to keep labels inside the graph.
double roughWidth(std::string_view s, double points) {
  const double em = points * 4 / 3;
  double w = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) w += em * 0.5;
    else if (c >= 0xC0) w += em;  // a lead byte: one wide character
  }
  return w;
}

PanelMark textMark(Point at, double points, std::string text) {
  PanelMark m;
  m.kind = PanelMark::Kind::Text;
  m.from = at;
  m.points = points;
  m.text = std::move(text);
  return m;
}

PanelMark lineMark(Point from, Point to, std::optional<Rgb> colour, int width, int who = -1) {
  PanelMark m;
  m.from = from;
  m.to = to;
  m.colour = colour;
  m.width = width;
  m.who = static_cast<std::int8_t>(who);
  return m;
}

// Halfway between the grid's lines, across the graph.
std::vector<PanelMark> fineGrid(const Scale& s) {
  std::vector<PanelMark> out;
  for (const Rational& m : s.fineMinutes())
    out.push_back(lineMark(s.at(m, 0), s.at(m, s.road()), kFineGridColour, 1));
  for (const Rational& d : s.fineMetres())
    out.push_back(lineMark(s.at(0, d), s.at(s.span(), d), kFineGridColour, 1));
  return out;
}

}  // namespace

LineStyle travellerStyle(int traveller) {
  switch (traveller) {
    case 0: return {0x0072B2, false};  // blue
    case 1: return {0xD55E00, false};  // vermillion
    default: return {0x000000, true};  // black, dashed
  }
}

Panel::Panel(Board& board, const Problem& problem) : board_(board), scale_(problem) { setProblem(problem); }

void Panel::setProblem(const Problem& p) {
  problem_ = p;
  for (std::size_t i = 0; i < names_.size(); ++i) names_[i] = p.travellers[i].name;
}

TextSetter& Panel::setter() {
  // Asked for at the first text, once the front end is whole.
  if (!asked_) {
    asked_ = true;
    if (TextMetrics* m = board_.panelMetrics()) {
      setter_.setMetrics(*m);
      measures_ = true;
    }
  }
  return setter_;
}

void Panel::notify() {
  if (picture_.hasChanges()) board_.panelChanged(picture_);
}

PictureItem Panel::itemOf(Layer l, const PanelMark& m) {
  if (m.kind == PanelMark::Kind::Text) {
    const int px = panelPixels(m.points);
    return Picture::textItem(l, m.from, m.points, px, m.text,
                             setter().set(m.text, m.from.x, px, Picture::panelArea().right));
  }
  const Rgb colour = m.colour.value_or(layout::panel().foreground);
  return Picture::strokeItem(l, m.from, m.to, colour, m.width, m.colour == kPaperColour);
}

void Panel::toPicture(Layer l, const PanelMark& m) {
  if (m.kind == PanelMark::Kind::Text) {
    const int px = panelPixels(m.points);
    picture_.addText(l, m.from, m.points, px, m.text, setter().set(m.text, m.from.x, px, Picture::panelArea().right));
  } else {
    picture_.addStroke(l, m.from, m.to, m.colour.value_or(layout::panel().foreground), m.width, m.who);
  }
}

std::vector<PictureItem> Panel::fineItems() {
  std::vector<PictureItem> out;
  if (!view_.fineGrid) return out;
  for (const PanelMark& m : fineGrid(scale_)) out.push_back(itemOf(Layer::FineGrid, m));
  return out;
}

void Panel::clear() {
  marks_.clear();
  for (answers::Minutes& m : drawn_) m.clear();
  keyed_ = 0;
  resetStyle();
  linesAt_.clear();
  picture_.clear();
  if (view_.compare) comparison_ = predict::compare(problem_, answers_, predictions_.lines, drawn_);
  if (view_.fineGrid) picture_.replaceLayer(Layer::FineGrid, fineItems());
  notify();
}

void Panel::setWidth(int px) { width_ = px; }

void Panel::setTextPos(Point at) { pos_ = at; }

void Panel::setFontSize(double points) { points_ = points; }

void Panel::line(Point from, Point to, std::optional<Rgb> colour) {
  marks_.push_back(lineMark(from, to, colour, width_));
  toPicture(Layer::Grid, marks_.back());
  notify();
}

void Panel::travellerLine(int who, int fromMinute, Point from, int toMinute, Point to) {
  PanelMark m = lineMark(from, to, std::nullopt, width_, who);
  m.fromMinute = fromMinute;
  m.toMinute = toMinute;
  marks_.push_back(m);
  drawn_[static_cast<std::size_t>(who)].add(fromMinute, toMinute);
  drawLine(marks_.size() - 1);
  notify();
}

void Panel::drawLine(std::size_t mark) {
  linesAt_.push_back({mark, picture_.linesDrawn(), dashPhase_, dashEnd_});
  for (const PanelMark& piece : styled(marks_[mark])) toPicture(Layer::Lines, piece);
}

void Panel::setAnswers(answers::Answers all, const Scale& scale) {
  answers_ = std::move(all);
  scale_ = scale;
  placings_.clear();
}

unsigned Panel::drawnBits() const {
  unsigned bits = 0;
  for (std::size_t i = 0; i < drawn_.size(); ++i)
    if (!drawn_[i].empty()) bits |= 1u << i;
  return bits;
}

void Panel::drawnAgain() {
  for (answers::Minutes& m : drawn_) m.clear();
  for (const PanelMark& m : marks_)
    if (m.who >= 0) drawn_[static_cast<std::size_t>(m.who)].add(m.fromMinute, m.toMinute);
}

void Panel::print(std::string_view text) {
  marks_.push_back(textMark(pos_, points_, std::string(text)));
  toPicture(Layer::Grid, marks_.back());
  notify();
}

void Panel::setGuide(Guide g, double x1, double x2, double y1, double y2) {
  picture_.setGuide(g, {x1, y1}, {x2, y2});
  notify();
}

void Panel::resetStyle() {
  dashPhase_.fill(0);
  dashEnd_.fill(std::nullopt);
}

std::vector<PanelMark> Panel::styled(const PanelMark& m) {
  if (!view_.colour || m.who < 0 || m.who > 2) return {m};
  const LineStyle style = travellerStyle(m.who);
  PanelMark styledMark = m;
  styledMark.colour = style.colour;
  const double dx = m.to.x - m.from.x, dy = m.to.y - m.from.y;
  const double length = std::hypot(dx, dy);
  if (!style.dashed || length == 0) return {styledMark};
  // Dashes along the piece, the pattern carried on from the piece before
  // when this one continues it.
  std::vector<PanelMark> out;
  const auto w = static_cast<std::size_t>(m.who);
  double& phase = dashPhase_[w];
  if (!dashEnd_[w] || !(*dashEnd_[w] == m.from)) phase = 0;
  const double period = kDashOn + kDashOff;
  double s = 0;
  while (s < length) {
    const double inPeriod = std::fmod(phase + s, period);
    if (inPeriod < kDashOn) {
      const double e = std::min(length, s + (kDashOn - inPeriod));
      PanelMark dash = styledMark;
      dash.from = {m.from.x + dx * s / length, m.from.y + dy * s / length};
      dash.to = {m.from.x + dx * e / length, m.from.y + dy * e / length};
      out.push_back(dash);
      s = e;
    } else {
      s += period - inPeriod;
    }
  }
  phase = std::fmod(phase + length, period);
  dashEnd_[w] = m.to;
  return out;
}

namespace {

// A label's size: a line of text, no wider than the graph. A label wider
// than the graph (fractions of many digits) keeps its paper on the panel;
// its text is condensed to end short of the panel's edge.
constexpr double kLabelRight = 515;
Point labelSize(double points, const std::string& text) {
  return {std::min(roughWidth(text, points), kLabelRight - 2), points * 4 / 3};
}

// A label's box with its top left at `at`, kept inside the graph, and above
// the time axis too, off the axis's numbers.
LabelBox placeLabel(Point at, Point size) {
  const Point p{std::max(2.0, std::min(at.x, kLabelRight - size.x)), std::max(2.0, std::min(at.y, Scale::kBottom - size.y))};
  return LabelBox{p.x, p.y, p.x + size.x, p.y + size.y};
}

// What a crossing's mark (9 px wide: a dot, or a stretch run together)
// keeps clear of labels, a pixel round it: boxes along it.
std::vector<LabelBox> markBoxes(Point a, Point b) {
  constexpr double kClear = 4.5 + 1, kPiece = 8;
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / kPiece)));
  std::vector<LabelBox> out;
  for (int i = 0; i < pieces; ++i) {
    const Point p{a.x + (b.x - a.x) * i / pieces, a.y + (b.y - a.y) * i / pieces};
    const Point q{a.x + (b.x - a.x) * (i + 1) / pieces, a.y + (b.y - a.y) * (i + 1) / pieces};
    out.push_back({std::min(p.x, q.x) - kClear, std::min(p.y, q.y) - kClear, std::max(p.x, q.x) + kClear, std::max(p.y, q.y) + kClear});
  }
  return out;
}

void put(std::array<std::int64_t, 12>& key, std::size_t& i, Rational r) {
  key[i++] = r.num();
  key[i++] = r.den();
}

}  // namespace

// The labels placed so far, found by the cells of the panel they cover.
void Panel::Taken::add(const LabelBox& b) {
  boxes.push_back(b);
  each(b, [&](std::vector<std::size_t>& cell) {
    cell.push_back(boxes.size() - 1);
    return true;
  });
}

bool Panel::Taken::free(const LabelBox& b) {
  return each(b, [&](std::vector<std::size_t>& cell) {
    for (const std::size_t i : cell) {
      const LabelBox& t = boxes[i];
      if (b.x0 < t.x1 && t.x0 < b.x1 && b.y0 < t.y1 && t.y0 < b.y1) return false;
    }
    return true;
  });
}

Panel::Placing& Panel::placingOf(std::int64_t kind, std::int64_t who, std::array<Rational, 4> parts, bool& made) {
  std::array<std::int64_t, 12> key{kind, who};
  std::size_t i = 4;
  for (Rational r : parts) put(key, i, r);
  auto [it, fresh] = placings_.try_emplace(key);
  made = fresh;
  it->second.used = true;
  return it->second;
}

const Panel::Placing& Panel::placing(const answers::Crossing& c) {
  bool made = false;
  Placing& pl = placingOf(c.approximate ? 3 : 1, c.first * 4 + c.second, {c.minute, c.metres, c.untilMinute, c.untilMetres}, made);
  if (made) {
    pl.text = answers::crossingText(c);
    const Point p = scale_.at(c.minute, c.metres);
    const Point size = labelSize(10, pl.text);
    // Below the mark to its right; where the graph's edge would push the
    // label back over its mark (at the foot of the right edge), above it,
    // then to its left. Its last resort is its first place.
    for (const Point at : {Point{p.x + 9, p.y + 6}, Point{p.x + 9, p.y - 6 - size.y}, Point{p.x - 9 - size.x, p.y + 6},
                           Point{p.x - 9 - size.x, p.y - 6 - size.y}})
      pl.places.push_back(placeLabel(at, size));
    pl.resort = pl.places.front();
    pl.mark = {p, scale_.at(c.untilMinute, c.untilMetres)};
  }
  return pl;
}

const Panel::Placing& Panel::placing(const answers::Equation& e) {
  bool made = false;
  Placing& pl = placingOf(2, e.traveller, {e.from, e.to, e.slope, e.intercept}, made);
  if (made) {
    pl.text = answers::equationText(e);
    // Along the stretch, a different first place for each traveller, so
    // that lines crossing at their middles start apart.
    const int first = e.traveller % 3;
    const Rational along[] = {Rational(3, 4), Rational(1, 2), Rational(1, 4), Rational(5, 8), Rational(3, 8),
                              Rational(7, 8), Rational(1, 8)};
    const Point size = labelSize(9, pl.text);
    // Above the line, then below, at each place along it; then all again a
    // line farther off: by a crossing in a corner of the graph every place
    // beside a short stretch may be the crossing's label's.
    constexpr double kFartherPx = 14;
    std::array<Point, 7> on;
    for (int k = 0; k < 7; ++k) {
      const auto [x, y] = answers::pointOn(e, along[k == 0 ? first : (k <= first ? k - 1 : k)]);
      on[static_cast<std::size_t>(k)] = scale_.at(x, y);
    }
    for (const double off : {0.0, kFartherPx})
      for (const Point at : on)
        for (const double dy : {-22.0 - off, 8.0 + off}) pl.places.push_back(placeLabel({at.x + 8, at.y + dy}, size));
    // The last resort, over other labels: above the stretch's middle.
    const auto [x, y] = answers::pointOn(e, Rational(1, 2));
    const Point at = scale_.at(x, y);
    pl.resort = placeLabel({at.x + 8, at.y - 22}, size);
  }
  return pl;
}

std::vector<PanelMark> Panel::overlays() {
  std::vector<PanelMark> out;
  const unsigned drawn = drawnBits();
  keyed_ = view_.colour ? drawn : 0;
  if (view_.colour) {
    // The key in one row under the time axis's numbers, clear of the graph.
    constexpr double kTop = 482, kSample = 26;
    double x = 110;
    for (int t = 0; t < 3; ++t) {
      if (!(drawn & (1u << t))) continue;
      const LineStyle style = travellerStyle(t);
      const double mid = kTop + 8;
      if (style.dashed) {
        out.push_back(lineMark({x, mid}, {x + 8, mid}, style.colour, 5));
        out.push_back(lineMark({x + 18, mid}, {x + kSample, mid}, style.colour, 5));
      } else {
        out.push_back(lineMark({x, mid}, {x + kSample, mid}, style.colour, 5));
      }
      const std::string& name = names_[static_cast<std::size_t>(t)];
      out.push_back(textMark({x + kSample + 8, kTop - 1}, 11, name));
      // The name's cells, or as wide as the screen's face sets it if wider:
      // the key stands alike on every screen, and no name runs into the next
      // entry.
      double w = roughWidth(name, 11);
      if (measures_) w = std::max(w, setter().set(name, 0, panelPixels(11), 1e9).end);
      x += kSample + 8 + w + 24;
    }
  }
  if (view_.compare) compareMarks(out);
  else comparison_ = {};
  if (!view_.answers) return out;
  // Each label on a strip of paper, so that it reads over the grid and
  // lines, and where no label nor crossing's mark is yet: the crossings
  // first, then each stretch's equation at the first place along it that
  // is free. A label with no free place stands over the others at its last
  // resort (a crossing's own place, an equation's middle), unless another
  // label already stands over the others there: then it is left out (its
  // crossing's mark stays, and the help tells every answer). Labels never
  // lie more than two deep, so that they read, and a crowded graph costs no
  // more to paint as the run goes on.
  // Where a label would go depends only on its answer: worked out once for
  // each answer shown, and again only for the stretches still growing.
  for (auto& [key, placing] : placings_) placing.used = false;
  Taken taken, over;
  auto label = [&](const LabelBox& b, double points, const std::string& text) {
    taken.add(b);
    const double h = b.y1 - b.y0;
    out.push_back(lineMark({b.x0, b.y0 + h / 2}, {b.x1, b.y0 + h / 2}, kPaperColour, static_cast<int>(h)));
    out.push_back(textMark({b.x0, b.y0}, points, text));
  };
  const answers::Shown shown = answers::cut(answers_, drawn_);
  auto lastResort = [&](const LabelBox& b, double points, const std::string& text) {
    if (!over.free(b)) return;
    over.add(b);
    label(b, points, text);
  };
  // The crossings' marks first: no label lies against one, its own included.
  for (const answers::Crossing& c : shown.crossings) {
    const Placing& pl = placing(c);
    for (const LabelBox& b : markBoxes(pl.mark[0], pl.mark[1])) taken.add(b);
  }
  auto place = [&](const Placing& pl, double points) {
    for (const LabelBox& b : pl.places)
      if (taken.free(b)) return label(b, points, pl.text);
    lastResort(pl.resort, points, pl.text);
  };
  for (const answers::Crossing& c : shown.crossings) place(placing(c), 10);
  for (const answers::Equation& e : shown.equations) place(placing(e), 9);
  std::erase_if(placings_, [](const auto& kv) { return !kv.second.used; });
  // The dots last, over the labels' paper.
  for (const answers::Crossing& c : shown.crossings) {
    const Placing& pl = placing(c);
    out.push_back(lineMark(pl.mark[0], pl.mark[1], kAnswerColour, 9));
  }
  return out;
}

void Panel::restyleLines() {
  picture_.redrawLines([&] {
    resetStyle();
    linesAt_.clear();
    for (std::size_t i = 0; i < marks_.size(); ++i)
      if (marks_[i].who >= 0) drawLine(i);
  });
}

void Panel::refreshOverlays(const std::vector<PanelMark>& o) {
  std::vector<PictureItem> items;
  items.reserve(o.size());
  for (const PanelMark& m : o) items.push_back(itemOf(Layer::Overlays, m));
  picture_.replaceLayer(Layer::Overlays, std::move(items));
}

void Panel::truncate(std::size_t n) {
  if (n >= marks_.size()) return;
  std::size_t grid = 0;
  for (const PanelMark& m : marks_) grid += m.who < 0;
  marks_.resize(n);
  drawnAgain();
  std::size_t gridLeft = 0;
  for (const PanelMark& m : marks_) gridLeft += m.who < 0;
  if (gridLeft != grid) {
    std::vector<PictureItem> items;
    for (const PanelMark& m : marks_)
      if (m.who < 0) items.push_back(itemOf(Layer::Grid, m));
    picture_.replaceLayer(Layer::Grid, std::move(items));
  }
  // The travellers' layer cut back to before the first line taken away.
  const auto cut = std::find_if(linesAt_.begin(), linesAt_.end(), [&](const LinesAt& at) { return at.mark >= n; });
  if (cut != linesAt_.end()) {
    picture_.cutLines(cut->drawn);
    dashPhase_ = cut->dashPhase;
    dashEnd_ = cut->dashEnd;
    linesAt_.erase(cut, linesAt_.end());
  }
  const std::vector<PanelMark> o = overlays();
  refreshOverlays(o);
  notify();
}

void Panel::setView(const PanelView& v) {
  if (v == view_) return;
  const PanelView was = view_;
  view_ = v;
  if (v.fineGrid != was.fineGrid) picture_.replaceLayer(Layer::FineGrid, fineItems());
  if (v.colour != was.colour) restyleLines();
  const std::vector<PanelMark> o = overlays();
  refreshOverlays(o);
  notify();
}

void Panel::refresh() {
  const std::vector<PanelMark> o = overlays();
  refreshOverlays(o);
  notify();
}

void Panel::linesAdded() {
  // The answers and the comparison follow the lines; a traveller joins the key.
  if (view_.answers || view_.compare || (view_.colour && keyed_ != drawnBits())) refresh();
}

// ---- The predictions ----------------------------------------------------------

std::vector<PictureItem> Panel::predictionItems() const {
  std::vector<PictureItem> out;
  // The class's under the pupil's own.
  for (const std::vector<Point>& line : predictions_.classLines)
    if (line.size() >= 2) out.push_back(Picture::pathItem(Layer::Predictions, line, predict::kClassColour, predict::kClassWidth));
  const predict::Drawing d = predict::drawing(scale_, predictions_.lines, predictions_.cursor);
  for (const predict::DashedLine& line : d.lines)
    for (const auto& [from, to] : predict::dashes(line, predict::kWidth))
      out.push_back(Picture::strokeItem(Layer::Predictions, from, to, predict::kColour, predict::kWidth));
  const int dot = static_cast<int>(2 * predict::kDotRadius);
  for (const Point& p : d.dots) out.push_back(Picture::strokeItem(Layer::Predictions, p, p, predict::kColour, dot));
  if (d.cursor) {
    std::vector<Point> ring;
    constexpr int kSides = 24;
    for (int k = 0; k <= kSides; ++k) {
      const double a = 2 * 3.14159265358979323846 * (k % kSides) / kSides;
      ring.push_back({d.cursor->x + predict::kCursorRadius * std::cos(a), d.cursor->y + predict::kCursorRadius * std::sin(a)});
    }
    out.push_back(Picture::pathItem(Layer::Predictions, std::move(ring), predict::kColour, predict::kCursorWidth));
  }
  return out;
}

void Panel::setPredictions(PanelPredictions p) {
  if (p == predictions_) return;
  predictions_ = std::move(p);
  picture_.replaceLayer(Layer::Predictions, predictionItems());
  if (view_.compare)
    refresh();
  else
    notify();
}

void Panel::compareMarks(std::vector<PanelMark>& out) {
  comparison_ = predict::compare(problem_, answers_, predictions_.lines, drawn_);
  // Each row's places: the predicted one a cross in the predictions' colour,
  // the real one a black dot, a thin line between them, and the row's mark
  // beside the real one (or the predicted one) on a strip of paper, so that
  // the list of rows beside the graph reads against it.
  for (std::size_t i = 0; i < comparison_.rows.size(); ++i) {
    const predict::Comparison::Row& r = comparison_.rows[i];
    const std::optional<Point> guess = r.predicted ? std::optional(scale_.at(r.predicted->minute, r.predicted->metres)) : std::nullopt;
    const std::optional<Point> real = r.actual ? std::optional(scale_.at(r.actual->minute, r.actual->metres)) : std::nullopt;
    if (guess && real) out.push_back(lineMark(*guess, *real, predict::kColour, 1));
    if (guess) {
      constexpr double kArm = 4;
      out.push_back(lineMark({guess->x - kArm, guess->y - kArm}, {guess->x + kArm, guess->y + kArm}, predict::kColour, 2));
      out.push_back(lineMark({guess->x - kArm, guess->y + kArm}, {guess->x + kArm, guess->y - kArm}, predict::kColour, 2));
    }
    if (real) out.push_back(lineMark(*real, *real, kAnswerColour, 7));
    const Point at = real ? *real : *guess;
    const std::string mark = predict::rowMark(i);
    const LabelBox b = placeLabel({at.x + 6, at.y - 20}, labelSize(10, mark));
    const double h = b.y1 - b.y0;
    out.push_back(lineMark({b.x0, b.y0 + h / 2}, {b.x1, b.y0 + h / 2}, kPaperColour, static_cast<int>(h)));
    out.push_back(textMark({b.x0, b.y0}, 10, mark));
  }
}

std::vector<PanelMark> Panel::blank() const {
  std::vector<PanelMark> out;
  if (view_.fineGrid) out = fineGrid(scale_);
  for (const PanelMark& m : marks_) {
    if (m.who >= 0) break;
    out.push_back(m);
  }
  return out;
}

}  // namespace ichi
