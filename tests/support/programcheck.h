#pragma once
// The program's invariants for any problem, checked after every act of a
// random user (the soak in tests/core/random_test.cpp) or of a fuzzer's
// input (fuzz/program_input.h), each worked out here from the timetables
// and the panel's measures rather than by the code under test:
//  - every marker top, guide line, value box and clock the board is given
//    is where the traveller is at the minute shown (or parked, or where it
//    stands at start);
//  - every traveller's graph piece runs between its places at the two
//    minutes it joins; every item of the picture lies on the panel (the
//    guide lines' parked places aside; a walk carried back off the road
//    after 初期画面 may leave it);
//  - the areas the picture says changed cover every item that changed
//    since the screen last looked (a shadow copy of the items, compared by
//    id in paint order, a path by its segments), and no change is left
//    unannounced;
//  - each crossing the answers show lies on both travellers' lines, exactly
//    in fractions, within the minutes drawn, and none between two minutes
//    drawn where the lines change sides is missing;
//  - a step back shows exactly what was shown when that minute was first
//    waited on (the board and the picture), and 次 from there shows the
//    next minute as it was;
//  - the wait: a tick deadline never in the past once the program has been
//    called, 次 enabled only for a manual run on top, a pause that holds
//    what is left of its deadline, nothing after 終了.
// No test framework: failures are collected as sentences.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/exact.h"
#include "core/layout.h"
#include "core/panel.h"
#include "core/picture.h"
#include "core/problem.h"
#include "core/problemfile.h"
#include "core/program.h"
#include "../core/harness.h"
#include "support/picturecheck.h"
#include "support/recordingboard.h"

namespace ichi::test {

inline constexpr double kPanelW = 525, kPanelH = 509;

// ---- the problem's lines, worked out here --------------------------------

class Model {
 public:
  explicit Model(const Problem& p) : p_(p) {
    for (int i = 0; i < 3; ++i) {
      const std::vector<TimePoint>& pts = p_.travellers[static_cast<std::size_t>(i)].points;
      Walker& w = walkers_[static_cast<std::size_t>(i)];
      for (std::size_t k = 1; k < pts.size(); ++k)
        if (pts[k].metres != pts[k - 1].metres) {
          w.moves = true;
          w.setOff = static_cast<int>(pts[k - 1].minute.floor());
          w.from = pts[k - 1];
          w.to = pts[k];
          break;
        }
      // A walk carried back too finely to write as fractions is left on its
      // timetable by the answers.
      w.carriedExactly = w.moves && carried(i, 0).rational() && carried(i, w.setOff).rational();
    }
  }

  const Problem& problem() const { return p_; }
  int setOff(int i) const { return walker(i).setOff; }
  bool moves(int i) const { return walker(i).moves; }

  // Exactly (not ok when a part outgrows 128 bits): on the timetable, and on
  // the line of the first stretch that moves.
  Exact timetable(int i, Rational t) const {
    const std::vector<TimePoint>& pts = p_.travellers[static_cast<std::size_t>(i)].points;
    if (t <= pts.front().minute) return pts.front().metres;
    for (std::size_t k = 1; k < pts.size(); ++k) {
      const TimePoint &a = pts[k - 1], &b = pts[k];
      if (t > b.minute) continue;
      if (t == b.minute) return b.metres;
      return Exact(a.metres) + (Exact(b.metres) - a.metres) * (Exact(t) - a.minute) / (Exact(b.minute) - a.minute);
    }
    return pts.back().metres;
  }
  Exact carried(int i, Rational t) const {
    const Walker& w = walker(i);
    return Exact(w.from.metres) + (Exact(w.to.metres) - w.from.metres) * (Exact(t) - w.from.minute) / (Exact(w.to.minute) - w.from.minute);
  }
  // Where a run shows the traveller at a whole minute, and where it stands at start.
  long double walk(int i, int m) const {
    const Walker& w = walker(i);
    const Exact d = w.moves && m < w.setOff ? carried(i, m) : timetable(i, m);
    if (d.ok()) return d.approx();
    return approxCarried(i, m);
  }
  long double standing(int i) const { return value(p_.travellers[static_cast<std::size_t>(i)].points.front().metres); }

  // Whether (t, d) lies on the line the answers draw for traveller i: its
  // timetable, carried back before it sets off, and the jump between the two
  // at the minute it sets off. Nothing when the fractions outgrow 128 bits.
  std::optional<bool> onLine(int i, Rational t, Rational d) const {
    const Walker& w = walker(i);
    const Exact onTimetable = timetable(i, t);
    if (!w.carriedExactly || t > Rational(w.setOff)) return equal(onTimetable, d);
    const Exact back = carried(i, t);
    if (t < Rational(w.setOff)) return equal(back, d);
    if (!onTimetable.ok() || !back.ok()) return std::nullopt;
    const std::optional<Rational> a = onTimetable.rational(), b = back.rational();
    if (!a || !b) return std::nullopt;
    return std::min(*a, *b) <= d && d <= std::max(*a, *b);
  }
  // The same line's metres at t, as a fraction, when it has one there.
  std::optional<Rational> lineAt(int i, Rational t) const {
    const Walker& w = walker(i);
    const Exact d = w.carriedExactly && t < Rational(w.setOff) ? carried(i, t) : timetable(i, t);
    return d.rational();
  }

  // The panel and the map.
  long double x(long double minute) const { return 70 + 400 * minute / value(p_.minutes); }
  long double y(long double metres) const { return 440 - 400 * metres / value(p_.road); }
  long double top(long double metres) const { return 464 - 400 * metres / value(p_.road); }

  static long double value(Rational r) { return static_cast<long double>(r.num()) / static_cast<long double>(r.den()); }
  static bool near(long double a, long double b) { return std::fabs(a - b) <= 1e-6L + 1e-9L * std::fabs(b); }

