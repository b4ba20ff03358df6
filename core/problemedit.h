#pragma once
// The problem editor's form as text, for any front end: the title, the road,
// the span, and each traveller's name and points, one "minute, metres" a
// line. The form is checked as a problem file is, and its messages say the
// same in the form's words: no field's key, the line of a point. The
// shortcuts write the points of the usual cases.

#include <array>
#include <string>
#include <string_view>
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

// The shortcuts as the form's buttons work them, with what is typed beside
// them: traveller i's points with the walk (or the stop) added, or why not.
// A walk that starts where the points already stand adds no second point.
struct Shortcut {
  std::string points;
  std::string error;  // "" when points is set
};
Shortcut addWalk(const ProblemForm& f, std::size_t i, std::string_view setOff, bool fromPark, std::string_view speed);
Shortcut addStop(const ProblemForm& f, std::size_t i, std::string_view minutes);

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
