// The panel's picture: the display list both screens paint. Over a table of
// states (every kind of run, every view, steps back, views switched on and
// off, a reset in the middle of a run) the list kept minute by minute is the
// list built afresh from the same marks, and the areas it reports as
// changed cover everything that differs. The rules it carries are checked by hand: a line joins its path
// (and one that doubles back keeps it), texts are set in cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/panel.h"
#include "core/picture.h"
#include "core/textruns.h"
#include "harness.h"
#include "problems.h"
#include "support/picturecheck.h"
#include "support/randomproblem.h"

namespace {

using namespace ichi;
using namespace ichi::test;
using Kind = PictureItem::Kind;

// ---- the table of states ----------------------------------------------------------

struct Step {
  const char* what;
  std::function<void(Harness&)> act;
};

void next(Harness& h) {
  h.click(Button::tugihe);
  h.pump();
}

// A run as far as its end, or a manual one as far as minute `to`.
Step run(Button b, int to = 1000) {
  return {"run", [b, to](Harness& h) {
            h.pressNext = false;
            h.run(b);
            while (h.program.wait().kind == Wait::Kind::Next && h.board.next && h.program.minute() < to) next(h);
          }};
}
Step view(PanelView v) {
  return {"view", [v](Harness& h) { h.program.setView(v); }};
}
Step back(int times) {
  return {"back", [times](Harness& h) {
            for (int i = 0; i < times; ++i) h.program.stepBack();
          }};
}
Step forward(int times) {
  return {"forward", [times](Harness& h) {
            for (int i = 0; i < times && h.board.next; ++i) next(h);
          }};
}
Step resetAt(Button b, int minute) {
  return {"reset in the run", [b, minute](Harness& h) {
            h.atMinute(minute, [&h] { h.click(Button::syoki); });
            h.pressNext = true;
            h.run(b);
          }};
}

constexpr PanelView kColour{.colour = true}, kAnswers{.answers = true}, kFine{.fineGrid = true},
    kAll{true, true, true};

struct StateRow {
  const char* name;
  std::vector<Step> steps;
};
void PrintTo(const StateRow& r, std::ostream* os) { *os << r.name; }

std::vector<StateRow> states() {
  return {
      {"A alone", {run(Button::a1)}},
      {"A and B, all views", {view(kAll), run(Button::ab1)}},
      {"the bus coloured, dashed", {view(kColour), run(Button::bus1)}},
      {"A and the bus, answers", {view(kAnswers), run(Button::abus1)}},
      {"finer grid, then views off", {view(kFine), run(Button::a1), view({})}},
      {"views switched on after the run", {run(Button::abus1), view(kColour), view(kAll), view(kAnswers)}},
      {"manual, back and on", {run(Button::abus2, 30), back(5), forward(3), back(10)}},
      {"manual with every view, back and on", {view(kAll), run(Button::ab2, 40), back(8), forward(8), back(1)}},
      {"manual B, colour switched while back", {run(Button::b2, 25), back(4), view(kColour), forward(2), view({})}},
      {"a reset in the run", {resetAt(Button::a1, 40)}},
      {"a reset in a coloured run", {view(kAll), resetAt(Button::bus1, 30)}},
  };
}

// Every place where the picture differs from what it was lies in an area
// it reported.
struct Snapshot {
  std::vector<PictureItem> items;
};
Snapshot snap(const Picture& p) {
  Snapshot s;
  p.each([&](const PictureItem& it) { s.items.push_back(it); });
  return s;
}

bool covered(const Area& need, const std::vector<Area>& areas) {
  const Area whole = Picture::panelArea();
  const Area n{std::max(need.left, whole.left), std::max(need.top, whole.top), std::min(need.right, whole.right),
               std::min(need.bottom, whole.bottom)};
  for (double y = n.top + 0.25; y < n.bottom; y += 1.5)
    for (double x = n.left + 0.25; x < n.right; x += 1.5) {
      bool in = false;
      for (const Area& a : areas) in = in || (a.left <= x && x < a.right && a.top <= y && y < a.bottom);
      if (!in) return false;
    }
  return true;
}

void changesCovered(const Snapshot& before, const Picture& after, const std::vector<Area>& areas, const std::string& at) {
  std::vector<Area> need;
  const Snapshot now = snap(after);
  auto find = [](const Snapshot& s, std::uint32_t id) -> const PictureItem* {
    for (const PictureItem& it : s.items)
      if (it.id == id) return &it;
    return nullptr;
  };
  for (const PictureItem& o : before.items) {
    const PictureItem* n = find(now, o.id);
    if (!n) {
      need.push_back(o.bounds);
    } else if (!o.samePaint(*n)) {
      if (o.kind == Kind::Path && n->kind == Kind::Path && o.colour == n->colour) {
        std::size_t k = 0;
        while (k < o.points.size() && k < n->points.size() && o.points[k] == n->points[k]) ++k;
        for (const auto* pts : {&o.points, &n->points})
          for (std::size_t i = k > 0 ? k - 1 : 0; i + 1 < pts->size(); ++i)
            need.push_back(Picture::strokeBounds((*pts)[i], (*pts)[i + 1], o.width));
      } else {
        need.push_back(o.bounds);
        need.push_back(n->bounds);
      }
    }
  }
  for (const PictureItem& n : now.items)
    if (!find(before, n.id)) need.push_back(n.bounds);
  for (const Area& a : need)
    ASSERT_TRUE(covered(a, areas)) << at << ": (" << a.left << "," << a.top << ")-(" << a.right << "," << a.bottom
                                   << ") changed unreported";
}

class Picturing : public testing::TestWithParam<StateRow> {};

TEST_P(Picturing, KeptAsDrawnAfreshAndItsChangesReported) {
  const StateRow& row = GetParam();
  Harness h;
  h.speed("0");
  h.board.tickAll();
  int k = 0;
  for (const Step& s : row.steps) {
    const std::string at = std::string(row.name) + ", step " + std::to_string(k++) + " (" + s.what + ")";
    const Snapshot before = snap(h.program.panel().picture());
    h.board.changedAreas.clear();
    s.act(h);
    changesCovered(before, h.program.panel().picture(), h.board.changedAreas, at);
    EXPECT_EQ(differsFromAfresh(h.program), "") << at;
  }
}

INSTANTIATE_TEST_SUITE_P(States, Picturing, testing::ValuesIn(states()), [](const testing::TestParamInfo<StateRow>& i) {
  std::string n = i.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

// A step back cuts the travellers' layer back: the same items, and the same
// areas reported as changed, as drawing the layer again from the pieces a
// fresh panel draws for the marks left, on the window's problem, a
// teacher's and one made at random, with colours (the bus's dashes going on
// across minutes, a line doubling back) and without. Lines drawn on after
// the step back are drawn as a fresh panel draws them too.
struct DrawnPiece {
  PictureItem::Piece piece;
  Rgb colour;
  int width;
};
std::vector<DrawnPiece> piecesOf(const Picture& p) {
  std::vector<DrawnPiece> out;
  for (const PictureItem& it : p.layer(Layer::Lines))
    for (const PictureItem::Piece& piece : it.pieces) out.push_back({piece, it.colour, it.width});
  std::sort(out.begin(), out.end(), [](const DrawnPiece& a, const DrawnPiece& b) { return a.piece.order < b.piece.order; });
  return out;
}

std::string sameLines(const Picture& a, const Picture& b, bool ids) {
  const auto& x = a.layer(Layer::Lines);
  const auto& y = b.layer(Layer::Lines);
  if (x.size() != y.size()) return std::to_string(x.size()) + " items against " + std::to_string(y.size());
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!x[i].samePaint(y[i]) || x[i].pieces != y[i].pieces || !(x[i].bounds == y[i].bounds) || x[i].who != y[i].who ||
        (ids && x[i].id != y[i].id))
      return "item " + std::to_string(i) + "\n " + describe(x[i]) + "\n " + describe(y[i]);
  return {};
}

// The travellers' layer against the one a fresh panel draws from the marks.
std::string linesAsAfresh(const Harness& h) {
  RecordingBoard quiet;
  Panel fresh(quiet, h.program.problem());
  drawAfresh(h.program, fresh);
  return sameLines(h.program.panel().picture(), fresh.picture(), false);
}

void backAndCompare(Harness& h, const std::string& at) {
  const Picture before = h.program.panel().picture();
  ASSERT_TRUE(h.program.stepBack()) << at;
  RecordingBoard quiet;
  Panel fresh(quiet, h.program.problem());
  drawAfresh(h.program, fresh);
  const std::vector<DrawnPiece> left = piecesOf(fresh.picture());
  Picture redrawn = before, cut = before;
  redrawn.takeChanges();
  cut.takeChanges();
  redrawn.redrawLines([&] {
    for (const DrawnPiece& d : left) redrawn.addStroke(Layer::Lines, d.piece.from, d.piece.to, d.colour, d.width, d.piece.who);
  });
  cut.cutLines(left.size());
  EXPECT_EQ(sameLines(cut, redrawn, false), "") << at;
  const Picture::Changes c = cut.takeChanges(), r = redrawn.takeChanges();
  EXPECT_TRUE(c.drawing == r.drawing) << at << ": " << c.drawing.size() << " areas cut, " << r.drawing.size() << " redrawn";
  if (left.size() < piecesOf(before).size()) EXPECT_FALSE(c.drawing.empty()) << at;
  // The panel's own step back is that cut, its items keeping their ids.
  EXPECT_EQ(sameLines(h.program.panel().picture(), cut, true), "") << at;
  EXPECT_EQ(linesAsAfresh(h), "") << at;
}

TEST(Picture, AStepBackCutsTheLinesAsARedrawWould) {
  std::mt19937_64 rng(20261226);
  ByteSource bytes([&] { return static_cast<std::uint8_t>(rng()); });
  const Problem teachers = problemText(R"({"road": 3000, "minutes": 60, "travellers": [
      {"name": "兄", "points": [[0, 3000], [60, 0]]},
      {"name": "弟", "points": [[0, 3000], [10, 3000], [50, 0], [60, 0]]},
      {"name": "バス", "points": [[0, 0], [20, 3000], [30, 3000], [45, 750], [50, 0], [60, 0]]}]})");
  const Problem random = randomProblem(bytes);
  for (const Problem* p : {static_cast<const Problem*>(nullptr), &teachers, &random})
    for (const PanelView v : {PanelView{}, kAll}) {
      Harness h;
      if (p) h.program.setProblem(*p);
      h.speed("0");
      h.board.tickAll();
      h.program.setView(v);
      // Near the end of the span, where a manual run can still step back.
      const int span = static_cast<int>((p ? p->minutes : Rational(80)).floor());
      run(Button::abus2, std::max(1, span - 4)).act(h);
      ASSERT_GT(h.program.minute(), 0);
      const std::string name = std::string(p == &teachers ? "3000 m" : p ? "random" : "built-in") + (v.colour ? ", views on" : "");
      for (int i = 0; i < 12 && h.program.minute() > 0; ++i) backAndCompare(h, name + ", back " + std::to_string(i));
      forward(5).act(h);
      EXPECT_EQ(linesAsAfresh(h), "") << name << ", on again";
      for (int i = 0; i < 8 && h.program.minute() > 0; ++i) backAndCompare(h, name + ", back again " + std::to_string(i));
    }
  // A line that doubles back over its path, past where it started and out
  // again, cut back piece by piece.
  const auto at = [](int m) { return Point{70.0 + 5 * m, 40.0 + 5 * m}; };
  std::vector<std::pair<Point, Point>> drawn{{at(40), at(6)}, {at(0), at(1)}, {at(1), at(2)}, {at(2), at(1)}};
  for (int m = 6; m < 45; ++m) drawn.push_back({at(m), at(m + 1)});
  Picture whole;
  for (const auto& [from, to] : drawn) whole.addStroke(Layer::Lines, from, to, 0, 5, 0);
  for (std::size_t k = drawn.size(); k-- > 0;) {
    Picture cut = whole, redrawn = whole;
    cut.takeChanges();
    redrawn.takeChanges();
    cut.cutLines(k);
    redrawn.redrawLines([&] {
      for (std::size_t i = 0; i < k; ++i) redrawn.addStroke(Layer::Lines, drawn[i].first, drawn[i].second, 0, 5, 0);
    });
    EXPECT_EQ(sameLines(cut, redrawn, false), "") << "doubling back, " << k << " pieces";
    EXPECT_TRUE(cut.takeChanges().drawing == redrawn.takeChanges().drawing) << "doubling back, " << k << " pieces";
    // Drawn on from there, it goes as it went.
    for (std::size_t i = k; i < drawn.size(); ++i) cut.addStroke(Layer::Lines, drawn[i].first, drawn[i].second, 0, 5, 0);
    EXPECT_EQ(sameLines(cut, whole, false), "") << "doubling back, on from " << k;
  }
}

