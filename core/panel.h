#pragma once
// The graph panel's picture as the core keeps it: every line and text drawn
// since the last clear, as marks, with the teacher's views laid over them
// when they are on (a colour for each traveller with a key, the finer grid,
// the answers). Every mark goes on to the board as it is made; a change of
// view or a step back draws the board's panel again from the marks. Exports
// render the marks shown, so a saved graph is the graph on the screen.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/answers.h"
#include "core/board.h"
#include "core/plans.h"

namespace ichi {

struct PanelMark {
  enum class Kind : std::uint8_t { Line, Text };
  Kind kind = Kind::Line;
  Point from{}, to{};          // a line's ends; a text's place is `from`
  std::optional<Rgb> colour;   // a line's; none: the panel's foreground
  int width = 2;               // a line's, in pixels
  double points = 9;           // a text's size
  std::string text;
  std::int8_t who = -1;        // a traveller's graph line: 0, 1 or 2
  std::int32_t fromMinute = 0, toMinute = 0;  // and the minutes it joins
  friend bool operator==(const PanelMark&, const PanelMark&) = default;
};

// The teacher's views of the panel, all off at start.
struct PanelView {
  bool colour = false;    // each traveller's line in its own colour, with a key
  bool answers = false;   // crossings marked, equations written
  bool fineGrid = false;  // lighter lines every 5 minutes and 500 m
  friend bool operator==(const PanelView&, const PanelView&) = default;
};

// A traveller's line when coloured: blue, vermillion and a dashed black,
// from a palette made for colour-blind readers, all dark enough to stand on
// the yellow paper and on a washed-out projector.
struct LineStyle {
  Rgb colour;
  bool dashed;
};
LineStyle travellerStyle(int traveller);
inline constexpr Rgb kFineGridColour = 0x9CCF9C;  // the grid's green, washed out
inline constexpr Rgb kAnswerColour = 0x000000;
inline constexpr Rgb kPaperColour = 0xFFFFC0;  // under the answers' labels

// Where a minute and a distance of the window's own problem lie on the panel.
Point graphPoint(Rational minute, Rational metres);

class Panel {
 public:
  explicit Panel(Board& board);

  // As the board's own panel calls, kept as marks.
  void clear();
  void setWidth(int px);
  void line(Point from, Point to, std::optional<Rgb> colour);
  // A traveller's graph line (0, 1 or 2), from its point at one minute to
  // its point at another: the answers show what lies between the minutes.
  void travellerLine(int who, int fromMinute, Point from, int toMinute, Point to);
  void setTextPos(Point at);
  void setFontSize(double points);
  void print(std::string_view text);

  // The marks drawn since the last clear, the views aside.
  const std::vector<PanelMark>& marks() const { return marks_; }
  // Exactly what the board's panel was given since its last clear, the
  // views included: what an export renders.
  const std::vector<PanelMark>& shown() const { return shown_; }

  // Back to the first n marks; the board's panel is drawn again.
  void truncate(std::size_t n);

  const PanelView& view() const { return view_; }
  void setView(const PanelView& v);  // the board's panel is drawn again when it changes
  // The answers follow the lines: called when lines were added.
  void linesAdded();

  // The travellers' names for the key.
  void setNames(const std::array<std::string, 3>& names) { names_ = names; }

  // The problem's answers, worked out once when it is set, and where its
  // graph lies on the panel.
  void setAnswers(answers::Answers all, const plan::Scale& scale);
  // Each traveller's minutes drawn since the last clear, and what the
  // answers view shows: the answers cut to them.
  const std::array<answers::Minutes, 3>& drawn() const { return drawn_; }
  answers::Shown shownAnswers() const { return answers::cut(answers_, drawn_); }

  // The grid with no line drawn, for a blank graph to predict on: the marks
  // of the last clear's grid (the first marks before any traveller's line),
  // with the finer grid when it is on.
  std::vector<PanelMark> blank() const;

 private:
  void redraw();
  void send(const PanelMark& m);            // one mark to the board, as it stands
  void sendStyled(const PanelMark& m);      // a mark with the views' style
  void sendFineGrid();
  void sendOverlays();                      // the key and the answers
  void restoreState();
  unsigned drawnBits() const;  // the travellers with a line, one bit each

  Board& board_;
  std::vector<PanelMark> marks_;
  std::vector<PanelMark> shown_;
  PanelView view_;
  std::array<std::string, 3> names_;
  answers::Answers answers_;
  plan::Scale scale_;
  std::array<answers::Minutes, 3> drawn_;
  // The drawing state the marks are made with, and what the board has.
  int width_ = 2;
  Point pos_{0, 0};
  double points_ = 9;
  int boardWidth_ = -1;
  Point boardPos_{-1e9, -1e9};
  double boardPoints_ = -1;
  // A dashed line's pattern goes on across the minutes' pieces.
  std::array<double, 3> dashPhase_{};
  std::array<std::optional<Point>, 3> dashEnd_;
  unsigned keyed_ = 0;  // the travellers the key shown names
};

}  // namespace ichi
