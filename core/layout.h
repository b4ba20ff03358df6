#pragma once
// The window as data: one row per control and per scene item, with the
// control's own name (`a1`, `tugihe`, `Text3` …) beside a role that says what
// it is for (`walkerAAuto`, `nextButton`, `firstValueBox` …). Both front ends
// build their window from these rows, and the tests walk the same rows.
// Positions and sizes are pixels inside the container; colours are 0xRRGGBB.

#include <cstdint>
#include <span>
#include <string_view>

namespace ichi {

using Rgb = std::uint32_t;

// The three moving objects, in the order of the marker array Shape1(0..2).
enum class Object : std::uint8_t { WalkerB = 0, WalkerA = 1, Bus = 2 };

// The seven guide lines: index 0 of each array lies on the window, index 1
// (and Line6) inside the graph panel.
enum class Guide : std::uint8_t { Line3_0, Line4_0, Line5_0, Line3_1, Line4_1, Line5_1, Line6 };

// The four text boxes, Text1 .. Text4.
enum class TextBox : std::uint8_t { Clock, TimeValue, FirstValue, SecondValue };

// The five check boxes.
enum class CheckBox : std::uint8_t { GraphLine, PositionGuides, PositionValue, TimeGuide, TimeValue };

// The command buttons, in the order of kButtons.
enum class Button : std::uint8_t { a1, ab1, b1, bus1, abus1, a2, ab2, b2, bus2, abus2, tugihe, syoki, end };

// The ten scenario runs: a trailing 1 runs by itself, 2 waits for 次.
enum class Scenario : std::uint8_t { a1, ab1, b1, bus1, abus1, a2, ab2, b2, bus2, abus2 };

namespace layout {

inline constexpr int kClientWidth = 942;
inline constexpr int kClientHeight = 605;
inline constexpr std::string_view kCaption = "３.１次関数 (by Rivelo)";
inline constexpr Rgb kWindowBackground = 0x008000;
// Where the window's client area opens on the screen.
inline constexpr int kOpenX = 33, kOpenY = 89;
// Points of every control whose font is the window default.
inline constexpr double kDefaultPoints = 9;
// The Japanese faces to ask for, best first: the face the layout was measured
// for, then the free ones.
inline constexpr std::string_view kFontFamilies[] = {"ＭＳ Ｐゴシック", "MS PGothic",  "IPAPGothic",
                                                     "IPAexGothic",  "VL PGothic", "TakaoPGothic",
                                                     "Noto Sans CJK JP", "Source Han Sans JP"};

// A colour that is the desktop's own (the quit button's face).
inline constexpr Rgb kSystemColour = 0xFF000000;
// No fill or no border.
inline constexpr Rgb kNone = 0xFFFFFFFF;

struct Font {
  double points = 0;  // 0: the window default
  bool bold = false;
};

enum class Container : std::uint8_t { Window, Frame1, Frame2, Gamen };

struct Rect {
  int x, y, w, h;
};

struct ButtonRow {
  Button id;
  std::string_view name, role;
  Container in;
  Rect at;  // inside the container
  std::string_view caption;
  Rgb background;  // kSystemColour: a standard button
  Font font;
  std::string_view accessibleName;
  bool isScenario() const { return id < Button::tugihe; }
  Scenario scenario() const { return static_cast<Scenario>(id); }
};

struct FrameRow {
  std::string_view name, role;
  Rect at;
  std::string_view caption;
  Rgb background, captionColour;
  Font font;
};

struct CheckRow {
  CheckBox id;
  std::string_view name, role;
  int x, y;  // 17 x 17
  std::string_view accessibleName;  // the aid it switches on, for screen readers
  std::string_view tooltip;
};
inline constexpr int kCheckSize = 17;
inline constexpr Rgb kCheckBackground = 0x008000;

struct TextRow {
  TextBox id;
  std::string_view name, role;
  Container in;  // Window or Gamen
  Rect at;
  std::string_view text;  // initial
  double points;
};

struct ComboRow {
  std::string_view name, role;
  Rect at;
  double points;
  std::string_view initial;
  std::span<const std::string_view> items;
  std::string_view accessibleName, tooltip;
};

struct PanelRow {
  std::string_view name, role;
  Rect at;  // outer, border included
  int border;
  Rgb background, foreground;
};

enum class Shape : std::uint8_t { Rectangle, Oval, Circle };

struct MarkerRow {
  Object object;
  std::string_view name, role;
  Shape shape;
  Rect at;  // the design place; only the top ever moves
  Rgb fill, border;
};

struct GuideRow {
  Guide id;
  std::string_view name, role;
  Object object;  // Line6 belongs to the time: WalkerA is a placeholder
  Container in;   // Window or Gamen
  Rgb colour;
  double x1, x2, y1, y2;  // where the reset parks it
};
inline constexpr double kGuideWidth = 3;

// Static scene items drawn on the window.
struct LabelRow {
  std::string_view name;
  Rect at;
  std::string_view text;
  Rgb colour, background;
  Font font;
  bool centred, autoSize;  // autoSize: the text may run past the box, never clipped
};

struct ShapeRow {
  std::string_view name;
  Shape shape;
  Rect at;
  Rgb fill, border;
  int borderWidth;
};

struct LineRow {
  std::string_view name;
  double x1, y1, x2, y2;
  Rgb colour;
  int width;
  bool dashed;
};

// What each moving object uses, and where its graph line starts.
struct ObjectRow {
  Object object;
  std::string_view name;
  Guide windowGuide, panelGuide;
  TextBox aloneBox;  // its value box in a run of its own
  double startX, startY;  // its previous graph point before the first minute
};

std::span<const ButtonRow> buttons();
std::span<const FrameRow> frames();
std::span<const CheckRow> checks();
std::span<const TextRow> texts();
const ComboRow& combo();
const PanelRow& panel();
std::span<const MarkerRow> markers();  // by Object
std::span<const GuideRow> guides();    // by Guide
std::span<const LabelRow> labels();
std::span<const ShapeRow> shapes();
std::span<const LineRow> lines();
std::span<const ObjectRow> objects();  // by Object
// The items drawn on the window itself, markers and window-side guide lines
// among them, topmost first.
std::span<const std::string_view> stacking();
// Keyboard focus order.
std::span<const std::string_view> focusOrder();

const ButtonRow& button(Button b);
const CheckRow& check(CheckBox c);
const TextRow& text(TextBox t);
const MarkerRow& marker(Object o);
const GuideRow& guide(Guide g);
const ObjectRow& object(Object o);

// Every table above as one JSON document, for front ends that cannot link
// the tables (the browser page builds its DOM from it).
std::string_view json();

}  // namespace layout
}  // namespace ichi