// A minute of a run changes only its new pieces and the guide lines' places,
// however long the lines drawn before it, with every aid and view on.
TEST(Picture, AMinuteChangesOnlyWhatItDrew) {
  Harness h;
  h.speed("0");
  h.board.tickAll();
  h.program.setView(kAll);
  h.pressNext = false;
  h.run(Button::abus2);
  double first = 0, last = 0;
  for (int m = 2; m <= 79; ++m) {
    h.board.changedAreas.clear();
    next(h);
    double sum = 0;
    for (const Area& a : h.board.changedAreas) sum += (a.right - a.left) * (a.bottom - a.top);
    if (m == 2) first = sum;
    last = sum;
    // The whole panel is 267 225 px; a minute's lines, dots, labels and
    // guides come to a few thousand.
    EXPECT_LT(sum, 60000) << "minute " << m;
  }
  EXPECT_LT(last, 4 * first + 20000);
}

// ---- the rules it carries -----------------------------------------------------------

// A slanted line that goes on from where a line of its colour and width
// ended joins that line's path; one level or upright, or in another colour,
// or starting elsewhere, is an item of its own.
TEST(Picture, LinesJoinTheirPath) {
  Picture p;
  p.addStroke(Layer::Lines, {70, 40}, {70, 40}, 0, 5, 0);   // a dot
  p.addStroke(Layer::Lines, {70, 40}, {75, 45}, 0, 5, 0);   // a path starts
  p.addStroke(Layer::Lines, {75, 45}, {80, 50}, 0, 5, 0);   // and goes on
  p.addStroke(Layer::Lines, {80, 50}, {85, 50}, 0, 5, 0);   // level: a stroke
  p.addStroke(Layer::Lines, {80, 50}, {85, 60}, 0xD55E00, 5, 1);  // another colour
  p.addStroke(Layer::Lines, {80, 50 + 1e-13}, {90, 60}, 0, 5, 0);  // a hair's breadth from the end: on
  const auto& l = p.layer(Layer::Lines);
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0].kind, Kind::Stroke);
  EXPECT_EQ(l[1].kind, Kind::Path);
  EXPECT_EQ(l[1].points, (std::vector<Point>{{70, 40}, {75, 45}, {80, 50}, {90, 60}}));
  EXPECT_EQ(l[1].pieces.size(), 3u);
  EXPECT_EQ(l[1].pieces[1].pathPoints, 3u);
  EXPECT_EQ(l[2].kind, Kind::Stroke);
  EXPECT_FALSE(l[2].smooth);
  EXPECT_EQ(l[3].kind, Kind::Path);
  EXPECT_EQ(l[3].colour, 0xD55E00u);
  // Grid lines never join.
  p.addStroke(Layer::Grid, {0, 0}, {10, 10}, 0, 5);
  p.addStroke(Layer::Grid, {10, 10}, {20, 20}, 0, 5);
  EXPECT_EQ(p.layer(Layer::Grid).size(), 2u);
}

