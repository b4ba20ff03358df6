#pragma once
// The graph's scale for a problem, one transform used both ways: minutes
// and metres to panel pixels and back, the road map's marker tops on the
// same scale, the grid's round steps, the finer grid halfway between the
// grid's own lines, the edges at the road and the span, and the snap a
// press on the graph takes. Everything that places something by minutes or
// metres goes through it.
//
// The panel: minute 0 at x = 70, the span at x = 470; the station (0 m) at
// y = 440, the park (the road) at y = 40. The road map: a marker's top is
// 64 at the park and 464 at the station; its graph point lies 24 px above.

#include <cstdint>
#include <vector>

#include "core/board.h"
#include "core/problem.h"
#include "core/rational.h"

namespace ichi {

// A traveller's place at a minute, as the window shows it.
struct Position {
  double top;  // marker top on the road map
  double y;    // graph y on the panel
  int d;       // metres from the station, rounded to whole metres
};

// The smallest round step (1, 2 or 5 times a power of ten) that cuts extent
// into at most maxIntervals.
std::int64_t roundStep(Rational extent, int maxIntervals);

class Scale {
 public:
  static constexpr int kLeft = 70, kRight = 470, kBottom = 440, kTop = 40;  // the graph on the panel
  static constexpr int kMarkerPark = 64, kMarkerStation = 464;            // marker tops on the road map

  explicit Scale(const Problem& p) : Scale(p.road, p.minutes) {}
  Scale(Rational road, Rational span);

  Rational road() const { return road_; }
  Rational span() const { return span_; }

  // Exact, as fractions of a pixel (for minutes and metres whose fractions
  // fit: a timetable's, a run's).
  Rational xExact(Rational minute) const;
  Rational yExact(Rational metres) const;
  // As drawn: the fractions above, to the nearest double, for any minute
  // and distance (a crossing of two fine timetables too).
  double x(Rational minute) const;
  double y(Rational metres) const;
  Point at(Rational minute, Rational metres) const { return {x(minute), y(metres)}; }
  double top(Rational metres) const;  // a marker's top on the road map

  // Back from the panel. A point this scale gives at a whole minute or a
  // whole metre comes back exactly; any other is taken to a thousandth of a
  // pixel first (the built-in problem's points are whole or half pixels).
  Rational minuteAt(double x) const;
  Rational metresAt(double y) const;

  // A press on the graph: the nearest whole minute, and the nearest
  // multiple of metreSnap(), both kept inside the graph.
  Rational snapMinute(double x) const;
  Rational snapMetres(double y) const;
  // The round distance nearest above one pixel's worth: 10 m on 4000 m.
  std::int64_t metreSnap() const { return metreSnap_; }

  // The grid: a line every minuteStep() minutes at k = 0 .. columns() and
  // every metreStep() metres at k = 0 .. rows(); at most 8 columns and 5
  // rows (10 minutes and 1000 m for 80 and 4000).
  std::int64_t minuteStep() const { return minuteStep_; }
  std::int64_t metreStep() const { return metreStep_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // A span or road that is not a whole number of steps has a line and a
  // number of its own at its edge.
  bool spanEdge() const { return span_ > Rational(minuteStep_ * columns_); }
  bool roadEdge() const { return road_ > Rational(metreStep_ * rows_); }

  // The finer grid: halfway between the grid's own lines, inside the graph.
  std::vector<Rational> fineMinutes() const;
  std::vector<Rational> fineMetres() const;

 private:
  Rational road_, span_;
  std::int64_t minuteStep_, metreStep_, metreSnap_;
  int columns_, rows_;
};

}  // namespace ichi
