#pragma once
// The problem editor's form as text, for any front end: the title, the road,
// the span, and each traveller's name and points, one "minute, metres" a
// line. The form reads as a problem file does, with the same checks and
// messages; the shortcuts write the points of the usual cases.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/problem.h"
#include "core/problemfile.h"

namespace ichi {

struct ProblemForm {
  std::string title, road, minutes;
  std::array<std::string, 3> names, points;
  // The optional fields; one left blank is not set.
  std::string text, top, bottom, clock;
  friend bool operator==(const ProblemForm&, const ProblemForm&) = default;
};

ProblemForm formOf(const Problem& p);
ProblemOrError readForm(const ProblemForm& f);

// Sets off at `minute` from the park (or the station) at `speed` metres a
// minute and goes to the other end: the two points, as form lines.
std::string walkLines(Rational minute, bool fromPark, Rational speed, Rational road);
// Stops for `minutes` where the last point of `points` leaves the traveller:
// the point to add, as a form line; "" when there is no point to stop at.
std::string stopLine(const std::string& points, Rational minutes);

// The typed problem's graph, small, on the panel's scale: in a size × size
// box (y down), each traveller's line from minute 0 to the span, standing
// before its first point and after its last, and the grid's lines at the
// panel's round steps (x of each minute line, y of each metre line, the
// box's edges left out).
struct Preview {
  std::array<std::vector<std::pair<double, double>>, 3> lines;
  std::vector<double> columns, rows;
};
Preview previewOf(const Problem& p, double size);

}  // namespace ichi
