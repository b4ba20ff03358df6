#pragma once
// The program's rules, for any front end: start-up, the reset and drawGrid,
// 次, quitting, and the run driver.
//
// Runs are resumable, not recursive. A click on a scenario button pushes a
// run on an explicit stack and starts it at once; the top run does one
// minute's steps and then waits: for a tick deadline (the pause that shows
// the minute for the speed box's milliseconds) or for 次 (the step wait of a
// manual run). The front end arms one timer for the deadline and calls
// wake() when it fires; every click goes through click(). When the top run
// ends, the run below goes on with its own wait, as a nested call returning
// would. `minute` and `advance` are shared by all runs, so a reset or a run
// started in the middle of another changes what the interrupted run finds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/history.h"
#include "core/layout.h"
#include "core/panel.h"
#include "core/plans.h"
#include "core/prediction.h"
#include "core/predictionlink.h"
#include "core/problem.h"

namespace ichi {

// What the program waits for now.
struct Wait {
  enum class Kind : std::uint8_t {
    Idle,  // no run: only clicks
    Tick,  // wake() once the tick count reaches `at` (it may be due already)
    Next,  // a click: 次, 初期画面 or another scenario
    Paused,  // held by P: only clicks, and P again
  };
  Kind kind = Kind::Idle;
  std::uint32_t at = 0;
  friend bool operator==(const Wait&, const Wait&) = default;
};

class Program {
 public:
  explicit Program(Board& board);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The window has loaded: the clock shows "0", then the reset.
  void startUp();

  // Another problem: every run stops and the window shows the start-up
  // picture of the new problem. One that checkProblem refuses is ignored.
  void setProblem(const Problem& p);
  const Problem& problem() const { return problem_; }
  const plan::Plans& plans() const { return plans_; }

  // A click on a button. A scenario button starts its run (inside whatever
  // run is going); 次 counts only while it is enabled; 終了 ends the program.
  void click(Button b);

  // The timer of the last wait() fired (or any time: early calls are harmless).
  void wake();

  // Esc: every run stops where it is; the picture stays, 次 is disabled.
  void stop();

  Wait wait() const;
  bool ended() const { return ended_; }  // after 終了: nothing more happens

  std::int16_t minute() const { return minute_; }
  std::int16_t advance() const { return advance_; }
  bool nextEnabled() const { return nextEnabled_; }
  std::size_t depth() const { return runs_.size(); }  // runs going, nested

  // The reset (初期画面), also the first act of every run, and the grid it draws.
  void reset();
  void drawGrid();

  // P: every run holds where it stands, the top one in its pause (what is
  // left of it is kept) or its wait, and no timer is asked for; clicks still
  // do what they do at once, and the runs take it up when P goes on again.
  // Nothing to hold when no run is going. Esc ends every run, held or not.
  void togglePause();
  bool paused() const { return paused_; }

  // PageUp: a manual run on top, waiting on 次, shows again the minute before,
  // all of it (markers, graph line, guide lines, boxes, clock), and 次 goes
  // on from there exactly as before. False (nothing done) at the run's first
  // minute, in an automatic run, or when nothing waits on 次.
  bool stepBack();
  bool canStepBack() const;
  const History& history() const { return history_; }

  // The graph panel as marks and its picture, and the teacher's views of it.
  const Panel& panel() const { return panel_; }
  Panel& panel() { return panel_; }
  // Nothing changes after 終了, the views neither.
  void setView(const PanelView& v) {
    if (!ended_) panel_.setView(v);
  }

  // The pupils' predictions (core/prediction.h), drawn into the panel's
  // picture. Runs, 初期画面, step back and pause leave them alone; they go
  // with clearPredictions() or another problem.
  const predict::Editor& predictions() const { return predictions_; }
  predict::Result toggleDrawing();
  // A press of mouse, finger or pen at panel pixels (x, y).
  predict::Result pressGraph(double x, double y);
  predict::Result predictionKey(predict::Key k, bool shift);
  // 「予想を消す」: the lines drawn here and the class's laid over them.
  predict::Result clearPredictions();
  // Lines read from a link (predict::readPastedLink): they replace the prediction.
  predict::Result loadPredictions(std::vector<predict::Line> lines);
  // 「予想をリンクでコピー」: "#problem=…&predict=…" of the lines drawn, or
  // nothing while no line has two points.
  std::optional<std::string> predictionLink() const;
  // 「みんなの予想」: the class's pasted links read against this problem and
  // their lines laid over the graph (in place of any before), with the
  // table and the messages, for the screen to show.
  const predict::ClassPredictions& readClass(std::string_view pasted);
  const std::optional<predict::ClassPredictions>& classPredictions() const { return class_; }

  // What is shown now, for a printed graph: 「Ａさん 手動　12 分」, the
  // scenario last started (none before the first) and the clock.
  std::string shownCaption() const;
  const Snapshot& shown() const { return shown_; }

  // What one run keeps between its minutes.
  struct Run {
    enum class At : std::uint8_t {
      Bound,     // about to test the minute against its phase's last minute
      Pause,     // showing the minute until pauseStart + pauseMs
      FirstPass, // a pass of events before `advance` is looked at: the step
                 // wait's first, and the one after 次; it never blocks
      Stepping,  // a step wait waiting for `advance`
    };
    Scenario scenario = Scenario::a1;
    At at = At::Bound;
    std::uint8_t phase = 0;
    std::uint32_t pauseStart = 0, pauseMs = 0;
    Point prev[3] = {};  // each object's previous graph point, by Object
    int prevMinute[3] = {};  // and its minute
  };

 private:
  void startRun(Scenario s);
  void drive();  // runs the top run until it waits, popping runs that end
  void doMinute(Run& r, const plan::Phase& p);
  void startPause(Run& r);  // the speed read and the pause it asks for
  void stepOn(Run& r);  // minute + 1, back to the loop's test
  void setNext(bool enabled);
  // What the window shows goes through these, so a step back can put it back.
  void setTop(Object o, double top);
  void setGuide(Guide g, double x1, double x2, double y1, double y2);
  void setText(TextBox t, std::string text);
  void moveText(TextBox t, int left, int top);
  Snapshot snapshot(const Run& r) const;
  void restore(const Snapshot& s);  // the board and the top run as `s` says
  void waitsOnNext(const Run& r);   // a step wait begins: the minute goes into the history
  void forget();                    // no stepping back past here
  std::uint32_t ticks();            // the tick count, held still while paused
  predict::Result predicted(predict::Result r);  // the panel shows the predictions as they are

  Board& board_;
  Problem problem_;
  plan::Plans plans_;
  Panel panel_;
  Snapshot shown_;  // the board as the program set it (prev, minute, phase, marks aside)
  History history_;
  predict::Editor predictions_;
  std::optional<predict::ClassPredictions> class_;
  std::optional<Snapshot> waiting_;  // the top run's step wait, as it began
  std::optional<Scenario> lastScenario_;
  bool paused_ = false;
  std::uint32_t pausedAt_ = 0;
  std::vector<Run> runs_;  // the top run last
  std::int16_t minute_ = 0;
  std::int16_t advance_ = 0;
  bool nextEnabled_ = false;
  bool ended_ = false;
};

}  // namespace ichi
