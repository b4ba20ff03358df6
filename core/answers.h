#pragma once
// The answers a teacher can show on the graph, worked out exactly from the
// timetables, never from pixels: where two travellers' lines meet, and the
// equation of each straight piece with its range. x is minutes, y metres
// from the station. A problem's answers are worked out once, over its whole
// lines (ofRuns); the graph shows them cut to the minutes drawn so far
// (cut), which costs little however long the run or the timetables.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/plans.h"
#include "core/problem.h"
#include "core/rational.h"

namespace ichi::answers {

// A straight piece of a line, x0 <= x1.
struct Piece {
  Rational x0, y0, x1, y1;
  friend bool operator==(const Piece&, const Piece&) = default;
};

// One traveller's drawn line (0: the first, 1: the second, 2: the third),
// its pieces in time order.
struct Line {
  int traveller = 0;
  std::vector<Piece> pieces;
};

// A timetable's pieces between two minutes, one per stretch between its
// points; a traveller standing still before or after them gives a flat piece.
std::vector<Piece> timetablePieces(const std::vector<TimePoint>& points, Rational from, Rational to);

// Where two lines meet. Lines that run together for a while meet over a
// stretch: from (minute, metres) until (untilMinute, untilMetres).
struct Crossing {
  int first = 0, second = 0;  // travellers, first < second
  Rational minute, metres;
  Rational untilMinute, untilMetres;
  // Worked out in long doubles, to a millionth: the exact fractions would
  // not fit (denominators in the hundreds at many points).
  bool approximate = false;
  bool together() const { return untilMinute != minute; }
  friend bool operator==(const Crossing&, const Crossing&) = default;
};

// Every meeting of two different travellers' lines, touching ones included,
// in time order (then by the pair). A point where both lines bend is one
// crossing, not two; a stretch run together is one, however many pieces.
std::vector<Crossing> crossings(std::span<const Line> lines);

// y = slope x + intercept for from <= x <= to.
struct Equation {
  int traveller = 0;
  Rational from, to, slope, intercept;
  friend bool operator==(const Equation&, const Equation&) = default;
};

// One equation for each straight stretch of the line: pieces that continue
// one another on the same slope are one stretch. Upright pieces (no
// function of x) have none, nor pieces whose slope or intercept would not
// fit a Rational.
std::vector<Equation> equations(const Line& line);

// ---- a problem's answers, cut to what is drawn ------------------------------

// Minutes as a union of closed intervals, in time order and apart from one
// another: what of a traveller's line is drawn.
struct Span {
  Rational from, to;
  friend bool operator==(const Span&, const Span&) = default;
};
class Minutes {
 public:
  // Adds [a, b] (or [b, a]); intervals that overlap or touch become one.
  void add(Rational a, Rational b);
  const std::vector<Span>& spans() const { return spans_; }
  bool empty() const { return spans_.empty(); }
  void clear() { spans_.clear(); }

 private:
  std::vector<Span> spans_;
};

// Every answer a problem can show: each traveller's whole line, its
// equations, and the crossings of every pair, in time order.
struct Answers {
  std::array<Line, 3> lines;
  std::array<std::vector<Equation>, 3> equations;
  std::vector<Crossing> crossings;
};
Answers workOut(const std::array<Line, 3>& lines);

// The lines a problem's runs draw, over its whole span: each timetable, and
// before a traveller sets off the line of its first stretch carried back,
// where a reset during its run sends its walk (plan::Plans::position).
// Through every point a run plots, at every whole minute.
Answers ofRuns(const plan::Plans& plans);

// What of the answers lies on the lines drawn, given each traveller's drawn
// minutes: an equation for each drawn part of a straight stretch; a
// crossing where both lines are drawn, a stretch run together cut alike.
struct Shown {
  std::vector<Crossing> crossings;  // in time order
  std::vector<Equation> equations;  // by traveller, then in time order
};
Shown cut(const Answers& all, const std::array<Minutes, 3>& drawn);

// The minutes of each line a run of the scenario draws, left alone with
// グラフ ticked: from where each traveller sets off to its last minute.
std::array<Minutes, 3> drawnBy(const plan::Plans& plans, Scenario s);

// ---- texts ----------------------------------------------------------------

// The point a fraction f of the way along an equation's range: exact when
// its fractions fit, else to a millionth (for placing its label).
std::pair<Rational, Rational> pointOn(const Equation& e, Rational f);

// "190/3", "−50" (with U+2212, as printed), "0".
std::string numberText(Rational r);
// A quantity with its unit: 「30 分」; a fraction with its value to one
// decimal beside it, 「100/7 分（約 14.3 分）」, 「25/2 分（12.5 分）」.
std::string valueText(Rational r, std::string_view unit);
// Minutes from one to another: 「10〜20 分」, or each with its value when a
// fraction: 「25/2 分（12.5 分）〜20 分」.
std::string minutesText(Rational from, Rational to);
// 「30 分・2500 m」, 「100/7 分（約 14.3 分）・4400/3 m（約 1466.7 m）」; a
// stretch: 「10〜20 分・4000 m」, or both ends when the metres differ; an
// approximate one 「約 116.8 分・約 38322.9 m」.
std::string crossingText(const Crossing& c);
// 「y = −50x + 4000（0 ≦ x ≦ 80）」; a fraction slope in brackets: (3/2)x.
std::string equationText(const Equation& e);

}  // namespace ichi::answers