// After 初期画面 during a run the line goes back from minute 40 to minute 6
// and then on over the same ground: the path keeps one segment there, so
// that its smoothed edge is blended once, and goes on past where it turned.
TEST(Picture, ALineThatDoublesBackKeepsItsPath) {
  Picture p;
  const auto at = [](int m) { return Point{70.0 + 5 * m, 40.0 + 5 * m}; };
  p.addStroke(Layer::Lines, at(40), at(6), 0, 5, 0);
  for (int m = 6; m < 45; ++m) p.addStroke(Layer::Lines, at(m), at(m + 1), 0, 5, 0);
  const auto& l = p.layer(Layer::Lines);
  ASSERT_EQ(l.size(), 1u);
  // Back past where it started: one longer segment, then ordinary points.
  EXPECT_EQ(l[0].points, (std::vector<Point>{at(6), at(41), at(42), at(43), at(44), at(45)}));
  EXPECT_EQ(l[0].pieces.size(), 40u);
  EXPECT_EQ(l[0].pieces.front().from, at(40));
  // As it grew: two points while it went back and on over its ground and
  // out past where it turned, one more a minute after that.
  EXPECT_EQ(l[0].pieces[35].pathPoints, 2u);
  EXPECT_EQ(l[0].pieces[36].pathPoints, 3u);
  EXPECT_EQ(l[0].pieces.back().pathPoints, 6u);
  // A line that turns off the path's segment starts nothing new either, and
  // one that runs back along a path of several segments keeps it as it is.
  Picture q;
  q.addStroke(Layer::Lines, at(0), at(1), 0, 5, 0);
  q.addStroke(Layer::Lines, at(1), at(2), 0, 5, 0);
  q.addStroke(Layer::Lines, at(2), at(1), 0, 5, 0);  // back along the last segment
  ASSERT_EQ(q.layer(Layer::Lines).size(), 1u);
  EXPECT_EQ(q.layer(Layer::Lines)[0].points, (std::vector<Point>{at(0), at(1), at(2)}));
  q.addStroke(Layer::Lines, at(1), {80, 70}, 0, 5, 0);  // off along another slope: a new path
  EXPECT_EQ(q.layer(Layer::Lines).size(), 2u);
}