 private:
  struct Walker {
    bool moves = false;
    bool carriedExactly = false;
    int setOff = 0;
    TimePoint from{}, to{};
  };
  const Walker& walker(int i) const { return walkers_[static_cast<std::size_t>(i)]; }
  static std::optional<bool> equal(const Exact& e, Rational d) {
    if (!e.ok()) return std::nullopt;
    const std::optional<Rational> r = e.rational();
    if (!r) return std::nullopt;
    return *r == d;
  }
  long double approxCarried(int i, int m) const {
    const Walker& w = walker(i);
    if (!(w.moves && m < w.setOff)) {
      // Between two points, in long doubles.
      const std::vector<TimePoint>& pts = p_.travellers[static_cast<std::size_t>(i)].points;
      for (std::size_t k = 1; k < pts.size(); ++k)
        if (Rational(m) <= pts[k].minute)
          return value(pts[k - 1].metres) + (value(pts[k].metres) - value(pts[k - 1].metres)) *
                                                (m - value(pts[k - 1].minute)) / (value(pts[k].minute) - value(pts[k - 1].minute));
      return value(pts.back().metres);
    }
    return value(w.from.metres) +
           (value(w.to.metres) - value(w.from.metres)) * (m - value(w.from.minute)) / (value(w.to.minute) - value(w.from.minute));
  }

  Problem p_;
  std::array<Walker, 3> walkers_{};
};

// ---- what the board shows, compared -----------------------------------

// A rectangle covered by a union of others.
inline bool covered(const Area& box, const std::vector<Area>& areas) {
  std::vector<Area> rest{box}, next;
  for (const Area& a : areas) {
    next.clear();
    for (const Area& r : rest) {
      if (!r.meets(a)) {
        next.push_back(r);
        continue;
      }
      if (r.top < a.top) next.push_back({r.left, r.top, r.right, a.top});
      if (a.bottom < r.bottom) next.push_back({r.left, a.bottom, r.right, r.bottom});
      const double t = std::max(r.top, a.top), b = std::min(r.bottom, a.bottom);
      if (r.left < a.left) next.push_back({r.left, t, a.left, b});
      if (a.right < r.right) next.push_back({a.right, t, r.right, b});
    }
    rest.swap(next);
    if (rest.empty()) return true;
  }
  return rest.empty();
}

// What a stroke of a width can paint: its pixel centres, half its width and
// a pixel for smoothing all round.
inline Area strokeArea(Point a, Point b, int width) {
  const double m = width / 2.0 + 1;
  return {std::min(a.x, b.x) + 0.5 - m, std::min(a.y, b.y) + 0.5 - m, std::max(a.x, b.x) + 0.5 + m,
          std::max(a.y, b.y) + 0.5 + m};
}

// An item as painted, identity aside; a path's segments count apart.
inline bool samePainting(const PictureItem& a, const PictureItem& b) {
  return a.kind == b.kind && a.layer == b.layer && a.colour == b.colour && a.width == b.width && a.smooth == b.smooth &&
         a.paper == b.paper && a.points == b.points && a.at == b.at && a.fontPoints == b.fontPoints &&
         a.pixels == b.pixels && a.text == b.text && a.runs == b.runs;
}

// The places an item certainly paints, in boxes.
inline void paintedAreas(const PictureItem& it, std::vector<Area>& out) {
  switch (it.kind) {
    case PictureItem::Kind::Stroke:
    case PictureItem::Kind::Guide: out.push_back(strokeArea(it.points[0], it.points[1], it.width)); break;
    case PictureItem::Kind::Path:
      if (it.points.size() == 1) out.push_back(strokeArea(it.points[0], it.points[0], it.width));
      for (std::size_t k = 1; k < it.points.size(); ++k) out.push_back(strokeArea(it.points[k - 1], it.points[k], it.width));
      break;
    case PictureItem::Kind::Text: {
      if (it.runs.empty()) break;
      double l = it.runs[0].left, r = it.runs[0].right;
      for (const TextRun& run : it.runs) {
        l = std::min(l, run.left);
        r = std::max(r, run.right);
      }
      if (l < r) out.push_back({l, it.at.y, r, it.at.y + it.pixels});
      break;
    }
  }
}

// A path grown, shortened or bent at its end: the segments one has and the
// other has not (a segment painted twice paints once).
inline void pathChanges(const PictureItem& o, const PictureItem& n, std::vector<Area>& out) {
  if (o.colour != n.colour || o.width != n.width || o.smooth != n.smooth || o.paper != n.paper ||
      o.points.size() < 2 || n.points.size() < 2) {
    paintedAreas(o, out);
    paintedAreas(n, out);
    return;
  }
  std::size_t common = 0;
  while (common < o.points.size() && common < n.points.size() && o.points[common] == n.points[common]) ++common;
  const auto has = [](const PictureItem& p, Point a, Point b) {
    for (std::size_t k = 1; k < p.points.size(); ++k)
      if ((p.points[k - 1] == a && p.points[k] == b) || (p.points[k - 1] == b && p.points[k] == a)) return true;
    return false;
  };
  // A segment lengthened or shortened along itself from one end (a walk
  // carried on past where it turned back) paints anew only between its two
  // far ends: elsewhere the two lie within a millionth of a pixel.
  // The segment of `p` that `q` lacks and that starts at a, along a -> b:
  // its other end.
  const auto along = [&](const PictureItem& p, const PictureItem& q, Point a, Point b) -> std::optional<Point> {
    for (std::size_t k = 1; k < p.points.size(); ++k)
      for (const auto& [c, d] : {std::pair{p.points[k - 1], p.points[k]}, std::pair{p.points[k], p.points[k - 1]}}) {
        if (!(c == a) || has(q, c, d)) continue;
        const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - a.x, vy = d.y - a.y;
        const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
        if (lu > 0 && lv > 0 && ux * vx + uy * vy > 0 && std::fabs(ux * vy - uy * vx) <= 1e-6 * std::max(lu, lv)) return d;
      }
    return std::nullopt;
  };
  for (const auto* pair : {&o, &n}) {
    const PictureItem& from = *pair;
    const PictureItem& other = pair == &o ? n : o;
    for (std::size_t k = std::max<std::size_t>(common, 1); k < from.points.size(); ++k) {
      const Point a = from.points[k - 1], b = from.points[k];
      if (has(other, a, b)) continue;
      if (const std::optional<Point> d = along(other, from, a, b)) out.push_back(strokeArea(b, *d, from.width));
      else if (const std::optional<Point> c = along(other, from, b, a)) out.push_back(strokeArea(a, *c, from.width));
      else out.push_back(strokeArea(a, b, from.width));
    }
  }
}

// What a screen keeps: the picture's items as last painted.
using Shadow = std::array<std::vector<PictureItem>, kLayers>;

inline Shadow shadowOf(const Picture& p) {
  Shadow s;
  for (std::size_t l = 0; l < kLayers; ++l) {
    s[l] = p.layer(static_cast<Layer>(l));
    for (PictureItem& it : s[l]) it.pieces.clear();
  }
  return s;
}

// The places where two pictures may differ when painted: items matched by
// id in paint order; an item out of that order, new, gone or painted
// otherwise counts where it paints, old and new; a path by its segments.
inline std::vector<Area> differences(const Shadow& before, const Picture& now) {
  std::vector<Area> out;
  for (std::size_t l = 0; l < kLayers; ++l) {
    const std::vector<PictureItem>& o = before[l];
    const std::vector<PictureItem>& n = now.layer(static_cast<Layer>(l));
    std::unordered_map<std::uint32_t, std::size_t> at;
    for (std::size_t j = 0; j < o.size(); ++j) at[o[j].id] = j;
    std::vector<bool> matched(o.size(), false);
    std::size_t next = 0;
    for (const PictureItem& it : n) {
      const auto f = at.find(it.id);
      if (f == at.end() || f->second < next) {
        paintedAreas(it, out);
        continue;
      }
      const PictureItem& was = o[f->second];
      matched[f->second] = true;
      next = f->second + 1;
      if (was.kind == PictureItem::Kind::Path && it.kind == PictureItem::Kind::Path) {
        pathChanges(was, it, out);
      } else if (!samePainting(was, it)) {
        paintedAreas(was, out);
        paintedAreas(it, out);
      }
    }
    for (std::size_t j = 0; j < o.size(); ++j)
      if (!matched[j]) paintedAreas(o[j], out);
  }
  return out;
}

class ProgramCheck;

// A recording board that tells the check what the program gives it.
class CheckingBoard : public RecordingBoard {
 public:
  ProgramCheck* check = nullptr;
  void setMarkerTop(Object o, double t) override;
  void setGuide(Guide g, double x1, double x2, double y1, double y2) override;
  void setText(TextBox t, std::string_view s) override;
  void moveText(TextBox t, int left, int topPx) override;
  void panelChanged(Picture& p) override;
};

class ProgramCheck {
 public:
  ProgramCheck(Program& program, CheckingBoard& board) : program_(program), board_(board), model_(program.problem()) {
    board_.check = this;
    shadow_ = shadowOf(program_.panel().picture());
  }
  ~ProgramCheck() { board_.check = nullptr; }
  ProgramCheck(const ProgramCheck&) = delete;
  ProgramCheck& operator=(const ProgramCheck&) = delete;

