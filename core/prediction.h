#pragma once
// A pupil's prediction: up to three lines drawn on the graph before a run,
// and the editing rules both front ends drive with presses and keys.
//
// A predicted line is a graph of a function of time: its points lie at whole
// minutes, rising from left to right, and at metres on the scale's snap
// (10 m on the built-in problem) or at the road's end. The rules:
//  - Y turns drawing on and off; presses and keys are the prediction's only
//    while it is on. Turning it off ends the open line.
//  - A press on the graph (or up to kMarginPx outside it, taken to its edge)
//    sets a point, snapped; the first point starts a line, each further one
//    joins it with a straight piece. Presses farther out are not ours.
//  - A press on the open line's last point (within kHitPx) ends the line; so
//    do Enter and a double press (a second press within kDoubleMs and
//    kDoublePx of the press that set a point: a finger's second tap lands a
//    little off). A third press there is ignored, so that a double press
//    never starts another line.
//  - A point left of (or at the minute of) the point before is refused: time
//    does not go back. The note tells the pupil to press further right.
//  - A line needs two points: ending a line of one point is refused. Turning
//    drawing off drops it.
//  - At most kMaxLines lines of kMaxLinePoints points; a press for a fourth
//    line is refused with a note.
//  - Backspace takes the last point off and leaves its line open; a line
//    left with no point goes. 「予想を消す」 clears everything.
//  - The keyboard: the first arrow key (or Enter with no line open) shows a
//    cursor on the snapped points, at the last point set or at 0 分・0 m.
//    Arrows move it a minute or one snap; with Shift, to the next line of
//    the finer grid (half the grid's step: 5 分 and 500 m on the built-in
//    problem). Enter sets a point at the cursor, or ends the line when the
//    cursor is on its last point. A press moves a shown cursor to its point.
// Every operation says whether it was the prediction's, whether the
// prediction changed (repaint and keep it), and what the note says now.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/board.h"
#include "core/layout.h"
#include "core/problem.h"
#include "core/rational.h"
#include "core/scale.h"

namespace ichi::predict {

inline constexpr std::size_t kMaxLines = 3;
inline constexpr std::size_t kMaxLinePoints = 50;
inline constexpr double kMarginPx = 10;   // a press this close outside the graph counts, at its edge
inline constexpr double kHitPx = 4;       // a press this close to the last point is on it
inline constexpr std::uint32_t kDoubleMs = 400;
inline constexpr double kDoublePx = 10;

// How the predictions look on the panel: dashed, in a colour no traveller's
// line has (Okabe–Ito's reddish purple), each point a dot, the keyboard's
// cursor a ring.
inline constexpr Rgb kColour = 0xCC79A7;
inline constexpr int kWidth = 2;
inline constexpr double kDashOn = 6, kDashOff = 4;
inline constexpr double kDotRadius = 3;
inline constexpr double kCursorRadius = 6;
inline constexpr int kCursorWidth = 2;
// The class's predictions over the graph (みんなの予想): thin and light.
inline constexpr Rgb kClassColour = 0xE0AFCA;
inline constexpr int kClassWidth = 1;

// A point of a predicted line.
struct Spot {
  Rational minute, metres;
  friend bool operator==(const Spot&, const Spot&) = default;
};
using Line = std::vector<Spot>;  // minutes rising; two points or more once ended

// The metres a point may have on this scale: a multiple of the snap inside
// the road, or the road's end.
bool onSnap(const Scale& s, Rational metres);
// Where a press at panel (x, y) sets its point: the nearest whole minute and
// the nearest metres onSnap, inside the graph.
Spot snap(const Scale& s, double x, double y);
// Whether a press at (x, y) is on the graph, margin included.
bool onGraph(double x, double y);
// The finer grid's steps, whole: half the grid's step where that is whole
// (and on the snap), else the grid's own (5 分 and 500 m on the built-in problem).
std::int64_t fineMinuteStep(const Scale& s);
std::int64_t fineMetreStep(const Scale& s);

enum class Key : std::uint8_t { Left, Right, Up, Down, Enter, Backspace };

struct Result {
  bool used = false;     // the prediction's: the front end does nothing more with it
  bool changed = false;  // lines, the open line or the cursor changed
  std::string note;      // the note as it reads now; "" while drawing is off
};

class Editor {
 public:
  explicit Editor(const Problem& p);

  // A problem is opened: the predictions go and drawing ends.
  void setProblem(const Problem& p);
  const Scale& scale() const { return scale_; }

  bool drawing() const { return drawing_; }
  Result toggleDrawing();
  // A press of mouse, finger or pen at panel (x, y); `ms` is the tick count
  // (wrapping), for the double press.
  Result press(double x, double y, std::uint32_t ms);
  Result key(Key k, bool shift);
  Result clear();
  // Lines read from a link (predictionlink.h checks them): they replace
  // the prediction, none open.
  Result load(std::vector<Line> lines);

  const std::vector<Line>& lines() const { return lines_; }
  bool lineOpen() const { return open_; }
  std::optional<Spot> cursor() const;  // while shown
  std::string note() const;

 private:
  Result result(bool used, bool changed) const { return {used, changed, note()}; }
  bool add(Spot s);      // a point at s, or the end of the line when s is its last point
  bool endLine();
  Spot stepped(Spot from, Key k, bool shift) const;
  void follow();         // a shown cursor goes to the last point set

  Scale scale_;
  std::vector<Line> lines_;
  bool open_ = false;     // the last line takes more points
  bool drawing_ = false;
  bool cursorShown_ = false;
  Spot cursor_{0, 0};
  const char* hint_ = nullptr;  // why the last operation did nothing, for the note
  struct Press {
    double x, y;
    std::uint32_t ms;
    bool ended;  // it ended its line
  };
  std::optional<Press> last_;  // the last press that changed the prediction
};

// What to draw, in panel pixels through the scale: each line's points with
// the dash pattern's phase at each (carried along the line, so the dashes
// go on round its corners), every point's dot, and the cursor.
struct DashedLine {
  std::vector<Point> points;
  std::vector<double> phases;  // how far into the pattern (kDashOn + kDashOff) each point lies
};
struct Drawing {
  std::vector<DashedLine> lines;  // lines of two points or more
  std::vector<Point> dots;
  std::optional<Point> cursor;
};
Drawing drawing(const Scale& s, std::span<const Line> lines, std::optional<Spot> cursor = std::nullopt);
// A dashed line as its dashes: kDashOn on, kDashOff off, as they show. For
// a pen with round caps `caps` px wide, each dash comes back by half of it
// at both ends, so that its caps end where the dash shows it ending; a dash
// that goes round a corner is two pieces that meet there.
std::vector<std::pair<Point, Point>> dashes(const DashedLine& line, double caps = 0);

}  // namespace ichi::predict