// The travellers' layer drawn again as it was changes nothing: the lines
// keep their ids and versions, and no area is reported; drawn again a piece
// shorter, only the end that went is.
TEST(Picture, LinesRedrawnAsBeforeChangeNothing) {
  Picture p;
  p.clear();
  const auto at = [](int m) { return Point{70.0 + 5 * m, 440.0 - 3 * m}; };
  const auto draw = [&](int minutes) {
    for (int m = 0; m < minutes; ++m) p.addStroke(Layer::Lines, at(m), at(m + 1), 0, 2, 0);
    p.addStroke(Layer::Lines, {70, 100}, {90, 100}, 0, 2, 1);
  };
  draw(10);
  p.takeChanged();
  const std::vector<PictureItem> before = p.layer(Layer::Lines);
  const std::uint64_t stamp = p.stamp();
  p.redrawLines([&] { draw(10); });
  EXPECT_FALSE(p.hasChanges());
  ASSERT_EQ(p.layer(Layer::Lines).size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(p.layer(Layer::Lines)[i].id, before[i].id);
    EXPECT_EQ(p.layer(Layer::Lines)[i].version, before[i].version);
    EXPECT_EQ(p.layer(Layer::Lines)[i].pieces, before[i].pieces);
  }
  p.redrawLines([&] { draw(9); });
  const std::vector<Area> a = p.takeChanged();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_TRUE(a[0].contains(Picture::strokeBounds(at(9), at(10), 2)));
  EXPECT_GT(p.layer(Layer::Lines)[0].version, stamp);
  EXPECT_EQ(p.layer(Layer::Lines)[1].version, before[1].version);
}