  // ---- what went wrong ---------------------------------------------------
  long failures() const { return failures_; }
  const std::vector<std::string>& messages() const { return messages_; }
  // The acts that led to the first failure, oldest first.
  std::string trail() const {
    std::string s;
    for (const std::string& a : trail_) s += (s.empty() ? "" : ", ") + a;
    return s;
  }
  const Model& model() const { return model_; }
  long steppedBack() const { return steppedBack_; }
  long comparedForward() const { return comparedForward_; }
  long crossingsChecked() const { return crossingsChecked_; }
  long looks() const { return looks_; }

  // ---- the acts ------------------------------------------------------------
  void startUp() {
    act("start-up");
    checksSeen_ = board_.checked;
    program_.startUp();
    after(true);
  }
  void click(Button b) {
    act(std::string("click ") + std::string(layout::button(b).name), true);
    const layout::ButtonRow& row = layout::button(b);
    if (!program_.ended() && row.isScenario()) runs_.push_back(row.scenario());
    if (b == Button::end && !program_.ended()) endAfter_ = true;
    program_.click(b);
    after(true);
  }
  void wake() {
    act("wake at " + std::to_string(board_.now));
    const bool held = program_.paused();
    const Look was = look();
    program_.wake();
    if (held && !(look() == was)) fail("a wake while paused changed what is shown");
    after(true);
  }
  void stop() {
    act("Esc", true);
    program_.stop();
    if (!program_.ended() && (program_.depth() != 0 || board_.next || program_.paused()))
      fail("Esc left runs, 次 or the pause");
    after(true);
  }
  void togglePause() {
    act("P");
    const bool was = program_.paused();
    const Wait before = program_.wait();
    program_.togglePause();
    if (program_.ended()) return after(true);
    if (!was) {
      if (program_.paused() != (program_.depth() > 0)) fail("P held nothing, or held no run");
      held_ = Held{before, board_.now, true, true};
    } else {
      if (program_.paused()) fail("P again did not go on");
      // Untouched while held, a wait goes on where it stood: a deadline
      // moved on by the time held, 次 still awaited.
      if (held_.clean && held_.wait.kind == Wait::Kind::Tick && static_cast<std::int32_t>(held_.wait.at - held_.at) > 0) {
        const Wait want{Wait::Kind::Tick, held_.wait.at + (board_.now - held_.at)};
        if (!(program_.wait() == want))
          fail("the pause did not keep what was left of the deadline (" + std::to_string(held_.wait.at - held_.at) + " ms)");
      }
      if (held_.clean && held_.wait.kind == Wait::Kind::Next && program_.wait().kind != Wait::Kind::Next)
        fail("a step wait held by P did not wait for 次 again");
    }
    after(true);
  }
  bool stepBack() {
    act("PageUp", true);
    const bool waiting = program_.wait().kind == Wait::Kind::Next && !program_.ended();
    const bool expected = waiting && moments_.size() >= 2 && moments_.back().minute == program_.minute();
    restoring_ = true;
    const Look was = look();
    const bool done = program_.stepBack();
    restoring_ = false;
    if (done) {
      ++steppedBack_;
      toggled_ = false;
      if (moments_.size() >= 2 && moments_.back().minute != program_.minute()) {
        future_.push_back(std::move(moments_.back()));
        moments_.pop_back();
        compare(moments_.back(), "a step back");
      } else {
        fail("a step back to a minute not waited on since the picture was made");
        forgetMoments();
      }
    } else {
      if (expected) fail("PageUp did nothing while a manual run waited on 次 after minute " +
                         std::to_string(moments_[moments_.size() - 2].minute));
      if (!(look() == was)) fail("a refused step back changed what is shown");
    }
    markDirty();
    after(true);
    return done;
  }
  void setView(const PanelView& v) {
    act("view" + std::string(v.colour ? " colour" : "") + (v.answers ? " answers" : "") + (v.fineGrid ? " fine" : ""));
    const Look was = look();
    const std::size_t marks = program_.panel().marks().size();
    const PanelView before = program_.panel().view();
    program_.setView(v);
    if (!(program_.panel().view() == (program_.ended() ? before : v))) fail("the view is not the one set");
    Look now = look();
    now.strokes = was.strokes;
    now.prints = was.prints;
    if (!(now == was) || program_.panel().marks().size() != marks)
      fail("a view changed more than the panel's picture:\n now " + now.describe() + ", " +
           std::to_string(program_.panel().marks().size()) + " marks\n was " + was.describe() + ", " + std::to_string(marks) + " marks");
    markDirty();
    after(false);
  }
  void setProblem(const Problem& p) {
    act("setProblem", true);
    const bool takes = !program_.ended() && checkProblem(p).empty();
    const Problem was = program_.problem();
    if (takes) {
      model_ = Model(p);
      for (auto& l : lines_) l.clear();
    }
    program_.setProblem(p);
    if (!takes) {
      if (!(program_.problem() == was)) fail("a problem refused was set");
      return after(true);
    }
    runs_.clear();
    if (!(program_.problem() == p)) fail("the problem is not the one set");
    if (program_.depth() != 0 || board_.next || program_.paused()) fail("a new problem left runs, 次 or the pause");
    if (board_.text(TextBox::Clock).text != "0") fail("a new problem's clock shows '" + board_.text(TextBox::Clock).text + "'");
    for (int i = 0; i < 3; ++i)
      if (!Model::near(board_.markerTop(objectOf(i)), model_.top(model_.standing(i))))
        fail("a new problem's marker " + std::to_string(i) + " is not where it stands at start");
    markDirty();
    after(true);
  }
  // The board's boxes or speed text changed: no call into the program.
  void settled(const std::string& what) {
    act(what);
    if (board_.checked != checksSeen_) toggled_ = true;
    checksSeen_ = board_.checked;
    after(false);
  }

