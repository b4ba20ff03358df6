// The key table as a front end meets it: a key named as the screens name
// it, with its modifiers and where the keyboard is, and what pressing it
// then does to the program. Drawing a prediction is a mode of the table:
// while it is on and the keyboard is on the window, the arrows move the
// prediction's cursor; a box, the menu and the help keep their keys, keys
// with modifiers drawing does not use go on to the window's rows, and with
// drawing off every key does what it did before.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>

#include "core/keys.h"
#include "harness.h"
#include "problems.h"

namespace ichi::predict {
void PrintTo(const Spot& s, std::ostream* os) {
  *os << "(" << s.minute.num() << "/" << s.minute.den() << " 分, " << s.metres.num() << "/" << s.metres.den() << " m)";
}
}  // namespace ichi::predict

namespace {

using namespace ichi;
using keys::Focus;
using predict::Spot;

// A screen: a key pressed goes to the table, and what it says is done, as
// Form1::perform and the page's onKey do it.
struct Screen {
  test::Harness h;
  bool stopped = false;
  std::optional<menu::Item> item;  // the last menu item a key asked for

  keys::Answer press(std::string key, std::uint8_t mods = keys::kNone, Focus f = Focus::Window, bool repeat = false) {
    const keys::Answer a = keys::answer({key, mods, repeat}, f, h.program, keys::Screen::Both);
    if (!a.act) return a;
    switch (a.act->does) {
      case keys::Does::Draw: h.program.predictionKey(a.act->draw, a.act->longer); break;
      case keys::Does::Stop: stopped = true; break;
      case keys::Does::Item:
        item = a.act->item;
        if (a.act->item == menu::Item::Predict) h.program.toggleDrawing();
        break;
      default: break;
    }
    return a;
  }
  std::optional<Spot> cursor() const { return h.program.predictions().cursor(); }
  bool drawing() const { return h.program.predictions().drawing(); }
};

TEST(Keys, DrawingMovesTheCursorWithTheArrows) {
  // On the built-in problem (a minute, 10 m; with Shift to the next line of
  // the finer grid, 5 分 and 500 m) and on 3000 m in an hour (another
  // scale, its snap 10 m too and its finer grid 500 m).
  for (const char* file : {static_cast<const char*>(nullptr), test::kThreeKm}) {
    SCOPED_TRACE(file ? file : "the window's own problem");
    Screen s;
    if (file) s.h.program.setProblem(test::problem(file));
    EXPECT_FALSE(s.press("ArrowRight").taken) << "the window's control has it while drawing is off";
    s.press("y");
    ASSERT_TRUE(s.drawing()) << "Y draws";
    EXPECT_TRUE(s.press("ArrowRight").taken);
    EXPECT_EQ(s.cursor(), (Spot{0, 0})) << "the first arrow shows the cursor";
    s.press("ArrowRight");
    EXPECT_EQ(s.cursor(), (Spot{1, 0}));
    s.press("ArrowUp");
    s.press("ArrowUp", keys::kShift);
    EXPECT_EQ(s.cursor(), (Spot{1, 500})) << "Shift for the longer steps";
    // A held arrow goes on moving: its repeats are drawing's.
    s.press("ArrowRight", keys::kNone, Focus::Window, true);
    EXPECT_EQ(s.cursor(), (Spot{2, 500}));
    // Enter sets a point at the cursor; Backspace takes it off.
    s.press("Enter");
    ASSERT_EQ(s.h.program.predictions().lines().size(), 1u);
    s.press("Backspace");
    EXPECT_TRUE(s.h.program.predictions().lines().empty());
    // Y ends drawing, and the arrows are the window's control's again.
    s.press("Y");
    EXPECT_FALSE(s.drawing());
    EXPECT_FALSE(s.press("ArrowLeft").taken);
    EXPECT_FALSE(s.press("Enter").taken);
    EXPECT_FALSE(s.press("Backspace").taken);
  }
}

TEST(Keys, DrawingLeavesOtherKeysAndPlacesAlone) {
  Screen s;
  s.press("Y");
  ASSERT_TRUE(s.drawing());
  s.press("ArrowRight");
  const std::optional<Spot> at = s.cursor();
  ASSERT_TRUE(at);
  // Keys with a modifier drawing does not use fall through: no row of the
  // window has them, so they are the control's or the browser's.
  for (const std::uint8_t mods : std::initializer_list<std::uint8_t>{keys::kCtrl, keys::kAlt, keys::kCtrl | keys::kShift}) {
    EXPECT_FALSE(s.press("ArrowRight", mods).taken) << int{mods};
    EXPECT_FALSE(s.press("Enter", mods).taken) << int{mods};
  }
  // Where the keyboard is not on the window, its keys are its own: a box
  // the teacher types into (Shift+arrows select its text), the menu, the
  // help, a dialog.
  for (const Focus f : {Focus::TextBox, Focus::Selection, Focus::Menu, Focus::Help, Focus::Dialog})
    for (const std::uint8_t mods : {keys::kNone, keys::kShift})
      for (const char* key : {"ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Enter", "Backspace"})
        EXPECT_FALSE(s.press(key, mods, f).taken) << key << " with " << int{mods} << " at focus " << static_cast<int>(f);
  EXPECT_EQ(s.cursor(), at) << "nothing of that moved the cursor";
  // The window's own keys go on working while drawing: Esc stops, Ctrl+S
  // saves, and in a box Ctrl+S is still the program's.
  s.press("Escape");
  EXPECT_TRUE(s.stopped);
  s.press("s", keys::kCtrl);
  EXPECT_EQ(s.item, menu::Item::Save);
  s.item.reset();
  s.press("S", keys::kCtrl, Focus::TextBox);
  EXPECT_EQ(s.item, menu::Item::Save);
  EXPECT_TRUE(s.drawing());
}

}  // namespace