// A guide line reports where it was and where it is, not the ground
// between; a picture cleared reports the whole panel.
TEST(Picture, GuidesAndClearsReportTheirAreas) {
  Picture p;
  p.setGuide(Guide::Line4_1, {0, 100}, {200, 100});
  std::vector<Area> a = p.takeChanged();
  ASSERT_EQ(a.size(), 1u);  // parked below the panel: only the new place shows
  EXPECT_EQ(a[0], (Area{0, 100.5 - 3.5, 200.5 + 3.5, 100.5 + 3.5}));
  p.setGuide(Guide::Line4_1, {0, 300}, {250, 300});
  a = p.takeChanged();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_LT(a[0].bottom, a[1].top);
  p.setGuide(Guide::Line4_1, {0, 300}, {250, 300});
  EXPECT_FALSE(p.hasChanges());
  p.clear();
  a = p.takeChanged();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0], Picture::panelArea());
  EXPECT_EQ(p.guide(Guide::Line4_1).points[1], (Point{250, 300}));  // the guides stay
  // Apart: what changed up to the travellers' lines, in the overlays, and
  // where a guide line went.
  p.setGuide(Guide::Line4_1, {0, 200}, {250, 200});
  p.addStroke(Layer::Grid, {10, 10}, {10, 100}, 0, 1);
  p.addStroke(Layer::Overlays, {20, 480}, {40, 480}, 0, 5);
  ASSERT_TRUE(p.hasChanges());
  const Picture::Changes apart = p.takeChanges();
  EXPECT_EQ(apart.drawing, (std::vector<Area>{Picture::strokeBounds({10, 10}, {10, 100}, 1)}));
  EXPECT_EQ(apart.overlays, (std::vector<Area>{Picture::strokeBounds({20, 480}, {40, 480}, 5)}));
  // (Both cut at the panel's left edge.)
  EXPECT_EQ(apart.guides, (std::vector<Area>{{0, 300.5 - 3.5, 250.5 + 3.5, 300.5 + 3.5}, {0, 200.5 - 3.5, 250.5 + 3.5, 200.5 + 3.5}}));
  EXPECT_FALSE(p.hasChanges());
}

