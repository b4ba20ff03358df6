#pragma once
// The answers a teacher can show on the graph, worked out exactly from the
// lines as drawn: where two travellers' lines meet, and the equation of each
// straight piece with its range. x is minutes, y metres from the station.

#include <span>
#include <string>
#include <vector>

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
// function of x) have none.
std::vector<Equation> equations(const Line& line);

// "190/3", "−50" (with U+2212, as printed), "0".
std::string numberText(Rational r);
// 「30 分・2500 m」; a stretch: 「10〜20 分・4000 m」, or both ends when the
// metres differ.
std::string crossingText(const Crossing& c);
// 「y = −50x + 4000（0 ≦ x ≦ 80）」; a fraction slope in brackets: (3/2)x.
std::string equationText(const Equation& e);

}  // namespace ichi::answers