  // The clock moved on to the deadline (or short of it, or past it) and the
  // timer fired, as a front end's would.
  void timePasses(int how, std::uint32_t late) {
    const Wait w = program_.wait();
    if (w.kind != Wait::Kind::Tick) return wake();
    const std::uint32_t ahead = w.at - board_.now;
    const bool due = static_cast<std::int32_t>(ahead) <= 0;
    if (how == 0 && !due && ahead > 1) board_.now += 1 + late % (ahead - 1);
    else if (!due) board_.now = w.at + (how == 1 ? late : 0);
    const bool reached = static_cast<std::int32_t>(board_.now - w.at) >= 0;
    const Look was = look();
    wake();
    if (!reached && !(look() == was && program_.wait() == w)) fail("a wake before the deadline changed something");
  }

  // As the front end's event loop would: to each deadline, 次 when it is
  // enabled, for at most `steps` waits.
  void pump(int steps) {
    for (int i = 0; i < steps && failures_ == 0 && !program_.ended(); ++i) {
      const Wait w = program_.wait();
      if (w.kind == Wait::Kind::Tick) {
        timePasses(2, 0);
      } else if (w.kind == Wait::Kind::Next && board_.next) {
        click(Button::tugihe);
      } else {
        return;
      }
    }
  }

  // ---- what the board hears ------------------------------------------------
  void markerMoved(Object o, double top) {
    if (restoring_) return;
    const int i = travellerOf(o), m = program_.minute();
    if (!Model::near(top, model_.top(model_.walk(i, m))) && !Model::near(top, model_.top(model_.standing(i))))
      fail("marker " + std::to_string(i) + " at top " + number(top) + " at minute " + std::to_string(m) + ", not where it is");
  }
  void guideSet(Guide g, double x1, double x2, double y1, double y2) {
    if (restoring_ || layout::guide(g).in == layout::Container::Gamen) return;  // the panel's: in its picture
    const layout::GuideRow& row = layout::guide(g);
    if (x1 == row.x1 && x2 == row.x2 && y1 == row.y1 && y2 == row.y2) return;  // parked
    const Object o = row.object;
    const int i = travellerOf(o), m = program_.minute();
    const long double y = model_.y(model_.walk(i, m)) + 49;
    if (!(x1 == layout::marker(o).at.x + 25 && x2 == 408 && Model::near(y1, y) && y1 == y2))
      fail(std::string(row.name) + " set to (" + number(x1) + ", " + number(y1) + ")-(" + number(x2) + ", " + number(y2) +
           ") at minute " + std::to_string(m));
  }
  void textSet(TextBox t, std::string_view s) {
    if (restoring_) return;
    const int m = program_.minute();
    if (t == TextBox::Clock && s != "0" && s != shownNumber(m))
      fail("the clock shows '" + std::string(s) + "' at minute " + std::to_string(m));
    if (t == TextBox::TimeValue && s != shownNumber(m) && s != layout::text(t).text)
      fail("the time value shows '" + std::string(s) + "' at minute " + std::to_string(m));
  }
  void textMoved(TextBox t, int left, int top) {
    if (restoring_ || t == TextBox::Clock) return;
    const layout::TextRow& row = layout::text(t);
    const int m = program_.minute();
    if (t == TextBox::TimeValue) {
      if ((left == 160 && top == 512) || (left == row.at.x && top == row.at.y)) return;
      if (top != 444 || !pixelNear(left, model_.x(m) - 25))
        fail("the time value moved to (" + std::to_string(left) + ", " + std::to_string(top) + ") at minute " + std::to_string(m));
      return;
    }
    const std::string& text = board_.text(t).text;
    if (left == row.at.x && top == row.at.y && text == row.text) return;  // as at start
    if (left == 0)
      for (int i = 0; i < 3; ++i)
        for (const long double d : {model_.walk(i, m), model_.standing(i)})
          if (pixelNear(top, model_.y(d) - 15) && valueText(text, d)) return;
    fail(std::string(row.name) + " shows '" + text + "' at (" + std::to_string(left) + ", " + std::to_string(top) +
         ") at minute " + std::to_string(m) + ": no traveller is there");
  }
  void looked(Picture& p) {
    ++looks_;
    const std::vector<Area> areas = p.takeChanged();
    for (Area box : differences(shadow_, p)) {
      box = {std::max(box.left, 0.0), std::max(box.top, 0.0), std::min(box.right, kPanelW), std::min(box.bottom, kPanelH)};
      if (box.empty() || covered(box, areas)) continue;
      fail("a change at (" + number(box.left) + ", " + number(box.top) + ")-(" + number(box.right) + ", " + number(box.bottom) +
           ") lies outside the " + std::to_string(areas.size()) + " areas the picture says changed");
      break;
    }
    guidesOnPanel(p, !restoring_);
    shadow_ = shadowOf(p);
  }

