#include "core/keys.h"

#include <array>

#include "core/program.h"
#include "core/utf8.h"

namespace ichi::keys {
namespace {

using I = menu::Item;

// In the order the help lists the keys that no menu item names.
constexpr Row kWindow[] = {
    // A presenter remote's "next slide"; once per press, never by key repeat.
    {.key = "PageDown", .mods = kNone, .does = Does::Next, .anyMods = true, .helpName = "次 / PageDown",
     .helpText = "手動のとき、1 分進めます（プレゼンター用リモコンの「次へ」でも進みます）。"},
    // And its "previous slide".
    {.key = "PageUp", .mods = kNone, .does = Does::Item, .item = I::Back, .anyMods = true},
    {.key = "Escape", .mods = kNone, .does = Does::Stop, .anyMods = true, .once = false, .helpName = "Esc",
     .helpText = "動いているものをすべて止めます。画面はそのまま残ります。"},
    {.key = "F1", .mods = kNone, .does = Does::Item, .item = I::Help, .anyMods = true, .once = false, .helpName = "F1",
     .helpText = "この使い方を開きます。"},
    {.key = "P", .mods = kNone, .does = Does::Item, .item = I::Pause},
    {.key = "Y", .mods = kNone, .does = Does::Item, .item = I::Predict},
    {.key = "C", .mods = kCtrl, .does = Does::Item, .item = I::Copy, .selectionFirst = true},
    {.key = "S", .mods = kCtrl, .does = Does::Item, .item = I::Save},
    {.key = "S", .mods = kCtrl | kShift, .does = Does::SaveSvg, .item = I::Save, .screen = Screen::Page},
    {.key = "P", .mods = kCtrl, .does = Does::Item, .item = I::Print},
    {.key = "O", .mods = kCtrl, .does = Does::Item, .item = I::OpenProblem},
    {.key = "F10", .mods = kShift, .does = Does::OpenMenu, .once = false},
    {.key = "ContextMenu", .mods = kNone, .does = Does::OpenMenu, .anyMods = true, .once = false},
};

using K = predict::Key;

// Drawing a prediction: the arrows move its cursor (with Shift, the longer
// steps), Enter sets a point or ends the line, Backspace takes the last
// point off. A held arrow goes on moving. Escape stays the window's.
constexpr Row kDrawing[] = {
    {.key = "ArrowLeft", .mods = kNone, .does = Does::Draw, .once = false, .shiftToo = true, .draw = K::Left},
    {.key = "ArrowRight", .mods = kNone, .does = Does::Draw, .once = false, .shiftToo = true, .draw = K::Right},
    {.key = "ArrowUp", .mods = kNone, .does = Does::Draw, .once = false, .shiftToo = true, .draw = K::Up},
    {.key = "ArrowDown", .mods = kNone, .does = Does::Draw, .once = false, .shiftToo = true, .draw = K::Down},
    {.key = "Enter", .mods = kNone, .does = Does::Draw, .once = false, .shiftToo = true, .draw = K::Enter},
    {.key = "Backspace", .mods = kNone, .does = Does::Draw, .once = false, .shiftToo = true, .draw = K::Backspace},
};

// The tables in force. Drawing takes its keys only where the keyboard is
// on the window: a box the teacher types into keeps its arrows, Enter and
// Backspace (Shift+arrows select its text), and the menu, the help and a
// dialog theirs.
struct Layers {
  std::array<std::span<const Row>, 2> tables;
  std::size_t count = 0;
  std::span<const std::span<const Row>> in() const { return {tables.data(), count}; }
};
Layers layers(const Program& p, Focus f) {
  Layers out;
  if (p.predictions().drawing() && f == Focus::Window) out.tables[out.count++] = kDrawing;
  out.tables[out.count++] = kWindow;
  return out;
}

// One character, as a key that types gives it.
bool typesOne(std::string_view key) {
  std::size_t i = 0;
  return !key.empty() && utf8::decode(key, i) >= 0x20 && i == key.size();
}

// Keys a box edits its text with.
bool edits(std::string_view key) {
  for (std::string_view k : {"Backspace", "Delete", "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End", "Enter"})
    if (key == k) return true;
  return false;
}

bool onScreen(const Row& r, Screen s) { return r.screen == Screen::Both || s == Screen::Both || r.screen == s; }

bool canAct(const Action& a, const Program& p) {
  switch (a.does) {
    case Does::Next: return p.nextEnabled();
    case Does::Item:
    case Does::SaveSvg: return menu::enabled(a.item, p);
    case Does::Draw: return p.predictions().drawing();
    case Does::Stop:
    case Does::OpenMenu: return true;
  }
  return false;
}

}  // namespace

std::span<const Row> rows() { return kWindow; }

Answer answerIn(std::span<const std::span<const Row>> tables, const Press& k, Focus f, const Program& p, Screen screen) {
  if (p.ended() || f == Focus::Dialog) return {};
  // A letter is the letter, whatever case it comes in; a key that types a
  // character types it with Shift too.
  std::string key(k.key);
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 'a' + 'A');
  const bool typing = typesOne(key) && !(k.mods & (kCtrl | kAlt));
  const std::uint8_t mods = typing ? static_cast<std::uint8_t>(k.mods & ~kShift) : k.mods;
  const bool inBox = f == Focus::TextBox || f == Focus::Selection;
  if (inBox && (typing || (edits(key) && mods == kNone))) return {};
  const Row* row = nullptr;
  for (std::span<const Row> table : tables) {
    for (const Row& r : table)
      if (r.key == key && (r.anyMods || r.mods == mods || (r.shiftToo && (mods & ~kShift) == r.mods)) && onScreen(r, screen)) {
        row = &r;
        break;
      }
    if (row) break;
  }
  if (!row) return {};
  const Action a{row->does, row->item, row->draw, row->does == Does::Draw && (mods & kShift) != 0};
  // The help and the menu answer their own keys; F1 is the program's everywhere but a dialog.
  if (f == Focus::Help && !(a.does == Does::Item && a.item == menu::Item::Help)) return {};
  if (f == Focus::Menu && (a.does == Does::Stop || a.does == Does::OpenMenu)) return {};
  if (f == Focus::Selection && row->selectionFirst) return {};
  Answer out;
  out.taken = true;
  if ((k.repeat && row->once) || !canAct(a, p)) return out;
  out.act = a;
  out.closeMenu = f == Focus::Menu;
  return out;
}

Answer answer(const Press& k, Focus f, const Program& p, Screen screen) {
  const Layers tables = layers(p, f);
  return answerIn(tables.in(), k, f, p, screen);
}

std::string shown(const Row& r) {
  std::string s;
  if (r.mods & kCtrl) s += "Ctrl+";
  if (r.mods & kAlt) s += "Alt+";
  if (r.mods & kShift) s += "Shift+";
  s += r.key == "Escape" ? "Esc" : r.key;
  return s;
}

std::string shown(menu::Item id) {
  for (const Row& r : kWindow)
    if (r.does == Does::Item && r.item == id && r.screen == Screen::Both) return shown(r);
  return "";
}

std::string shownSaveSvg() {
  for (const Row& r : kWindow)
    if (r.does == Does::SaveSvg) return shown(r);
  return "";
}

}  // namespace ichi::keys
