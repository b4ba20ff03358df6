#pragma once
// Every key the program answers to, on both screens, in one table: the key
// (named as a browser's KeyboardEvent.key names it), the modifiers held, and
// what it does. A front end names the key pressed and says where the
// keyboard is (the window, a box, the menu, the help, a dialog); the table
// says whether the key is the program's (no control, dialog or browser then
// sees it) and what to do now. The menu and the help show the same keys.
//
// A mode that takes keys of its own while it is on (drawing a prediction:
// the arrows, Enter, Backspace) has a table of its own rows, put before the
// window's while the mode is on and the keyboard is on the window: its rows
// win, and the window's go on working for the keys it leaves alone. A box
// the teacher types into, the menu, the help and a dialog keep their keys.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/menu.h"
#include "core/prediction.h"

namespace ichi {
class Program;
}

namespace ichi::keys {

// The modifiers, as bits. Ctrl is ⌘ on a Mac.
enum Mod : std::uint8_t { kNone = 0, kCtrl = 1, kShift = 2, kAlt = 4 };

// What a key does.
enum class Does : std::uint8_t {
  Next,      // presses 次, when it can be pressed
  Stop,      // every run stops where it is; the picture stays
  OpenMenu,  // the teacher's menu, by the control that has the focus
  Item,      // the menu's item, when it can act
  SaveSvg,   // the page's second 保存, as SVG (its first saves a PNG)
  Draw,      // drawing a prediction: the key given to the prediction's editor
};

enum class Screen : std::uint8_t { Both, Desktop, Page };

struct Row {
  std::string_view key;  // "PageDown", "Escape", "F1", "F10", "ContextMenu", a letter in upper case
  std::uint8_t mods;     // Mod bits held, exactly
  Does does;
  menu::Item item = menu::Item::Help;  // for Does::Item
  Screen screen = Screen::Both;
  bool anyMods = false;  // whatever else is held too
  bool once = true;      // a held key acts once: its repeats are the program's and do nothing
  bool selectionFirst = false;  // in a box with text selected, the box's (a copy of its text)
  bool shiftToo = false;        // with Shift held too (drawing's longer steps)
  // The help's line for the key, where no menu item names it: the key as
  // the help writes it in bold, and what it does.
  std::string_view helpName = {}, helpText = {};
  predict::Key draw = predict::Key::Enter;  // for Does::Draw
};

// The window's keys.
std::span<const Row> rows();

// Where the keyboard is.
enum class Focus : std::uint8_t {
  Window,     // on a control of the window that holds no text, or on none
  TextBox,    // in a box that holds text: the speed box, a value box
  Selection,  // in such a box, with some of its text selected
  Menu,       // the teacher's menu is open: its own keys move in it and close it
  Help,       // the help is in front: its keys are its own, but F1
  Dialog,     // another of the program's windows or dialogs is in front: all its own
};

struct Press {
  std::string_view key;  // as a browser names it: "p", "P", "PageDown", " ", "ArrowLeft"
  std::uint8_t mods = kNone;
  bool repeat = false;   // a held key's repeat
};

struct Action {
  Does does;
  menu::Item item;  // for Does::Item and Does::SaveSvg
  predict::Key draw = predict::Key::Enter;  // for Does::Draw
  bool longer = false;                      // Does::Draw with Shift: the arrows' longer steps
  friend bool operator==(const Action&, const Action&) = default;
};

struct Answer {
  bool taken = false;         // the program's: nothing else sees the key
  std::optional<Action> act;  // what to do now; none for a repeat or what cannot act now
  bool closeMenu = false;     // the menu closes before the act
};

// A key pressed on `screen`, as the program `p` stands. Nothing is the
// program's once it has ended. A key that types (a character without Ctrl
// or Alt) or edits (Backspace, Delete, the arrows, Home, End, Enter) is a
// box's own while a box has the focus. A letter is the same letter with
// Shift or Caps Lock. A key that cannot act now (PageUp where nothing waits
// on 次, P with no run) is still the program's: it never reaches a control
// (PageUp would move the speed box through its list) nor the browser.
Answer answer(const Press& k, Focus f, const Program& p, Screen screen);

// The same against tables of rows tried in order, the first row that
// matches winning (as a mode's table goes before the window's).
Answer answerIn(std::span<const std::span<const Row>> layers, const Press& k, Focus f, const Program& p, Screen screen);

// A key as the menu and the help write it: "Ctrl+Shift+S", "PageUp", "Esc".
std::string shown(const Row& r);
// A menu item's key on both screens, or "" when it has none; and the page's
// SVG save.
std::string shown(menu::Item id);
std::string shownSaveSvg();

}  // namespace ichi::keys