  // ---- the checks after every act --------------------------------------------
  void after(bool called) {
    if (failures_ > 0) return;
    const Program& pr = program_;
    if (ended_) {
      if (!(look() == endedLook_) || !(pr.wait() == Wait{})) fail("something changed after 終了");
      return;
    }
    if (pr.ended()) {
      if (!endAfter_) fail("the program ended without 終了");
      ended_ = true;
      endedLook_ = look();
      return;
    }
    const Picture& picture = pr.panel().picture();
    if (picture.hasChanges()) fail("the picture changed without telling the board");
    // The runs, from the top only.
    if (runs_.size() > pr.depth()) runs_.resize(pr.depth());
    if (runs_.size() != pr.depth()) fail("more runs going than were started");
    const Wait w = pr.wait();
    if ((w.kind == Wait::Kind::Idle) != (pr.depth() == 0)) fail("waits " + std::to_string(int(w.kind)) + " with " + std::to_string(pr.depth()) + " runs");
    if (pr.paused() && pr.depth() == 0) fail("paused with no run going");
    if (pr.paused() != (w.kind == Wait::Kind::Paused)) fail("the pause and the wait disagree");
    if (board_.next != pr.nextEnabled()) fail("次 on the board is not as the program says");
    if (board_.next && (runs_.empty() || !plan::isManual(runs_.back()))) fail("次 enabled with no manual run on top");
    if (w.kind == Wait::Kind::Next && (runs_.empty() || !plan::isManual(runs_.back()))) fail("an automatic run waits for 次");
    if (called && w.kind == Wait::Kind::Tick && static_cast<std::int32_t>(w.at - board_.now) < 0)
      fail("a deadline " + std::to_string(board_.now - w.at) + " ms in the past after a call");
    if (w.kind == Wait::Kind::Tick && w.at - board_.now > 0x7FFFFFFFu) fail("a deadline beyond any pause");

    // A new picture (初期画面, a run, another problem), a run that ended or
    // Esc: no minute before can be stepped back to.
    const std::size_t depth = pr.depth();
    if (picture.clears() != clears_ || depth < depth_) forgetMoments();
    clears_ = picture.clears();
    depth_ = depth;

    marksOnTheirLines();
    onThePanel();
    answersOnTheLines();
    if (w.kind == Wait::Kind::Next) waitedOn();
  }

 private:
  struct Moment {
    int minute = 0;
    Look look;
    std::array<Line, 7> guides{};
    Shadow picture;
    PanelView view;
    std::array<bool, 5> checks{};
    bool steady = true;  // no box ticked or unticked since the wait before
    std::size_t marks = 0;
  };
  struct Held {
    Wait wait;
    std::uint32_t at = 0;
    bool set = false, clean = true;
  };

  static int travellerOf(Object o) { return o == Object::WalkerA ? 0 : o == Object::WalkerB ? 1 : 2; }
  static Object objectOf(int i) { return i == 0 ? Object::WalkerA : i == 1 ? Object::WalkerB : Object::Bus; }
  // How the window writes a whole number: " 25", "-3".
  static std::string shownNumber(long long n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }
  static std::string number(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
  }
  static bool pixelNear(int px, long double v) {
    return px == static_cast<int>(std::floor(v + 0.5L + 1e-6L)) || px == static_cast<int>(std::floor(v + 0.5L - 1e-6L));
  }
  // " 2500" or "-300" for metres rounded half up (a place far off the road
  // stops at a thousand million).
  static bool valueText(const std::string& text, long double d) {
    for (const long double e : {1e-6L, -1e-6L}) {
      const long double r = std::clamp(std::floor(d + 0.5L + e), -1e9L, 1e9L);
      if (text == shownNumber(static_cast<long long>(r))) return true;
    }
    return false;
  }

