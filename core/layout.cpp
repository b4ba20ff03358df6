/*
 * Keeps the window's layout as constant tables and serves them in two ways: C++ callers take spans
 * or single rows through the accessors at the end, and json() gives one text built from the same
 * rows. makeJson walks the tables with a single json::Writer, whose calls must come in document
 * order, a key before its value. The tables are constants and the text is built once, so the views
 * handed out stay valid while the program runs. Tables with a single-row lookup follow the order
 * of their enum, and kStacking and kFocus refer to rows of other tables by name.
 */
#include "core/layout.h"

#include <cmath>
#include <string>

#include "core/json.h"
#include "core/pixels.h"

namespace ichi::layout {
namespace {

// kGreen has the same value as kWindowBackground, so a label backed with it shows no box against
// the window. Changing one without the other makes those boxes appear.
constexpr Rgb kGreen = 0x008000, kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr Rgb kAuto = 0xFFFF80, kManual = 0x00FFFF;
using C = Container;
using S = Shape;
using B = Button;

// Rows must follow the Button enum, because button() uses the enum value as the index. Positions
// count from the container: b1 at 8, 72 in Frame1, itself at 8, 112, lands at 16, 184 in the
// window, just under a1 at 16, 144. The accessible names add 自動 or 手動 because both columns show
// the same captions.
constexpr ButtonRow kButtons[] = {
    {B::a1, "a1", "walkerAAuto", C::Window, {16, 144, 65, 33}, "Ａさん", kAuto, {12, true}, "Ａさん 自動"},
    {B::ab1, "ab1", "walkersABAuto", C::Window, {16, 264, 81, 41}, "Ａさん・Ｂさん", kAuto, {9.75, false}, "Ａさん・Ｂさん 自動"},
    {B::b1, "b1", "walkerBAuto", C::Frame1, {8, 72, 65, 33}, "Ｂさん", kAuto, {12, true}, "Ｂさん 自動"},
    {B::bus1, "bus1", "busAuto", C::Frame1, {8, 112, 65, 33}, "バ　ス", kAuto, {12, true}, "バス 自動"},
    {B::abus1, "abus1", "walkerAAndBusAuto", C::Frame1, {8, 200, 81, 41}, "Ａさん・バス", kAuto, {9.75, false}, "Ａさん・バス 自動"},
    {B::a2, "a2", "walkerAManual", C::Window, {120, 144, 65, 33}, "Ａさん", kManual, {12, true}, "Ａさん 手動"},
    {B::ab2, "ab2", "walkersABManual", C::Window, {120, 264, 81, 41}, "Ａさん・Ｂさん", kManual, {}, "Ａさん・Ｂさん 手動"},
    {B::b2, "b2", "walkerBManual", C::Frame2, {8, 72, 65, 33}, "Ｂさん", kManual, {12, true}, "Ｂさん 手動"},
    {B::bus2, "bus2", "busManual", C::Frame2, {8, 112, 65, 33}, "バ　ス", kManual, {12, true}, "バス 手動"},
    {B::abus2, "abus2", "walkerAAndBusManual", C::Frame2, {8, 200, 81, 41}, "Ａさん・バス", kManual, {}, "Ａさん・バス 手動"},
    {B::tugihe, "tugihe", "nextButton", C::Window, {144, 360, 57, 33}, "次", 0xFFC080, {}, "次"},
    {B::syoki, "syoki", "resetButton", C::Window, {64, 64, 81, 33}, "初期画面", 0x80FF80, {}, "初期画面"},
    {B::end, "end", "quitButton", C::Window, {832, 568, 105, 33}, "終了", kSystemColour, {}, "終了"},
};

// The names here must equal the texts containerName() returns, since a button's "in" entry in the
// JSON refers to its frame that way.
constexpr FrameRow kFrames[] = {
    {"Frame1", "autoFrame", {8, 112, 97, 249}, "自動", 0xC0C000, 0x0000C0, {15.75, true}},
    {"Frame2", "manualFrame", {112, 112, 97, 289}, "手動", 0x00C0C0, 0xC00000, {15.75, true}},
};

// A row has no visible caption: the words beside a box are rows of kLabels, so moving a box means
// moving its label too. For example, iti at y 488 belongs with Label7 at y 488.
constexpr CheckRow kChecks[] = {
    {CheckBox::GraphLine, "sen", "graphLineBox", 96, 424, "グラフ", "グラフ：道のりの線を描きます"},
    {CheckBox::PositionGuides, "iti", "positionGuidesBox", 96, 488, "位置", "位置：人やバスからグラフの点への補助線を表示します"},
    {CheckBox::PositionValue, "atai2", "positionValueBox", 160, 488, "位置の値", "位置の値：駅からの道のり（m）を表示します"},
    {CheckBox::TimeGuide, "jikan", "timeGuideBox", 96, 528, "時間", "時間：時間の補助線（縦の線）を表示します"},
    {CheckBox::TimeValue, "atai", "timeValueBox", 160, 528, "時間の値", "時間の値：出発してからの時間（分）を表示します"},
};

// The three boxes in Gamen start at y 512, past the 509 pixels of height inside the panel's
// border.
constexpr TextRow kTexts[] = {
    {TextBox::Clock, "Text1", "clockBox", C::Window, {784, 8, 73, 33}, "0", 18},
    {TextBox::TimeValue, "Text2", "timeValueText", C::Gamen, {160, 512, 41, 28}, "80", 20.25},
    {TextBox::FirstValue, "Text3", "firstValueText", C::Gamen, {208, 512, 65, 28}, "4000", 18},
    {TextBox::SecondValue, "Text4", "secondValueText", C::Gamen, {280, 512, 65, 28}, "4000", 18},
};

// A separate array because ComboRow holds only a span: the strings need storage that outlives the
// row. The initial "100" is one of these items.
constexpr std::string_view kSpeeds[] = {"10", "50", "100", "150", "200", "250"};
constexpr ComboRow kCombo{"Combo1", "speedBox", {496, 573, 49, 21}, 9.75, "100", kSpeeds, "表示速度",
                          "表示速度：１分を何ミリ秒で表示するか。数が大きいほどゆっくり進みます"};

// The border takes 2 pixels on each side, so the 529 by 513 outer size leaves 525 by 509 inside.
constexpr PanelRow kPanel{"gamen", "graphPanel", {408, 48, 529, 513}, 2, 0xFFFFC0, kBlack};

// Only the top moves, so x must keep each marker in its own lane between the dashed lines at 277
// and 336: walker A covers 224 to 274, walker B 280 to 330, the bus 352 to 377.
constexpr MarkerRow kMarkers[] = {
    {Object::WalkerB, "Shape1(0)", "walkerBMarker", S::Circle, {280, 64, 50, 50}, 0xFFFF00, 0x404000},
    {Object::WalkerA, "Shape1(1)", "walkerAMarker", S::Circle, {224, 64, 50, 50}, 0x00FFFF, 0x000040},
    {Object::Bus, "Shape1(2)", "busMarker", S::Rectangle, {352, 464, 25, 50}, 0xFF8000, 0x804040},
};

// The four numbers are x1, x2, y1, y2, unlike kLines with x1, y1, x2, y2: the first row runs from
// (40, 472) to (64, 472). The Gamen rows are parked at y 520, beyond the panel's height of 513.
constexpr GuideRow kGuides[] = {
    {Guide::Line3_0, "Line3(0)", "walkerBRoadGuide", Object::WalkerB, C::Window, 0x808000, 40, 64, 472, 472},
    {Guide::Line4_0, "Line4(0)", "walkerARoadGuide", Object::WalkerA, C::Window, 0x0000FF, 88, 112, 472, 472},
    {Guide::Line5_0, "Line5(0)", "busRoadGuide", Object::Bus, C::Window, 0x800000, 136, 160, 472, 472},
    {Guide::Line3_1, "Line3(1)", "walkerBGraphGuide", Object::WalkerB, C::Gamen, 0x808000, 8, 32, 520, 520},
    {Guide::Line4_1, "Line4(1)", "walkerAGraphGuide", Object::WalkerA, C::Gamen, 0x0000FF, 40, 64, 520, 520},
    {Guide::Line5_1, "Line5(1)", "busGraphGuide", Object::Bus, C::Gamen, 0xFF0000, 72, 96, 520, 520},
    {Guide::Line6, "Line6", "timeGuide", Object::WalkerA, C::Gamen, 0x00C000, 104, 128, 520, 520},
};

// The names under the road are set vertically, one label per character: Ａ, さ, ん at y 520, 544 and
// 568. Their backgrounds repeat the fills in kMarkers, so a marker's colour has to be changed in
// both tables.
constexpr LabelRow kLabels[] = {
    {"Label19", {128, 488, 19, 19}, "値", kWhite, kGreen, {14.25, false}, false, true},
    {"Label12", {268, 560, 20, 19}, "駅", 0x804000, 0xFFC080, {14.25, true}, false, true},
    {"Label8", {312, 24, 40, 19}, "公園", kBlack, 0xC0FFC0, {14.25, true}, false, true},
    {"Label18", {348, 560, 33, 35}, "ス", kBlack, 0xFF8000, {20.25, true}, true, false},
    {"Label17", {288, 568, 33, 27}, "ん", kBlack, 0xFFFF00, {20.25, true}, true, false},
    {"Label16", {288, 544, 33, 27}, "さ", kBlack, 0xFFFF00, {20.25, true}, true, true},
    {"Label15", {232, 568, 33, 27}, "ん", kBlack, 0x00FFFF, {20.25, true}, true, false},
    {"Label14", {232, 544, 33, 27}, "さ", kBlack, 0x00FFFF, {20.25, true}, true, false},
    {"Label13", {348, 520, 33, 43}, "バ", kBlack, 0xFF8000, {20.25, true}, true, false},
    {"Label11", {16, 424, 74, 19}, "グ　ラ　フ", kWhite, kGreen, {14.25, false}, false, true},
    {"Label10", {128, 528, 19, 19}, "値", kWhite, kGreen, {14.25, false}, false, true},
    {"Label9", {16, 528, 73, 25}, "時　　間", kWhite, kGreen, {15.75, false}, false, false},
    {"Label7", {16, 488, 70, 19}, "位　　 置", kWhite, kGreen, {14.25, false}, false, true},
    {"Label6", {8, 8, 180, 27}, "１次関数の利用", kWhite, 0x0000FF, {20.25, false}, false, true},
    {"Label5", {232, 520, 33, 27}, "Ａ", kBlack, 0x00FFFF, {20.25, true}, true, false},
    {"Label4", {288, 520, 33, 35}, "Ｂ", kBlack, 0xFFFF00, {20.25, true}, true, true},
    {"Label3", {424, 576, 64, 16}, "表示速度", kWhite, kGreen, {12, false}, false, true},
    {"Label2", {872, 13, 27, 27}, "分", kWhite, kGreen, {20.25, false}, false, true},
    {"Label1", {440, 13, 322, 27}, "Ａさんが出発してからの時間", kWhite, kGreen, {20.25, false}, false, true},
};

constexpr ShapeRow kShapes[] = {
    {"Shape3", S::Oval, {264, 24, 41, 17}, 0x00FFFF, kWhite, 3},
    {"Shape5", S::Oval, {240, 16, 129, 41}, 0xC0FFC0, 0x00C000, 10},
    {"Shape2", S::Rectangle, {224, 88, 169, 399}, 0xE0E0E0, kNone, 0},
    {"Shape6", S::Rectangle, {272, 528, 65, 25}, 0xFFC080, 0xC04000, 1},
    {"Shape4", S::Rectangle, {208, 552, 193, 33}, 0xFFC080, 0x804000, 1},
};

// Line8 and Line1 close the road at y 88 and 488. At their design places the markers are centred
// within a pixel of these ends: 64 + 25 = 89 for the walkers, 464 + 25 = 489 for the bus.
constexpr LineRow kLines[] = {
    {"Line1", 392, 488, 224, 488, 0xFF0000, 5, false},
    {"Line8", 392, 88, 224, 88, 0xFF0000, 5, false},
    {"Line7", 336, 88, 336, 488, kBlack, 1, true},
    {"Line2", 277, 88, 277, 488, kBlack, 1, true},
};

// Each row pairs an object's window guide with its panel guide. The walkers start at y 40 and the
// bus at 440, 400 pixels apart, the same distance as between the road's ends.
constexpr ObjectRow kObjects[] = {
    {Object::WalkerB, "walkerB", Guide::Line3_0, Guide::Line3_1, TextBox::FirstValue, 120, 40},
    {Object::WalkerA, "walkerA", Guide::Line4_0, Guide::Line4_1, TextBox::FirstValue, 70, 40},
    {Object::Bus, "bus", Guide::Line5_0, Guide::Line5_1, TextBox::FirstValue, 70, 440},
};

// Each label, shape, line, marker and window-side guide appears here once by its exact name, so a
// renamed or added row needs the same change here. Earlier means nearer the viewer: the markers
// precede Shape2 and so show over the road.
constexpr std::string_view kStacking[] = {
    "Label19", "Label12", "Label8",  "Line5(0)", "Shape3",    "Line1",     "Label18",   "Label17", "Label16",
    "Label15", "Label14", "Label13", "Line8",    "Shape5",    "Line7",     "Label11",   "Label10", "Label9",
    "Line3(0)", "Line4(0)", "Label7", "Label6",  "Line2",     "Label5",    "Label4",    "Label3",  "Label2",
    "Label1",  "Shape1(1)", "Shape1(0)", "Shape1(2)", "Shape2", "Shape6", "Shape4",
};

// Holds the panel, the combo box and each button, check box and text box once, by name. The frames
// take no focus and are left out.
constexpr std::string_view kFocus[] = {"gamen", "end",    "a1",    "Text1", "Combo1", "ab1",   "syoki", "iti",
                                       "a2",    "ab2",    "tugihe", "jikan", "Text2",  "atai",  "sen",   "b1",
                                       "bus1",  "abus1",  "b2",    "bus2",  "abus2",  "atai2", "Text3", "Text4"};

// ---- JSON --------------------------------------------------------------------

// The tables' own values as the document writes them.
void colour(json::Writer& j, Rgb c) {
  // Both special values must be caught before the digits are made: only the low 24 bits are
  // written, so kNone would come out as white, "#FFFFFF", and kSystemColour as black, "#000000".
  if (c == kNone) {
    j.null();
  } else if (c == kSystemColour) {
    j.string("system");
  } else {
    static const char* hex = "0123456789ABCDEF";
    std::string s = "#";
    // Takes four bits at a time from the top, so leading zeros stay: 0x008000 gives "#008000".
    for (int shift = 20; shift >= 0; shift -= 4) s += hex[(c >> shift) & 0xF];
    j.string(s);
  }
}
// Adds members to the object already open and opens none itself, so the caller must be inside one.
void rect(json::Writer& j, const Rect& r) { j.key("x").number(r.x).key("y").number(r.y).key("w").number(r.w).key("h").number(r.h); }
void font(json::Writer& j, const Font& f) {
  // An empty Font in a table has 0 points and is written as 9, so readers of the JSON need no rule
  // for defaults.
  j.key("points").number(f.points > 0 ? f.points : kDefaultPoints).key("bold").boolean(f.bold);
}

const char* containerName(Container c) {
  switch (c) {
    case C::Window: return "window";
    case C::Frame1: return "Frame1";
    case C::Frame2: return "Frame2";
    case C::Gamen: return "gamen";
  }
  return "window";
}

const char* shapeName(Shape s) {
  switch (s) {
    case S::Rectangle: return "rectangle";
    case S::Oval: return "oval";
    case S::Circle: return "circle";
  }
  return "rectangle";
}

template <class Row, class F>
void list(json::Writer& j, std::string_view name, std::span<const Row> rows, F each) {
  j.key(name).open('[');
  for (const Row& r : rows) {
    j.open('{');
    each(r);
    j.close();
  }
  j.close();
}

void strings(json::Writer& j, std::string_view name, std::span<const std::string_view> all) {
  j.key(name).open('[');
  for (std::string_view s : all) j.string(s);
  j.close();
}

std::string makeJson() {
  json::Writer j;
  j.open('{');
  j.key("caption").string(kCaption);
  j.key("width").number(kClientWidth);
  j.key("height").number(kClientHeight);
  // colour() returns nothing and cannot be chained, so the comma runs it after key(), which leaves
  // the writer waiting for this value.
  j.key("background"), colour(j, kWindowBackground);
  j.key("defaultPoints").number(kDefaultPoints);
  strings(j, "fontFamilies", kFontFamilies);
  list<ButtonRow>(j, "buttons", kButtons, [&](const ButtonRow& r) {
    j.key("name").string(r.name).key("role").string(r.role).key("in").string(containerName(r.in));
    rect(j, r.at);
    j.key("caption").string(r.caption).key("background"), colour(j, r.background);
    font(j, r.font);
    j.key("accessibleName").string(r.accessibleName);
    // The enum's number, by which a reader can match the entry to the C++ id.
    j.key("index").number(static_cast<int>(r.id));
  });
  list<FrameRow>(j, "frames", kFrames, [&](const FrameRow& r) {
    j.key("name").string(r.name).key("role").string(r.role);
    rect(j, r.at);
    j.key("caption").string(r.caption).key("background"), colour(j, r.background);
    j.key("captionColour"), colour(j, r.captionColour);
    font(j, r.font);
    // The etched edge, piece by piece, as the desktop paints it.
    const int captionPixels = static_cast<int>(std::lround((r.font.points > 0 ? r.font.points : kDefaultPoints) * 4.0 / 3.0));
    j.key("edge").open('[');
    // The caption's height decides where the top edge runs: 15.75 points give 15.75 * 4 / 3 = 21
    // pixels.
    for (const pixels::EdgePiece& e : pixels::etchedEdge(r.at.w, r.at.h, pixels::frameEdgeTop(captionPixels))) {
      j.open('{');
      rect(j, Rect{e.at.x, e.at.y, e.at.w, e.at.h});
      j.key("tone").string(e.tone == pixels::Tone::Shadow ? "shadow" : "light");
      j.close();
    }
    j.close();
  });
  list<CheckRow>(j, "checks", kChecks, [&](const CheckRow& r) {
    j.key("name").string(r.name).key("role").string(r.role);
    j.key("x").number(r.x).key("y").number(r.y).key("size").number(kCheckSize);
    j.key("background"), colour(j, kCheckBackground);
    j.key("accessibleName").string(r.accessibleName).key("tooltip").string(r.tooltip);
    j.key("index").number(static_cast<int>(r.id));
  });
  list<TextRow>(j, "texts", kTexts, [&](const TextRow& r) {
    j.key("name").string(r.name).key("role").string(r.role).key("in").string(containerName(r.in));
    rect(j, r.at);
    // Written as it stands, without font()'s default, so a text row must give a real size.
    j.key("text").string(r.text).key("points").number(r.points);
    j.key("index").number(static_cast<int>(r.id));
  });
  j.key("combo").open('{');
  j.key("name").string(kCombo.name).key("role").string(kCombo.role);
  rect(j, kCombo.at);
  j.key("points").number(kCombo.points).key("initial").string(kCombo.initial);
  strings(j, "items", kCombo.items);
  j.key("accessibleName").string(kCombo.accessibleName).key("tooltip").string(kCombo.tooltip);
  j.close();
  j.key("panel").open('{');
  j.key("name").string(kPanel.name).key("role").string(kPanel.role);
  rect(j, kPanel.at);
  j.key("border").number(kPanel.border);
  j.key("background"), colour(j, kPanel.background);
  j.key("foreground"), colour(j, kPanel.foreground);
  j.close();
  list<MarkerRow>(j, "markers", kMarkers, [&](const MarkerRow& r) {
    j.key("name").string(r.name).key("role").string(r.role).key("shape").string(shapeName(r.shape));
    rect(j, r.at);
    j.key("fill"), colour(j, r.fill);
    j.key("border"), colour(j, r.border);
    // MarkerRow has no width of its own, so the outline's 1 pixel is fixed here.
    j.key("borderWidth").number(1);
  });
  list<GuideRow>(j, "guides", kGuides, [&](const GuideRow& r) {
    j.key("name").string(r.name).key("role").string(r.role).key("in").string(containerName(r.in));
    j.key("colour"), colour(j, r.colour);
    j.key("width").number(kGuideWidth);
    j.key("x1").number(r.x1).key("x2").number(r.x2).key("y1").number(r.y1).key("y2").number(r.y2);
  });
  list<LabelRow>(j, "labels", kLabels, [&](const LabelRow& r) {
    j.key("name").string(r.name);
    rect(j, r.at);
    j.key("text").string(r.text).key("colour"), colour(j, r.colour);
    j.key("background"), colour(j, r.background);
    font(j, r.font);
    j.key("centred").boolean(r.centred).key("autoSize").boolean(r.autoSize);
  });
  list<ShapeRow>(j, "shapes", kShapes, [&](const ShapeRow& r) {
    j.key("name").string(r.name).key("shape").string(shapeName(r.shape));
    rect(j, r.at);
    j.key("fill"), colour(j, r.fill);
    j.key("border"), colour(j, r.border);
    j.key("borderWidth").number(r.borderWidth);
  });
  list<LineRow>(j, "lines", kLines, [&](const LineRow& r) {
    j.key("name").string(r.name);
    j.key("x1").number(r.x1).key("y1").number(r.y1).key("x2").number(r.x2).key("y2").number(r.y2);
    j.key("colour"), colour(j, r.colour);
    j.key("width").number(r.width).key("dashed").boolean(r.dashed);
  });
  strings(j, "stacking", kStacking);
  strings(j, "focusOrder", kFocus);
  j.close();
  return j.take();
}

}  // namespace

std::span<const ButtonRow> buttons() { return kButtons; }
std::span<const FrameRow> frames() { return kFrames; }
std::span<const CheckRow> checks() { return kChecks; }
std::span<const TextRow> texts() { return kTexts; }
const ComboRow& combo() { return kCombo; }
const PanelRow& panel() { return kPanel; }
std::span<const MarkerRow> markers() { return kMarkers; }
std::span<const GuideRow> guides() { return kGuides; }
std::span<const LabelRow> labels() { return kLabels; }
std::span<const ShapeRow> shapes() { return kShapes; }
std::span<const LineRow> lines() { return kLines; }
std::span<const ObjectRow> objects() { return kObjects; }
std::span<const std::string_view> stacking() { return kStacking; }
std::span<const std::string_view> focusOrder() { return kFocus; }

// The six lookups index directly without a range check, so the argument must be a real enumerator:
// Button::b2 is 7 and reads the eighth row.
const ButtonRow& button(Button b) { return kButtons[static_cast<int>(b)]; }
const CheckRow& check(CheckBox c) { return kChecks[static_cast<int>(c)]; }
const TextRow& text(TextBox t) { return kTexts[static_cast<int>(t)]; }
const MarkerRow& marker(Object o) { return kMarkers[static_cast<int>(o)]; }
const GuideRow& guide(Guide g) { return kGuides[static_cast<int>(g)]; }
const ObjectRow& object(Object o) { return kObjects[static_cast<int>(o)]; }

std::string_view json() {
  // Built on the first call and kept, so later calls cost nothing and the returned view never
  // dangles. The language makes this first call run once even with several threads.
  static const std::string text = makeJson();
  return text;
}

}  // namespace ichi::layout
