// Step back (PageUp) and pause (P) on a recording board: a manual run
// stepped back shows each minute before exactly as it was shown, and 次 goes
// on exactly as before; pause holds every run and what is left of its pause,
// clicks still act, Esc still ends everything. Also the menu's table.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/keys.h"
#include "core/menu.h"
#include "harness.h"
#include "problems.h"

namespace {

using namespace ichi;
using namespace ichi::test;

// The panel's picture as the board has it, without the markers moved before.
struct Picture {
  std::vector<std::string> marks;
  friend bool operator==(const Picture&, const Picture&) = default;
};

Picture picture(const RecordingBoard& b) {
  Picture p;
  for (const Stroke& s : b.strokes) {
    std::ostringstream o;
    o << s.from.x << "," << s.from.y << "-" << s.to.x << "," << s.to.y << " #" << s.colour << " " << s.width;
    p.marks.push_back(o.str());
  }
  for (const Print& t : b.prints) {
    std::ostringstream o;
    o << t.at.x << "," << t.at.y << " " << t.points << " " << t.text;
    p.marks.push_back(o.str());
  }
  return p;
}

// What a pupil sees: the look without the count of clears.
std::string seen(const Harness& h) {
  Look l = h.look();
  l.clears = 0;
  return l.describe();
}

struct Moment {
  std::string look;
  Picture picture;
};

// Waits on 次 once the run has drawn its minutes up to the first wait.
void toFirstWait(Harness& h, Button run) {
  h.pressNext = false;
  ASSERT_EQ(h.run(run), Harness::Stop::Stuck);
  ASSERT_EQ(h.program.wait().kind, Wait::Kind::Next);
}

// A manual run with every box ticked, at its first wait, as fast as it goes.
void waitingIn(Harness& h, Button run) {
  h.speed("0");
  h.board.tickAll();
  toFirstWait(h, run);
}

void next(Harness& h) {
  h.click(Button::tugihe);
  h.pump();
}

class StepBack : public testing::TestWithParam<Button> {};

TEST_P(StepBack, ShowsEachMinuteBeforeAndGoesOnAsBefore) {
  Harness h;
  h.speed("0");
  h.board.tickAll();
  toFirstWait(h, GetParam());
  std::vector<Moment> moments;
  // Far enough for the bus to turn at the park and walker B to set off.
  for (int i = 0; i < 32 && h.program.wait().kind == Wait::Kind::Next && h.board.next; ++i) {
    moments.push_back({seen(h), picture(h.board)});
    next(h);
  }
  ASSERT_GE(moments.size(), 30u);
  const Moment last{seen(h), picture(h.board)};
  // Back, one minute at a time, to the first wait.
  for (std::size_t i = moments.size(); i-- > 0;) {
    ASSERT_TRUE(h.program.stepBack()) << i;
    EXPECT_EQ(seen(h), moments[i].look) << i;
    EXPECT_EQ(picture(h.board), moments[i].picture) << i;
    EXPECT_EQ(h.program.wait().kind, Wait::Kind::Next);
  }
  // At the first minute nothing more.
  const std::string first = seen(h);
  EXPECT_FALSE(h.program.stepBack());
  EXPECT_EQ(seen(h), first);
  // And forward again exactly as the first time.
  for (std::size_t i = 1; i < moments.size(); ++i) {
    next(h);
    EXPECT_EQ(seen(h), moments[i].look) << i;
    EXPECT_EQ(picture(h.board), moments[i].picture) << i;
  }
  next(h);
  EXPECT_EQ(seen(h), last.look);
  EXPECT_EQ(picture(h.board), last.picture);
}

INSTANTIATE_TEST_SUITE_P(Manual, StepBack, testing::Values(Button::a2, Button::ab2, Button::b2, Button::bus2, Button::abus2));

TEST(StepBack, BoxesTickedOnTheWayAreShownAsTheyWere) {
  // The aids appear at minute 5 and the graph line goes at minute 8: back
  // at minute 4, none of them is shown; at 7 the line is there.
  Harness h;
  h.speed("0");
  h.board.tick(CheckBox::GraphLine);
  toFirstWait(h, Button::abus2);
  std::vector<Moment> moments;
  for (int m = 1; m <= 10; ++m) {
    moments.push_back({seen(h), picture(h.board)});
    if (m == 4) h.board.tickAll();
    if (m == 7) h.board.tick(CheckBox::GraphLine, false);
    next(h);
  }
  for (std::size_t i = moments.size(); i-- > 0;) {
    ASSERT_TRUE(h.program.stepBack());
    EXPECT_EQ(seen(h), moments[i].look) << i;
    EXPECT_EQ(picture(h.board), moments[i].picture) << i;
  }
}

TEST(StepBack, NotInAnAutomaticRunNorPastAResetNorBelowTheTop) {
  Harness h;
  h.board.tickAll();
  h.speed("100");
  h.click(Button::a1);
  h.board.now += 100;
  h.program.wake();
  h.board.now += 100;
  h.program.wake();
  const std::string automatic = seen(h);
  EXPECT_FALSE(h.program.stepBack());
  EXPECT_EQ(seen(h), automatic);
  h.program.stop();

  Harness r;
  waitingIn(r, Button::a2);
  for (int i = 0; i < 10; ++i) next(r);
  r.click(Button::syoki);  // the run goes on from minute 6 on a fresh grid
  r.pump();
  EXPECT_FALSE(r.program.stepBack());
  next(r);
  EXPECT_TRUE(r.program.stepBack());
  EXPECT_EQ(r.program.minute(), 6);
  EXPECT_FALSE(r.program.stepBack());

  // A run started on top of a manual run has its own minutes; when it has
  // ended, the run below cannot go back under its picture.
  Harness n;
  waitingIn(n, Button::a2);
  for (int i = 0; i < 5; ++i) next(n);
  n.click(Button::b1);  // runs to its end inside the click
  n.pump();
  EXPECT_EQ(n.program.depth(), 1u);
  EXPECT_FALSE(n.program.stepBack());
}

TEST(StepBack, HistoryIsAFewBytesAMinute) {
  Harness h;
  waitingIn(h, Button::abus2);
  while (h.program.minute() < 79) next(h);
  ASSERT_EQ(h.program.history().size(), 78u);
  // Both travellers' markers, guides, boxes and line, every minute.
  EXPECT_LE(h.program.history().bytes(), 8u * 1024u);
}

// ---- pause ---------------------------------------------------------------------

TEST(Pause, HoldsTheRunAndWhatIsLeftOfItsPause) {
  Harness h;
  h.board.tickAll();
  h.speed("100");
  h.board.now = 1000;
  h.click(Button::a1);  // minute 0 shown until 1100
  h.board.now = 1040;
  h.program.togglePause();
  EXPECT_TRUE(h.program.paused());
  EXPECT_EQ(h.program.wait(), (Wait{Wait::Kind::Paused, 0}));
  const std::string held = seen(h);
  h.board.now = 90000;
  h.program.wake();
  EXPECT_EQ(seen(h), held);
  // Going on: the 60 ms that were left.
  h.program.togglePause();
  EXPECT_FALSE(h.program.paused());
  EXPECT_EQ(h.program.wait(), (Wait{Wait::Kind::Tick, 90060}));
  h.board.now = 90059;
  h.program.wake();
  EXPECT_EQ(h.program.minute(), 0);
  h.board.now = 90060;
  h.program.wake();
  EXPECT_EQ(h.program.minute(), 1);
  EXPECT_EQ(h.pump(), Harness::Stop::Idle);
  EXPECT_EQ(h.program.minute(), 81);
}

TEST(Pause, ANewProblemLetsItGo) {
  // Nothing is left to hold, as after Esc: the next run goes at once.
  Harness h;
  h.board.tickAll();
  h.speed("100");
  h.click(Button::a1);
  h.program.togglePause();
  ASSERT_TRUE(h.program.paused());
  h.program.setProblem(problem(kThreeKm));
  EXPECT_FALSE(h.program.paused());
  EXPECT_EQ(h.program.wait(), Wait{});
  h.board.now = 5000;
  h.click(Button::a1);
  EXPECT_EQ(h.program.wait(), (Wait{Wait::Kind::Tick, 5100}));
}

TEST(Pause, ClicksActAtOnceAndTheRunsTakeThemUpAfter) {
  // 次 while held: disabled at once, the next minute after P.
  Harness h;
  waitingIn(h, Button::a2);
  next(h);
  EXPECT_EQ(h.program.minute(), 2);
  h.program.togglePause();
  h.click(Button::tugihe);
  EXPECT_FALSE(h.board.next);
  h.board.now += 5000;
  h.program.wake();
  EXPECT_EQ(h.program.minute(), 2);
  h.program.togglePause();
  EXPECT_EQ(h.program.wait().kind, Wait::Kind::Tick);
  h.pump();
  EXPECT_EQ(h.program.minute(), 3);
  EXPECT_TRUE(h.board.next);

  // 初期画面 while held: the grid and markers at once; after P the run goes
  // on from minute 6.
  h.program.togglePause();
  h.click(Button::syoki);
  EXPECT_EQ(h.board.markerTop(Object::WalkerA), 64);
  EXPECT_EQ(h.program.wait().kind, Wait::Kind::Paused);
  h.program.togglePause();
  h.pump();
  EXPECT_EQ(h.program.minute(), 6);

  // A scenario while held starts at once (its reset), held at its start.
  h.program.togglePause();
  h.click(Button::bus1);
  EXPECT_EQ(h.program.depth(), 2u);
  EXPECT_EQ(h.board.markerTop(Object::Bus), 464);
  EXPECT_EQ(h.board.graph().size(), 0u);
  h.program.togglePause();
  h.pump();
  // The bus ran its 81 minutes; the run below found the minute past its end.
  EXPECT_EQ(h.program.depth(), 0u);
  EXPECT_EQ(h.board.graph().size(), 81u);
}

TEST(Pause, HoldsTheRunsBelowTooAndEscEndsThemAll) {
  Harness h;
  h.speed("100");
  h.board.now = 0;
  h.click(Button::a1);     // minute 0 until 100
  h.board.now = 30;
  h.program.togglePause();
  h.click(Button::b1);     // on top, held at its start
  h.board.now = 100000;
  h.program.togglePause();  // b1 draws its minute 0 now, until 100100
  EXPECT_EQ(h.program.wait(), (Wait{Wait::Kind::Tick, 100100}));
  h.program.togglePause();
  h.program.stop();
  EXPECT_FALSE(h.program.paused());
  EXPECT_EQ(h.program.depth(), 0u);
  EXPECT_EQ(h.program.wait(), Wait{});
  // With no run, P holds nothing.
  h.program.togglePause();
  EXPECT_FALSE(h.program.paused());
}

// Held time stands still for every run, not only the top one: a run that
// finishes at once after P leaves the run below it with what was left of
// its own pause.
TEST(Pause, TheRunsBelowKeepWhatWasLeftOfTheirPause) {
  Harness h;
  h.speed("5000");
  h.board.now = 0;
  h.click(Button::a1);      // minute 0 shown until 5000
  h.board.now = 1000;
  h.program.togglePause();  // 4000 ms of it left
  h.click(Button::b1);      // on top, held at its start
  h.speed("0");             // once going on, b1 runs to its end without a pause
  h.board.now = 100000;
  h.program.togglePause();
  ASSERT_EQ(h.program.depth(), 1u);
  EXPECT_EQ(h.program.wait(), (Wait{Wait::Kind::Tick, 104000}));
  EXPECT_EQ(h.board.text(TextBox::Clock).text, " 63");
  h.board.now = 103999;
  h.program.wake();
  EXPECT_EQ(h.board.text(TextBox::Clock).text, " 63");
  h.board.now = 104000;
  h.program.wake();
  // a1 goes on one past the minute b1 left, and (speed 0) to its end.
  EXPECT_EQ(h.program.depth(), 0u);
  EXPECT_EQ(h.board.text(TextBox::Clock).text, " 80");
}

// 次 pressed while held counts as one press: after P the run takes the step
// without waiting on 次 again, and waits on 次 at the minute after.
struct HeldPress {
  const char* name;
  bool inStepWait;  // pressed while waiting on 次; otherwise in the minute's pause
};

class PressWhileHeld : public testing::TestWithParam<HeldPress> {};

TEST_P(PressWhileHeld, CountsOnceAfterP) {
  Harness h;
  h.pressNext = false;
  h.speed("100");
  h.board.now = 0;
  h.click(Button::a2);
  // Minutes 0 and 1 go by themselves; 次 is enabled from the end of minute 0.
  while (h.program.minute() < 1 || (!GetParam().inStepWait && !h.board.next)) {
    ASSERT_EQ(h.program.wait().kind, Wait::Kind::Tick);
    h.board.now = h.program.wait().at;
    h.program.wake();
  }
  if (GetParam().inStepWait) {
    ASSERT_EQ(h.pump(), Harness::Stop::Stuck);
  } else {
    ASSERT_EQ(h.program.wait().kind, Wait::Kind::Tick);  // minute 1 shown, 次 enabled
  }
  ASSERT_EQ(h.program.minute(), 1);
  h.board.now += 10;
  h.program.togglePause();
  h.click(Button::tugihe);
  EXPECT_FALSE(h.board.next);
  h.board.now += 60000;
  h.program.wake();
  EXPECT_EQ(h.program.minute(), 1);
  h.program.togglePause();
  EXPECT_EQ(h.pump(), Harness::Stop::Stuck);
  EXPECT_EQ(h.program.minute(), 2);
  EXPECT_EQ(h.board.text(TextBox::Clock).text, " 2");
  EXPECT_TRUE(h.board.next);
}

INSTANTIATE_TEST_SUITE_P(Held, PressWhileHeld,
                         testing::Values(HeldPress{"in_the_step_wait", true}, HeldPress{"in_the_pause", false}),
                         [](const testing::TestParamInfo<HeldPress>& i) { return std::string(i.param.name); });

TEST(Pause, StepBackWhileHeld) {
  Harness h;
  waitingIn(h, Button::a2);
  const std::string one = seen(h);
  next(h);
  h.program.togglePause();
  EXPECT_TRUE(h.program.stepBack());
  EXPECT_EQ(seen(h), one);
  EXPECT_TRUE(h.program.paused());
}

// ---- the menu --------------------------------------------------------------------

TEST(Menu, EveryItemOnceAndNoKeyTwice) {
  std::set<menu::Item> ids;
  std::set<std::string> shown;
  for (const menu::Row& r : menu::items()) {
    EXPECT_TRUE(ids.insert(r.id).second) << r.name;
    if (const std::string key = keys::shown(r.id); !key.empty()) {
      EXPECT_TRUE(shown.insert(key).second) << key;
    }
    EXPECT_EQ(&menu::item(r.id), &r);
  }
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(menu::Item::Help) + 1);
  // The keys the window has always had keep their meaning.
  EXPECT_FALSE(shown.count("PageDown"));
  EXPECT_FALSE(shown.count("Esc"));
}

// The pupils' predictions on both screens, Y drawing them; drawing and
// comparing are switches.
TEST(Menu, PredictionItems) {
  for (const menu::Item i : {menu::Item::Predict, menu::Item::ClearPrediction, menu::Item::ComparePrediction,
                             menu::Item::CopyPredictionLink, menu::Item::ClassPredictions})
    EXPECT_FALSE(menu::item(i).pageOnly) << menu::item(i).name;
  EXPECT_EQ(keys::shown(menu::Item::Predict), "Y");
  EXPECT_TRUE(menu::item(menu::Item::Predict).toggles);
  EXPECT_TRUE(menu::item(menu::Item::ComparePrediction).toggles);
}

// The desktop leaves out the page's items: none may carry a group's separator.
TEST(Menu, PageItemsEndNoGroup) {
  for (const menu::Row& r : menu::items()) EXPECT_FALSE(r.pageOnly && r.separatorAfter) << r.name;
  EXPECT_TRUE(menu::item(menu::Item::HandOut).pageOnly);
  EXPECT_TRUE(menu::item(menu::Item::CopyLink).pageOnly);
  EXPECT_FALSE(menu::item(menu::Item::OpenProblem).pageOnly);
}

}  // namespace