  // `runs`: the act may change what the runs wait for (a click, a step back,
  // Esc, another problem), which a pause then does not simply hold.
  void act(std::string what, bool runs = false) {
    if (runs) held_.clean = false;
    trail_.push_back(std::move(what));
    if (trail_.size() > 40 && failures_ == 0) trail_.pop_front();
  }
  void fail(const std::string& what) {
    ++failures_;
    if (messages_.size() < 20)
      messages_.push_back(what + " (minute " + std::to_string(program_.minute()) + ", depth " + std::to_string(program_.depth()) +
                          ", after " + (trail_.empty() ? std::string("nothing") : trail_.back()) + ")");
  }
  // The panel as its picture holds it: a board hears of a change only when
  // it changes something on the panel, and a guide line or a piece of line
  // moved, added or taken away wholly above it (a walk carried back) changes
  // nothing there.
  Look look() const {
    Look l = lookAt(program_, board_);
    const Picture& p = program_.panel().picture();
    for (const PictureItem& g : p.layer(Layer::Guides))
      l.guide[static_cast<std::size_t>(g.guide)] = {g.points[0].x, g.points[0].y, g.points[1].x, g.points[1].y};
    l.strokes = l.prints = 0;
    for (std::size_t k = 0; k < kLayers; ++k)
      if (static_cast<Layer>(k) != Layer::Guides)
        for (const PictureItem& it : p.layer(static_cast<Layer>(k))) {
          l.strokes += it.pieces.size() + (it.kind == PictureItem::Kind::Stroke && it.pieces.empty());
          l.prints += it.kind == PictureItem::Kind::Text;
        }
    l.clears = p.clears();
    return l;
  }
  void markDirty() { answersAt_ = ~std::size_t{0}; }

  // The panel's guide lines in the picture, each where its traveller is at
  // the minute shown, or parked.
  void guidesOnPanel(const Picture& p, bool check) {
    const int m = program_.minute();
    for (const Guide g : {Guide::Line3_1, Guide::Line4_1, Guide::Line5_1, Guide::Line6}) {
      const PictureItem& it = p.guide(g);
      const layout::GuideRow& row = layout::guide(g);
      const Point a = it.points[0], b = it.points[1];
      const std::size_t k = static_cast<std::size_t>(g);
      if (guideSeen_[k] == std::array<double, 4>{a.x, a.y, b.x, b.y}) continue;
      guideSeen_[k] = {a.x, a.y, b.x, b.y};
      if (!check) continue;  // put back as it was: compared with the minute kept
      // Wholly off the panel (a walk carried back above it) a line is seen
      // nowhere, and the board hears of it only once it comes back.
      if (!it.bounds.meets(Picture::panelArea())) continue;
      if (a.x == row.x1 && b.x == row.x2 && a.y == row.y1 && b.y == row.y2) continue;
      bool ok = false;
      if (g == Guide::Line6) {
        ok = a.x == b.x && Model::near(a.x, model_.x(m)) && b.y == 440;
        if (ok && a.y != 440) {
          ok = false;
          for (int i = 0; i < 3 && !ok; ++i)
            ok = Model::near(a.y, model_.y(model_.walk(i, m))) || Model::near(a.y, model_.y(model_.standing(i)));
        }
      } else {
        const long double y = model_.y(model_.walk(travellerOf(row.object), m));
        ok = a.x == 0 && Model::near(b.x, model_.x(m)) && a.y == b.y && Model::near(a.y, y);
      }
      if (!ok)
        fail(std::string(row.name) + " at (" + number(a.x) + ", " + number(a.y) + ")-(" + number(b.x) + ", " + number(b.y) +
             ") at minute " + std::to_string(m));
    }
  }

  // Each traveller's graph piece between its places at the minutes it joins.
  void marksOnTheirLines() {
    const std::vector<PanelMark>& marks = program_.panel().marks();
    if (marks.size() < marksSeen_ || program_.panel().picture().clears() != marksClears_) {
      marksSeen_ = 0;
      offPanel_ = false;
      drawn_ = {};
      marksClears_ = program_.panel().picture().clears();
    }
    const int span = static_cast<int>(model_.problem().minutes.floor());
    for (; marksSeen_ < marks.size(); ++marksSeen_) {
      const PanelMark& mk = marks[marksSeen_];
      if (mk.who < 0) {
        for (const Point q : {mk.from, mk.to})
          if (!inside(q)) fail("a grid mark at (" + number(q.x) + ", " + number(q.y) + ") off the panel");
        continue;
      }
      const int i = mk.who;
      if (i > 2 || mk.fromMinute < 0 || mk.toMinute < 0 || mk.fromMinute > span || mk.toMinute > span || mk.colour || mk.width != 5) {
        fail("a graph piece of traveller " + std::to_string(i) + " from minute " + std::to_string(mk.fromMinute) + " to " +
             std::to_string(mk.toMinute));
        continue;
      }
      for (const auto& [q, m] : {std::pair{mk.from, mk.fromMinute}, std::pair{mk.to, mk.toMinute}}) {
        if (!Model::near(q.x, model_.x(m)) || !Model::near(q.y, model_.y(model_.walk(i, m))))
          fail("traveller " + std::to_string(i) + "'s piece reaches (" + number(q.x) + ", " + number(q.y) + ") for minute " +
               std::to_string(m) + ", off its line");
        if (!inside(q)) offPanel_ = true;
      }
      addDrawn(i, std::min(mk.fromMinute, mk.toMinute), std::max(mk.fromMinute, mk.toMinute));
    }
  }
  void addDrawn(int i, int a, int b) {
    std::vector<std::pair<int, int>>& s = drawn_[static_cast<std::size_t>(i)];
    s.push_back({a, b});
    std::sort(s.begin(), s.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& iv : s) {
      if (!merged.empty() && iv.first <= merged.back().second) merged.back().second = std::max(merged.back().second, iv.second);
      else merged.push_back(iv);
    }
    s.swap(merged);
  }
  // The drawn stretch of traveller i that holds [a, b], if any.
  const std::pair<int, int>* drawnOver(int i, Rational a, Rational b) const {
    for (const auto& iv : drawn_[static_cast<std::size_t>(i)])
      if (Rational(iv.first) <= a && b <= Rational(iv.second)) return &iv;
    return nullptr;
  }

