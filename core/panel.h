#pragma once
// The graph panel as the program draws it: every line and text drawn since
// the last clear, as marks, with the teacher's views laid over them when
// they are on (a colour for each traveller with a key, the finer grid, the
// answers), and the panel's four guide lines. From these it keeps the
// panel's picture (core/picture.h), the display list both screens and
// every export paint: a new mark changes only its own area, a change of
// view or a step back only the items that differ.

#include <algorithm>
#include <array>
#include <map>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/answers.h"
#include "core/board.h"
#include "core/picture.h"
#include "core/prediction.h"
#include "core/predictioncompare.h"
#include "core/problem.h"
#include "core/scale.h"
#include "core/textruns.h"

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
  bool compare = false;   // the pupils' prediction against the lines drawn
  friend bool operator==(const PanelView&, const PanelView&) = default;
};

// The pupils' predictions on the panel (core/prediction.h), over the grid and
// under the travellers' lines: the lines drawn on this screen with the
// keyboard's cursor, and the class's lines laid over the graph, thin and light.
struct PanelPredictions {
  std::vector<predict::Line> lines;
  std::optional<predict::Spot> cursor;
  std::vector<std::vector<Point>> classLines;  // panel pixels
  friend bool operator==(const PanelPredictions&, const PanelPredictions&) = default;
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

// Where an answer's label would stand on the panel.
struct LabelBox {
  double x0, y0, x1, y1;
};

class Panel {
 public:
  // Drawing the graph of `problem` (the key names its travellers).
  Panel(Board& board, const Problem& problem);
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // The drawing, kept as marks.
  void clear();
  void setWidth(int px);
  int width() const { return width_; }
  void line(Point from, Point to, std::optional<Rgb> colour);
  // A traveller's graph line (0, 1 or 2), from its point at one minute to
  // its point at another: the answers show what lies between the minutes.
  void travellerLine(int who, int fromMinute, Point from, int toMinute, Point to);
  void setTextPos(Point at);
  void setFontSize(double points);
  void print(std::string_view text);
  // Line3(1), Line4(1), Line5(1) or Line6: X1, X2, Y1, Y2 as the board's.
  void setGuide(Guide g, double x1, double x2, double y1, double y2);

  // The picture both screens paint, and its changes.
  const Picture& picture() const { return picture_; }
  Picture& picture() { return picture_; }

  // The marks drawn since the last clear, the views aside.
  const std::vector<PanelMark>& marks() const { return marks_; }

  // Back to the first n marks.
  void truncate(std::size_t n);

  const PanelView& view() const { return view_; }
  void setView(const PanelView& v);
  // The answers follow the lines: called when lines were added.
  void linesAdded();

  // The scale the finer grid and the answers are placed by.
  void setScale(const Scale& s) { scale_ = s; }
  const Scale& scale() const { return scale_; }

  // The problem's answers, worked out once when it is set, and where its
  // graph lies on the panel.
  void setAnswers(answers::Answers all, const Scale& scale);
  // The problem the key names and the predictions are compared on (its
  // travellers' and ends' names, its timetables).
  void setProblem(const Problem& p);

  // The predictions: only the items that differ change.
  void setPredictions(PanelPredictions p);
  const PanelPredictions& predictions() const { return predictions_; }
  // With the compare view on, the prediction against the lines drawn as
  // they are now (the rows marked on the graph by rowMark), else nothing.
  const predict::Comparison& comparison() const { return comparison_; }
  // Each traveller's minutes drawn since the last clear, and what the
  // answers view shows: the answers cut to them.
  const std::array<answers::Minutes, 3>& drawn() const { return drawn_; }
  answers::Shown shownAnswers() const { return answers::cut(answers_, drawn_); }

  // The grid with no line drawn, for a blank graph to predict on: the marks
  // of the last clear's grid (the first marks before any traveller's line),
  // with the finer grid when it is on. In the picture: its first three
  // layers, the predictions with the grids.
  std::vector<PanelMark> blank() const;

 private:
  unsigned drawnBits() const;  // the travellers with a line, one bit each
  void drawnAgain();           // drawn_ from the marks
  void notify();
  TextSetter& setter();
  // The pieces a mark is drawn as, with the views' style: a dashed line's
  // pattern goes on across the minutes' pieces.
  std::vector<PanelMark> styled(const PanelMark& m);
  void resetStyle();
  std::vector<PanelMark> overlays();  // the key, the answers and the comparison
  void compareMarks(std::vector<PanelMark>& out);
  std::vector<PictureItem> predictionItems() const;
  void refresh();  // the overlays made again, and plotted
  // An answer's label: its text, the places it may take, in order, and
  // where it stands over other labels when none is free.
  struct Placing {
    std::string text;
    std::vector<LabelBox> places;
    LabelBox resort{};
    std::array<Point, 2> mark{};  // a crossing's: where it is, or the stretch run together
    bool used = false;            // by the labels shown now
  };
  Placing& placingOf(std::int64_t kind, std::int64_t who, std::array<Rational, 4> parts, bool& made);
  const Placing& placing(const answers::Crossing& c);
  const Placing& placing(const answers::Equation& e);
  struct Taken {
    std::vector<LabelBox> boxes;
    std::array<std::vector<std::size_t>, 16 * 16> cells;  // 33 px square each
    // f on each cell the box covers, until it says to stop; whether it went through.
    template <class F>
    bool each(const LabelBox& b, F&& f) {
      const auto cell = [](double v) { return std::clamp(static_cast<int>(v / 33), 0, 15); };
      for (int y = cell(b.y0); y <= cell(b.y1); ++y)
        for (int x = cell(b.x0); x <= cell(b.x1); ++x)
          if (!f(cells[static_cast<std::size_t>(y * 16 + x)])) return false;
      return true;
    }
    void add(const LabelBox& b);
    bool free(const LabelBox& b);
  };
  void toPicture(Layer l, const PanelMark& m);
  PictureItem itemOf(Layer l, const PanelMark& m);
  void restyleLines();                                 // the travellers' layer afresh
  void refreshOverlays(const std::vector<PanelMark>& o);
  std::vector<PictureItem> fineItems();

  Board& board_;
  std::vector<PanelMark> marks_;
  PanelView view_;
  std::array<std::string, 3> names_;
  answers::Answers answers_;
  Scale scale_;
  std::array<answers::Minutes, 3> drawn_;
  Picture picture_;
  TextSetter setter_;
  bool asked_ = false;     // the board asked for its metrics
  bool measures_ = false;  // and it measures its face
  // The drawing state the marks are made with.
  int width_ = 2;
  Point pos_{0, 0};
  double points_ = 9;
  // A dashed line's pattern goes on across the minutes' pieces.
  std::array<double, 3> dashPhase_{};
  std::array<std::optional<Point>, 3> dashEnd_;
  // How far the travellers' layer was drawn before each of their marks, and
  // the dashes' state then: a step back cuts the layer back to it.
  struct LinesAt {
    std::size_t mark, drawn;
    std::array<double, 3> dashPhase;
    std::array<std::optional<Point>, 3> dashEnd;
  };
  std::vector<LinesAt> linesAt_;
  void drawLine(std::size_t mark);
  unsigned keyed_ = 0;  // the travellers the key shown names
  std::map<std::array<std::int64_t, 12>, Placing> placings_;  // by the answer
  Problem problem_;
  PanelPredictions predictions_;
  predict::Comparison comparison_;
};

}  // namespace ichi