// Texts are set in cells: digits half an em wide, their ink centred and
// condensed alike when wider than a cell allows, blanks 0.315 em, other
// runs as the face measures them and condensed at the right edge.
TEST(TextRuns, SetInCells) {
  struct Wide final : TextMetrics {
    double advance(std::string_view run, int px) override { return FixedMetrics().advance(run, px); }
    GlyphInk digitInk(char d, int px) override { return {0.05 * px, d == '1' ? 0.2 * px : 0.45 * px}; }
  } wide;
  TextSetter set(wide);
  const SetText t = set.set("0 12(m)", 10, 20, 525);
  ASSERT_EQ(t.runs.size(), 4u);
  // Cells of 10 px; the widest ink 9 px against a cell less its 2-px gap:
  // every digit condensed to 8/9.
  EXPECT_EQ(t.runs[0].text, "0");
  EXPECT_DOUBLE_EQ(t.runs[0].x, 15);
  EXPECT_DOUBLE_EQ(t.runs[0].dx, -(1 + 10) / 2.0);
  EXPECT_DOUBLE_EQ(t.runs[0].scale, 8.0 / 9.0);
  EXPECT_DOUBLE_EQ(t.runs[1].x, 20 + 6.3 + 5);  // after the cell and a blank of 6.3
  EXPECT_DOUBLE_EQ(t.runs[2].dx, -(1 + 10) / 2.0);
  EXPECT_EQ(t.runs[3].text, "(m)");
  EXPECT_DOUBLE_EQ(t.runs[3].x, 20 + 6.3 + 20);
  EXPECT_DOUBLE_EQ(t.runs[3].scale, 1);
  EXPECT_DOUBLE_EQ(t.end, 46.3 + 30);
  // At the right edge a run is condensed to end a gap short of it.
  const SetText edge = set.set("(分)", 500, 20, 525);
  EXPECT_DOUBLE_EQ(edge.runs[0].scale, (523 - 500) / 40.0);
  EXPECT_DOUBLE_EQ(edge.end, 523);
  // Digits other than ASCII are text like any other: they take no cell.
  const SetText name = set.set("１号 7", 0, 20, 525);
  ASSERT_EQ(name.runs.size(), 2u);
  EXPECT_EQ(name.runs[0].text, "１号");
  EXPECT_DOUBLE_EQ(name.runs[1].x, 40 + 6.3 + 5);
}

}  // namespace