  static bool inside(Point q) { return q.x >= 0 && q.x <= kPanelW && q.y >= 0 && q.y <= kPanelH; }

  // Every item of the picture on the panel: the guide lines may stand
  // parked below it, and where a walk carried back leaves the panel, the
  // lines, answers and guide lines that follow it may too.
  void onThePanel() {
    const Picture& p = program_.panel().picture();
    for (std::size_t l = 0; l < kLayers; ++l) {
      const auto layer = static_cast<Layer>(l);
      const bool mayLeave = offPanel_ && (layer == Layer::Lines || layer == Layer::Overlays || layer == Layer::Guides);
      for (const PictureItem& it : p.layer(layer)) {
        if (it.kind == PictureItem::Kind::Guide) {
          const layout::GuideRow& row = layout::guide(static_cast<Guide>(it.guide));
          if (it.points[0] == Point{row.x1, row.y1} && it.points[1] == Point{row.x2, row.y2}) continue;
        }
        // Guide lines follow their travellers wherever a walk goes: checked as they are set.
        if (mayLeave || it.kind == PictureItem::Kind::Guide) continue;
        bool ok = true;
        for (const Point q : it.points) ok = ok && inside(q);
        if (it.kind == PictureItem::Kind::Text) {
          ok = ok && inside(it.at) && it.at.y + it.pixels <= kPanelH;
          for (const TextRun& r : it.runs) ok = ok && r.left >= 0 && r.right <= kPanelW + 1e-9;
        }
        if (!ok) {
          fail("an item reaches off the panel: " + describe(it) + " bounds (" + number(it.bounds.left) + ", " + number(it.bounds.top) + ")-(" + number(it.bounds.right) + ", " + number(it.bounds.bottom) + ")");
          return;
        }
      }
    }
  }

  // Each crossing shown on both lines, exactly, within the minutes drawn; and
  // where two drawn lines change sides between whole minutes, a crossing shown there.
  void answersOnTheLines() {
    const Panel& panel = program_.panel();
    const std::size_t key = panel.marks().size() * 1000003u + static_cast<std::size_t>(panel.picture().clears());
    if (key == answersAt_) return;
    answersAt_ = key;
    const answers::Shown shown = panel.shownAnswers();
    for (const answers::Crossing& c : shown.crossings) {
      ++crossingsChecked_;
      const std::string text = answers::crossingText(c);
      if (c.first < 0 || c.second > 2 || c.first >= c.second || c.untilMinute < c.minute) {
        fail("a crossing " + text + " of travellers " + std::to_string(c.first) + " and " + std::to_string(c.second));
        return;
      }
      if (!drawnOver(c.first, c.minute, c.untilMinute) || !drawnOver(c.second, c.minute, c.untilMinute)) {
        fail("a crossing " + text + " shown where a line is not drawn");
        return;
      }
      if (c.approximate) continue;
      for (const int i : {c.first, c.second})
        for (const auto& [t, d] : {std::pair{c.minute, c.metres}, std::pair{c.untilMinute, c.untilMetres}})
          if (model_.onLine(i, t, d) == std::optional<bool>(false)) {
            fail("a crossing " + text + " off traveller " + std::to_string(i) + "'s line");
            return;
          }
    }
    for (const answers::Equation& e : shown.equations) {
      if (!(e.from < e.to) || !drawnOver(e.traveller, e.from, e.to)) {
        fail("an equation " + answers::equationText(e) + " shown where its line is not drawn");
        return;
      }
      for (const Rational t : {e.from, e.to}) {
        const Exact d = Exact(e.slope) * t + e.intercept;
        const std::optional<Rational> r = d.rational();
        if (r && model_.onLine(e.traveller, t, *r) == std::optional<bool>(false)) {
          fail("an equation " + answers::equationText(e) + " off its line at x = " + fractionText(t));
          return;
        }
      }
    }
    // None missing: a change of sides between two whole minutes drawn on
    // both lines, or a meeting at one, has a crossing shown there.
    for (int a = 0; a < 3; ++a)
      for (int b = a + 1; b < 3; ++b)
        for (const auto& u : drawn_[static_cast<std::size_t>(a)])
          for (const auto& v : drawn_[static_cast<std::size_t>(b)]) {
            const int lo = std::max(u.first, v.first), hi = std::min(u.second, v.second);
            int side = 0;  // which side b's line was on at the minute before; 0 unknown or level
            for (int m = lo; m <= hi; ++m) {
              const std::optional<Rational> da = lineAt(a, m), db = lineAt(b, m);
              if (!da || !db) {
                side = 0;
                continue;
              }
              const int s = *da < *db ? -1 : *da > *db ? 1 : 0;
              const bool meets = s == 0 || (side != 0 && side != s && m > lo);
              if (meets && !shownBetween(shown, a, b, s == 0 ? m : m - 1, m)) {
                fail("travellers " + std::to_string(a) + " and " + std::to_string(b) + " meet by minute " + std::to_string(m) +
                     " with no crossing shown");
                return;
              }
              side = s;
            }
          }
  }
  // The line's metres at whole minutes, worked out once for the problem.
  const std::optional<Rational>& lineAt(int i, int m) {
    auto& cache = lines_[static_cast<std::size_t>(i)];
    if (cache.empty()) {
      const int span = static_cast<int>(model_.problem().minutes.floor());
      for (int k = 0; k <= span; ++k) cache.push_back(model_.lineAt(i, k));
    }
    return cache[static_cast<std::size_t>(std::clamp(m, 0, static_cast<int>(cache.size()) - 1))];
  }
  static bool shownBetween(const answers::Shown& s, int a, int b, int from, int to) {
    for (const answers::Crossing& c : s.crossings)
      if (c.first == a && c.second == b && c.minute <= Rational(to) && c.untilMinute >= Rational(from)) return true;
    return false;
  }

  // A step wait: the minute is kept, to be compared with what a step back
  // (or 次 after one) shows of it.
  void waitedOn() {
    const int m = program_.minute();
    if (!moments_.empty() && moments_.back().minute == m) return;
    Moment now = moment();
    if (!future_.empty()) {
      if (future_.back().minute == m) {
        compare(future_.back(), "次 after a step back");
        ++comparedForward_;
      }
      future_.clear();
    }
    toggled_ = false;
    moments_.push_back(std::move(now));
    if (moments_.size() > 2000) moments_.erase(moments_.begin(), moments_.begin() + 1000);
  }
  Moment moment() const {
    Moment mo;
    mo.minute = program_.minute();
    mo.look = look();
    for (int g = 0; g < 7; ++g) {
      const auto gd = static_cast<Guide>(g);
      if (layout::guide(gd).in == layout::Container::Gamen) {
        const PictureItem& it = program_.panel().picture().guide(gd);
        mo.guides[static_cast<std::size_t>(g)] = {it.points[0].x, it.points[0].y, it.points[1].x, it.points[1].y};
      } else {
        mo.guides[static_cast<std::size_t>(g)] = board_.line(gd);
      }
    }
    mo.picture = shadowOf(program_.panel().picture());
    mo.view = program_.panel().view();
    mo.checks = board_.checked;
    mo.steady = !toggled_;
    mo.marks = program_.panel().marks().size();
    return mo;
  }
  void compare(const Moment& want, const char* how) {
    const Moment now = moment();
    // After 次 the boxes ticked decide what the minute shows: compared only
    // when they are as they were when the minute was first drawn, and only
    // when they stayed so while it was
    // drawn, first and again: a box ticked mid-minute shows in the minute's
    // later steps only.
    if (std::string(how) != "a step back" && (now.checks != want.checks || !now.steady || !want.steady)) return;
    Look a = now.look, b = want.look;
    a.clears = b.clears = 0;
    a.depth = b.depth;
    if (!(now.view == want.view)) {  // the views' own items aside
      a.strokes = b.strokes;
      a.prints = b.prints;
    }
    if (!(a == b)) fail(std::string(how) + " shows minute " + std::to_string(want.minute) + " otherwise:\n now " + a.describe() +
                        "\n was " + b.describe());
    if (now.guides != want.guides) fail(std::string(how) + ": the panel's guide lines differ at minute " + std::to_string(want.minute));
    if (now.marks != want.marks) fail(std::string(how) + ": " + std::to_string(now.marks) + " marks, " + std::to_string(want.marks) + " before");
    if (now.view == want.view)
      for (std::size_t l = 0; l < kLayers; ++l) {
        const auto& x = now.picture[l];
        const auto& y = want.picture[l];
        bool same = x.size() == y.size();
        for (std::size_t k = 0; same && k < x.size(); ++k) same = samePainting(x[k], y[k]);
        if (!same) {
          fail(std::string(how) + ": layer " + std::to_string(l) + " of the picture differs at minute " + std::to_string(want.minute) +
               " (" + std::to_string(x.size()) + " items, " + std::to_string(y.size()) + " before)");
          break;
        }
      }
  }
  void forgetMoments() {
    moments_.clear();
    future_.clear();
  }

  Program& program_;
  CheckingBoard& board_;
  Model model_;
  Shadow shadow_;
  std::vector<Scenario> runs_;
  std::vector<Moment> moments_, future_;
  std::array<std::array<double, 4>, 7> guideSeen_{};
  std::array<std::vector<std::pair<int, int>>, 3> drawn_;
  std::array<std::vector<std::optional<Rational>>, 3> lines_;
  std::deque<std::string> trail_;
  std::vector<std::string> messages_;
  Held held_;
  Look endedLook_;
  std::array<bool, 5> checksSeen_{};
  std::size_t marksSeen_ = 0, answersAt_ = ~std::size_t{0};
  std::size_t depth_ = 0;
  int clears_ = -1, marksClears_ = -1;
  long failures_ = 0, steppedBack_ = 0, comparedForward_ = 0, crossingsChecked_ = 0, looks_ = 0;
  bool toggled_ = false;  // a check box changed since the last minute kept
  bool restoring_ = false, offPanel_ = false, ended_ = false, endAfter_ = false;
};

inline void CheckingBoard::setMarkerTop(Object o, double t) {
  RecordingBoard::setMarkerTop(o, t);
  if (check) check->markerMoved(o, t);
}
inline void CheckingBoard::setGuide(Guide g, double x1, double x2, double y1, double y2) {
  RecordingBoard::setGuide(g, x1, x2, y1, y2);
  if (check) check->guideSet(g, x1, x2, y1, y2);
}
inline void CheckingBoard::setText(TextBox t, std::string_view s) {
  RecordingBoard::setText(t, s);
  if (check) check->textSet(t, s);
}
inline void CheckingBoard::moveText(TextBox t, int left, int topPx) {
  RecordingBoard::moveText(t, left, topPx);
  if (check) check->textMoved(t, left, topPx);
}
inline void CheckingBoard::panelChanged(Picture& p) {
  // The check takes the areas, as a screen would; the record after it finds none.
  if (check) check->looked(p);
  RecordingBoard::panelChanged(p);
}

}  // namespace ichi::test
