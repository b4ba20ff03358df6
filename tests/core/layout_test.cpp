// The window as data: a sample of rows of every table against the design of
// the window, names and roles unique, and the JSON form that the browser page
// builds from.

#include "core/layout.h"

#include <gtest/gtest.h>

#include "core/json.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace ichi;
using namespace ichi::layout;

// Compares rows of the window's tables with values written out here, then compares the JSON text
// made for the page with the same design. Rows that have an enum id are fetched by that id, and
// labels, shapes and lines are searched by name with findRow. For the JSON half, Reader turns the
// whole text into a tree of Value, and the tests walk that tree by key and index. Reader is itself
// tested on broken texts, because a successful parse proves valid JSON only if the reader refuses
// the rest.
constexpr std::string_view kIdeo = "\u3000";  // the ideographic space

// The caller passes nameOf to say how a row gives its name, so one search serves row types that
// share no base. The first match is returned as an iterator into the caller's own table.
template <class Rows, class Name>
auto findRow(const Rows& rows, std::string_view name, Name nameOf) {
  auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return nameOf(r) == name; });
  EXPECT_NE(it, rows.end()) << name;
  return it;
}

// Each side has its own expectation, so one run shows all the sides that differ. A failure is
// reported at a line in this helper, so what has to carry the row's name.
void expectRect(const Rect& r, int x, int y, int w, int h, std::string_view what) {
  EXPECT_EQ(r.x, x) << what;
  EXPECT_EQ(r.y, y) << what;
  EXPECT_EQ(r.w, w) << what;
  EXPECT_EQ(r.h, h) << what;
}

TEST(Layout, Window) {
  EXPECT_EQ(kClientWidth, 942);
  EXPECT_EQ(kClientHeight, 605);
  EXPECT_EQ(kCaption, "３.１次関数 (by Rivelo)");
  EXPECT_EQ(kWindowBackground, 0x008000u);
  EXPECT_EQ(kOpenX, 33);
  EXPECT_EQ(kOpenY, 89);
}

TEST(Layout, Buttons) {
  struct Want {
    Button id;
    std::string_view name;
    Container in;
    Rect at;
    // A std::string and not a view, because the bus1 caption is joined from pieces at run time. A
    // view would be left pointing into a temporary that is gone once the row is built.
    std::string caption;
    Rgb background;
    double points;  // 0: window default
    bool bold;
  };
  const Want rows[] = {
      {Button::a1, "a1", Container::Window, {16, 144, 65, 33}, "Ａさん", 0xFFFF80, 12, true},
      {Button::ab1, "ab1", Container::Window, {16, 264, 81, 41}, "Ａさん・Ｂさん", 0xFFFF80, 9.75, false},
      {Button::b1, "b1", Container::Frame1, {8, 72, 65, 33}, "Ｂさん", 0xFFFF80, 12, true},
      {Button::bus1, "bus1", Container::Frame1, {8, 112, 65, 33}, "バ" + std::string(kIdeo) + "ス", 0xFFFF80, 12, true},
      {Button::abus2, "abus2", Container::Frame2, {8, 200, 81, 41}, "Ａさん・バス", 0x00FFFF, 0, false},
      {Button::ab2, "ab2", Container::Window, {120, 264, 81, 41}, "Ａさん・Ｂさん", 0x00FFFF, 0, false},
      {Button::tugihe, "tugihe", Container::Window, {144, 360, 57, 33}, "次", 0xFFC080, 0, false},
      {Button::syoki, "syoki", Container::Window, {64, 64, 81, 33}, "初期画面", 0x80FF80, 0, false},
      {Button::end, "end", Container::Window, {832, 568, 105, 33}, "終了", kSystemColour, 0, false},
  };
  // The rows above are nine of the table's thirteen. The count covers the whole table, so a button
  // added or dropped outside the sample still shows up.
  EXPECT_EQ(buttons().size(), 13u);
  for (const Want& w : rows) {
    const ButtonRow& r = button(w.id);
    // If the id leads to another button's row, this is the line that says so, and the mismatches
    // after it are just its consequences.
    EXPECT_EQ(r.name, w.name);
    EXPECT_EQ(r.in, w.in) << w.name;
    expectRect(r.at, w.at.x, w.at.y, w.at.w, w.at.h, w.name);
    EXPECT_EQ(r.caption, w.caption) << w.name;
    EXPECT_EQ(r.background, w.background) << w.name;
    // Sizes such as 9.75 are whole quarters of a point, which a double holds exactly, so plain
    // equality is enough.
    EXPECT_EQ(r.font.points, w.points) << w.name;
    EXPECT_EQ(r.font.bold, w.bold) << w.name;
    // The wording is left free. A button just has to have some accessible name.
    EXPECT_FALSE(r.accessibleName.empty()) << w.name;
  }
  // The scenario buttons start their runs; the other three do not.
  EXPECT_TRUE(button(Button::abus2).isScenario());
  // Button and Scenario are separate enums with like-named members, so a button's conversion to
  // its run is checked by value here and on the next line.
  EXPECT_EQ(button(Button::bus2).scenario(), Scenario::bus2);
  EXPECT_EQ(button(Button::b1).scenario(), Scenario::b1);
  for (Button b : {Button::tugihe, Button::syoki, Button::end}) EXPECT_FALSE(button(b).isScenario());
}

TEST(Layout, FramesAndChecks) {
  // ASSERT and not EXPECT, because the lines below index rows 0 and 1 and must not run on a
  // shorter table.
  ASSERT_EQ(frames().size(), 2u);
  const FrameRow& f1 = frames()[0];
  EXPECT_EQ(f1.name, "Frame1");
  expectRect(f1.at, 8, 112, 97, 249, "Frame1");
  EXPECT_EQ(f1.caption, "自動");
  EXPECT_EQ(f1.background, 0xC0C000u);
  EXPECT_EQ(f1.captionColour, 0x0000C0u);
  EXPECT_EQ(f1.font.points, 15.75);
  EXPECT_TRUE(f1.font.bold);
  const FrameRow& f2 = frames()[1];
  EXPECT_EQ(f2.name, "Frame2");
  expectRect(f2.at, 112, 112, 97, 289, "Frame2");
  EXPECT_EQ(f2.caption, "手動");
  EXPECT_EQ(f2.background, 0x00C0C0u);
  // The top byte is the first pair of the JSON colour: this 0xC00000 is "#C00000" in the JSON test
  // further down.
  EXPECT_EQ(f2.captionColour, 0xC00000u);

  struct Want {
    CheckBox id;
    std::string_view name;
    int x, y;
  };
  const Want checksWanted[] = {{CheckBox::GraphLine, "sen", 96, 424},
                               {CheckBox::PositionGuides, "iti", 96, 488},
                               {CheckBox::PositionValue, "atai2", 160, 488},
                               {CheckBox::TimeGuide, "jikan", 96, 528},
                               {CheckBox::TimeValue, "atai", 160, 528}};
  // The list above holds all five boxes, so with this count no row of the table goes unchecked.
  EXPECT_EQ(checks().size(), 5u);
  for (const Want& w : checksWanted) {
    const CheckRow& r = check(w.id);
    EXPECT_EQ(r.name, w.name);
    EXPECT_EQ(r.x, w.x) << w.name;
    EXPECT_EQ(r.y, w.y) << w.name;
    EXPECT_FALSE(r.accessibleName.empty()) << w.name;  // the box shows no text of its own
  }
  // One size serves all the boxes, which is why the expected rows give just a corner.
  EXPECT_EQ(kCheckSize, 17);
  EXPECT_EQ(kCheckBackground, 0x008000u);
}

TEST(Layout, TextsComboPanel) {
  struct Want {
    TextBox id;
    std::string_view name;
    Container in;
    Rect at;
    std::string_view text;
    double points;
  };
  const Want rows[] = {
      {TextBox::Clock, "Text1", Container::Window, {784, 8, 73, 33}, "0", 18},
      {TextBox::TimeValue, "Text2", Container::Gamen, {160, 512, 41, 28}, "80", 20.25},
      {TextBox::FirstValue, "Text3", Container::Gamen, {208, 512, 65, 28}, "4000", 18},
      {TextBox::SecondValue, "Text4", Container::Gamen, {280, 512, 65, 28}, "4000", 18},
  };
  for (const Want& w : rows) {
    const TextRow& r = text(w.id);
    EXPECT_EQ(r.name, w.name);
    EXPECT_EQ(r.in, w.in) << w.name;
    expectRect(r.at, w.at.x, w.at.y, w.at.w, w.at.h, w.name);
    EXPECT_EQ(r.text, w.text) << w.name;
    EXPECT_EQ(r.points, w.points) << w.name;
  }

  const ComboRow& c = combo();
  EXPECT_EQ(c.name, "Combo1");
  expectRect(c.at, 496, 573, 49, 21, "Combo1");
  EXPECT_EQ(c.points, 9.75);
  EXPECT_EQ(c.initial, "100");
  // Copied into a vector so that one comparison covers the values, their order and their number.
  // The initial "100" has to be spelled like the entry in this list.
  const std::vector<std::string_view> items(c.items.begin(), c.items.end());
  EXPECT_EQ(items, (std::vector<std::string_view>{"10", "50", "100", "150", "200", "250"}));

  const PanelRow& p = panel();
  EXPECT_EQ(p.name, "gamen");
  expectRect(p.at, 408, 48, 529, 513, "gamen");
  EXPECT_EQ(p.border, 2);
  EXPECT_EQ(p.background, 0xFFFFC0u);
  EXPECT_EQ(p.foreground, 0x000000u);
}

TEST(Layout, MarkersAndGuides) {
  struct WantMarker {
    Object object;
    std::string_view name;
    Shape shape;
    int x, y, w, h;
    Rgb fill, border;
  };
  // The index in a marker's name does not follow the order of the objects: A is Shape1(1) and B is
  // Shape1(0). Fetch a marker by Object, not by that number.
  const WantMarker markersWanted[] = {
      {Object::WalkerA, "Shape1(1)", Shape::Circle, 224, 64, 50, 50, 0x00FFFF, 0x000040},
      {Object::WalkerB, "Shape1(0)", Shape::Circle, 280, 64, 50, 50, 0xFFFF00, 0x404000},
      {Object::Bus, "Shape1(2)", Shape::Rectangle, 352, 464, 25, 50, 0xFF8000, 0x804040},
  };
  for (const WantMarker& w : markersWanted) {
    const MarkerRow& m = marker(w.object);
    EXPECT_EQ(m.name, w.name);
    EXPECT_EQ(m.shape, w.shape) << w.name;
    expectRect(m.at, w.x, w.y, w.w, w.h, w.name);
    EXPECT_EQ(m.fill, w.fill) << w.name;
    EXPECT_EQ(m.border, w.border) << w.name;
  }

  // Every guide line with its colour and parked place; the panel-side
  // colours of B's and the bus's lines and of the time line included.
  struct Want {
    Guide id;
    std::string_view name;
    Object object;
    Container in;
    // The two lines of one object need not share a colour. The bus has 0x800000 in the window but
    // 0xFF0000 in the panel, so each row states its own.
    Rgb colour;
    // Parked, each line is a flat stroke 24 long: Line4(0) runs from x 88 to x 112 with both ends
    // at y 472.
    double x1, y1, x2, y2;
  };
  const Want rows[] = {
      {Guide::Line4_0, "Line4(0)", Object::WalkerA, Container::Window, 0x0000FF, 88, 472, 112, 472},
      {Guide::Line4_1, "Line4(1)", Object::WalkerA, Container::Gamen, 0x0000FF, 40, 520, 64, 520},
      {Guide::Line3_0, "Line3(0)", Object::WalkerB, Container::Window, 0x808000, 40, 472, 64, 472},
      {Guide::Line3_1, "Line3(1)", Object::WalkerB, Container::Gamen, 0x808000, 8, 520, 32, 520},
      {Guide::Line5_0, "Line5(0)", Object::Bus, Container::Window, 0x800000, 136, 472, 160, 472},
      {Guide::Line5_1, "Line5(1)", Object::Bus, Container::Gamen, 0xFF0000, 72, 520, 96, 520},
      {Guide::Line6, "Line6", Object::WalkerA, Container::Gamen, 0x00C000, 104, 520, 128, 520},
  };
  EXPECT_EQ(guides().size(), 7u);
  for (const Want& w : rows) {
    const GuideRow& r = guide(w.id);
    EXPECT_EQ(r.name, w.name);
    // The object in Line6's expected row just fills the field and is not compared.
    if (w.id != Guide::Line6) {
      EXPECT_EQ(r.object, w.object) << w.name;
    }
    EXPECT_EQ(r.in, w.in) << w.name;
    EXPECT_EQ(r.colour, w.colour) << w.name;
    EXPECT_EQ(r.x1, w.x1) << w.name;
    EXPECT_EQ(r.y1, w.y1) << w.name;
    EXPECT_EQ(r.x2, w.x2) << w.name;
    EXPECT_EQ(r.y2, w.y2) << w.name;
  }
  EXPECT_EQ(kGuideWidth, 3);

  // Each object's guide lines and where its graph line starts.
  EXPECT_EQ(object(Object::WalkerA).windowGuide, Guide::Line4_0);
  // These links run the other way from the table above, where a guide names its object. The two
  // must agree: Line4_1 names WalkerA, and WalkerA names Line4_1 as its panel line.
  EXPECT_EQ(object(Object::WalkerA).panelGuide, Guide::Line4_1);
  EXPECT_EQ(object(Object::WalkerB).windowGuide, Guide::Line3_0);
  EXPECT_EQ(object(Object::Bus).panelGuide, Guide::Line5_1);
  EXPECT_EQ(object(Object::WalkerA).startX, 70);
  EXPECT_EQ(object(Object::WalkerA).startY, 40);
  // On the default problem's scale a minute is 5 px to the right of x 70 and 10 m is 1 px up from
  // y 440. So B starts at minute (120 - 70) / 5 = 10 and at (440 - 40) * 10 = 4000 m, while the
  // bus, at y 440, starts at 0 m.
  EXPECT_EQ(object(Object::WalkerB).startX, 120);
  EXPECT_EQ(object(Object::WalkerB).startY, 40);
  EXPECT_EQ(object(Object::Bus).startX, 70);
  EXPECT_EQ(object(Object::Bus).startY, 440);
}

TEST(Layout, Scene) {
  // The plain auto return type drops the reference, so the caller gets its own copy of the row.
  // The shape and line lookups below work the same way.
  const auto label = [](std::string_view n) {
    return *findRow(labels(), n, [](const LabelRow& r) { return r.name; });
  };
  const LabelRow graph = label("Label11");
  // The wide space is joined in by name because inside a literal it is hard to tell from an
  // ordinary space.
  EXPECT_EQ(graph.text, "グ" + std::string(kIdeo) + "ラ" + std::string(kIdeo) + "フ");
  expectRect(graph.at, 16, 424, 74, 19, "Label11");
  EXPECT_EQ(graph.colour, 0xFFFFFFu);
  EXPECT_EQ(graph.background, 0x008000u);
  EXPECT_EQ(graph.font.points, 14.25);
  const LabelRow position = label("Label7");
  // Two wide spaces and then one ordinary space, unlike Label9 below, which has the two wide ones
  // alone.
  EXPECT_EQ(position.text, "位" + std::string(kIdeo) + std::string(kIdeo) + " 置");
  const LabelRow time = label("Label9");
  EXPECT_EQ(time.text, "時" + std::string(kIdeo) + std::string(kIdeo) + "間");
  expectRect(time.at, 16, 528, 73, 25, "Label9");
  EXPECT_EQ(time.font.points, 15.75);
  const LabelRow station = label("Label12");
  EXPECT_EQ(station.text, "駅");
  EXPECT_EQ(station.colour, 0x804000u);
  EXPECT_EQ(station.background, 0xFFC080u);
  EXPECT_TRUE(station.font.bold);
  const LabelRow su = label("Label18");
  EXPECT_EQ(su.text, "ス");
  expectRect(su.at, 348, 560, 33, 35, "Label18");
  EXPECT_TRUE(su.centred);
  EXPECT_EQ(su.font.points, 20.25);
  EXPECT_EQ(label("Label1").text, "Ａさんが出発してからの時間");
  EXPECT_EQ(label("Label6").text, "１次関数の利用");
  EXPECT_EQ(label("Label6").background, 0x0000FFu);
  EXPECT_EQ(label("Label3").text, "表示速度");
  EXPECT_EQ(labels().size(), 19u);

  const auto shape = [](std::string_view n) {
    return *findRow(shapes(), n, [](const ShapeRow& r) { return r.name; });
  };
  const ShapeRow lawn = shape("Shape5");
  EXPECT_EQ(lawn.shape, Shape::Oval);
  expectRect(lawn.at, 240, 16, 129, 41, "Shape5");
  EXPECT_EQ(lawn.fill, 0xC0FFC0u);
  EXPECT_EQ(lawn.border, 0x00C000u);
  EXPECT_EQ(lawn.borderWidth, 10);
  const ShapeRow road = shape("Shape2");
  expectRect(road.at, 224, 88, 169, 399, "Shape2");
  EXPECT_EQ(road.fill, 0xE0E0E0u);
  // kNone means that no border is drawn. The JSON form gives null for it, not a colour string.
  EXPECT_EQ(road.border, kNone);
  const ShapeRow pond = shape("Shape3");
  EXPECT_EQ(pond.border, 0xFFFFFFu);
  EXPECT_EQ(pond.borderWidth, 3);

  const auto line = [](std::string_view n) {
    return *findRow(lines(), n, [](const LineRow& r) { return r.name; });
  };
  const LineRow stationEnd = line("Line1");
  // The line is stored from right to left, from x 392 to x 224. Swapping the ends would give the
  // same stroke but fail here, since the ends are compared in order.
  EXPECT_EQ(stationEnd.x1, 392);
  EXPECT_EQ(stationEnd.y1, 488);
  EXPECT_EQ(stationEnd.x2, 224);
  EXPECT_EQ(stationEnd.y2, 488);
  EXPECT_EQ(stationEnd.colour, 0xFF0000u);
  EXPECT_EQ(stationEnd.width, 5);
  EXPECT_FALSE(stationEnd.dashed);
  const LineRow divider = line("Line7");
  EXPECT_EQ(divider.x1, 336);
  EXPECT_EQ(divider.y2, 488);
  EXPECT_EQ(divider.width, 1);
  EXPECT_TRUE(divider.dashed);
}

TEST(Layout, StackingAndFocus) {
  const std::vector<std::string_view> stack(stacking().begin(), stacking().end());
  // The indexing below, and front and back, need the elements to be there, so a wrong length ends
  // the test.
  ASSERT_EQ(stack.size(), 34u);
  EXPECT_EQ(stack.front(), "Label19");
  EXPECT_EQ(stack[3], "Line5(0)");
  EXPECT_EQ(stack.back(), "Shape4");
  // A lower position is nearer the viewer: the markers at 28 to 30 lie over the road at 31. An
  // absent name gives 34, the length of the list. The names on the right of the comparisons below
  // are therefore pinned to exact positions first.
  const auto at = [&](std::string_view n) { return std::find(stack.begin(), stack.end(), n) - stack.begin(); };
  // Markers and guide lines above the road; the road ends above the markers.
  EXPECT_EQ(at("Shape1(1)"), 28);
  EXPECT_EQ(at("Shape1(0)"), 29);
  EXPECT_EQ(at("Shape1(2)"), 30);
  EXPECT_EQ(at("Shape2"), 31);
  EXPECT_LT(at("Line8"), at("Shape1(1)"));
  EXPECT_LT(at("Line1"), at("Shape1(2)"));
  EXPECT_LT(at("Line4(0)"), at("Shape2"));
  // Everything in the list is drawn on the window itself, and only once.
  std::set<std::string_view> drawn;
  for (const LabelRow& r : labels()) drawn.insert(r.name);
  for (const ShapeRow& r : shapes()) drawn.insert(r.name);
  for (const LineRow& r : lines()) drawn.insert(r.name);
  for (const MarkerRow& r : markers()) drawn.insert(r.name);
  // Guide lines inside the panel are no part of the window's own stack: Line4(0) belongs in the
  // list, Line4(1) does not.
  for (const GuideRow& r : guides())
    if (r.in == Container::Window) drawn.insert(r.name);
  // This fails both for a drawn row that the list lacks and for a listed name that no table gives.
  // Order plays no part here, as the sets sort their names.
  EXPECT_EQ(std::set<std::string_view>(stack.begin(), stack.end()), drawn);

  // The 24 names are the panel, the combo, 13 buttons, 5 check boxes and 4 text boxes. The two
  // frames take no place in the order.
  const std::vector<std::string_view> focus(focusOrder().begin(), focusOrder().end());
  const std::vector<std::string_view> want = {"gamen", "end",   "a1",    "Text1",  "Combo1", "ab1",
                                              "syoki", "iti",   "a2",    "ab2",    "tugihe", "jikan",
                                              "Text2", "atai",  "sen",   "b1",     "bus1",   "abus1",
                                              "b2",    "bus2",  "abus2", "atai2",  "Text3",  "Text4"};
  EXPECT_EQ(focus, want);
}

// A test can find a control by its role, so no role serves twice; nor does a name.
TEST(Layout, RolesAndNamesAreUnique) {
  std::vector<std::string_view> roles, names;
  // The comma joins both calls into one statement, so both belong to the loop that has no braces.
  // With a semicolon the second would fall outside it, where r does not exist.
  for (const ButtonRow& r : buttons()) roles.push_back(r.role), names.push_back(r.name);
  for (const FrameRow& r : frames()) roles.push_back(r.role), names.push_back(r.name);
  for (const CheckRow& r : checks()) roles.push_back(r.role), names.push_back(r.name);
  for (const TextRow& r : texts()) roles.push_back(r.role), names.push_back(r.name);
  for (const MarkerRow& r : markers()) roles.push_back(r.role), names.push_back(r.name);
  for (const GuideRow& r : guides()) roles.push_back(r.role), names.push_back(r.name);
  roles.push_back(combo().role), names.push_back(combo().name);
  roles.push_back(panel().role), names.push_back(panel().name);
  // Labels, shapes and lines add a name but no role, so the checks on roles below do not cover
  // them.
  for (const LabelRow& r : labels()) names.push_back(r.name);
  for (const ShapeRow& r : shapes()) names.push_back(r.name);
  for (const LineRow& r : lines()) names.push_back(r.name);
  for (std::string_view r : roles) EXPECT_FALSE(r.empty());
  // A set drops repeats, so one role used twice makes it one smaller than the vector. The same
  // holds for the names on the next line.
  EXPECT_EQ(std::set<std::string_view>(roles.begin(), roles.end()).size(), roles.size());
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
  EXPECT_EQ(button(Button::tugihe).role, "nextButton");
  EXPECT_EQ(text(TextBox::Clock).role, "clockBox");
  EXPECT_EQ(check(CheckBox::GraphLine).role, "graphLineBox");
  // Every control in the focus order is in the tables.
  const std::set<std::string_view> all(names.begin(), names.end());
  for (std::string_view f : focusOrder()) EXPECT_TRUE(all.count(f)) << f;
}

// ---- the JSON form ---------------------------------------------------------

// A strict reader of JSON: the whole text must be one value, strings may not
// hold raw control characters, numbers follow the JSON grammar.
struct Value;
using JObject = std::map<std::string, std::shared_ptr<Value>>;
using JArray = std::vector<std::shared_ptr<Value>>;
// One node of the parsed tree. Lookups do not fail: a wrong key, index or kind gives a null node,
// so a chain such as doc["a"]["b"] can be written without checks and ends in a fallback that the
// expectations do not match. Children are held by pointer because the type contains itself.
struct Value {
  // The null type must stay first: it makes a fresh Value null, and the check on the road's border
  // relies on its index being 0.
  std::variant<std::nullptr_t, bool, double, std::string, JArray, JObject> v;
  // The result refers into the tree or to the shared null node, so it is good for as long as the
  // document lives. An absent key reads the same as a null.
  const Value& operator[](const std::string& k) const {
    static const Value none;
    const auto* o = std::get_if<JObject>(&v);
    if (!o || !o->count(k)) return none;
    return *o->at(k);
  }
  const Value& operator[](std::size_t i) const {
    static const Value none;
    const auto* a = std::get_if<JArray>(&v);
    if (!a || i >= a->size()) return none;
    return *(*a)[i];
  }
  // Counts the elements of an array. An object gives 0 too, even when it has keys.
  std::size_t size() const {
    if (const auto* a = std::get_if<JArray>(&v)) return a->size();
    return 0;
  }
  std::string str() const {
    const auto* s = std::get_if<std::string>(&v);
    return s ? *s : "<not a string>";
  }
  // The fallback is far from any number expected here, so a missing field fails the comparison
  // instead of passing as 0.
  double num() const {
    const auto* d = std::get_if<double>(&v);
    return d ? *d : -1e300;
  }
};

// A recursive descent over one text, with i_ as the cursor that the methods share. A method that
// succeeds leaves i_ just past what it read. One that fails returns false, which is handed
// straight up, so i_ stays near the fault for at(). The text is viewed, not copied, and must
// outlive the reader. The cursor is not reset, so use a new Reader for each text.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  // A value alone is not enough: in {"a":1}x the object ends at position 7 of 8, so the text is
  // refused. White space after the value is allowed.
  bool parse(Value& out) {
    if (!value(out)) return false;
    ws();
    return i_ == s_.size();
  }
  std::size_t at() const { return i_; }

 private:
  void ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
  }
  // The cursor moves only on a full match, so value() can try one word after another from the same
  // place. Near the end substr gives a shorter piece, so "tru" simply differs from "true".
  bool lit(std::string_view w) {
    if (s_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }
  // The first character decides the kind. Whatever fits nothing else goes to number(), which
  // refuses it unless it starts with a digit or a minus.
  bool value(Value& out) {
    ws();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') return object(out);
    if (c == '[') return array(out);
    if (c == '"') {
      std::string s;
      if (!string(s)) return false;
      out.v = s;
      return true;
    }
    // The comma stores the value first and then returns true. The assignment's own result is not
    // what is returned.
    if (lit("true")) return out.v = true, true;
    if (lit("false")) return out.v = false, true;
    if (lit("null")) return out.v = nullptr, true;
    return number(out);
  }
  bool number(Value& out) {
    const std::size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    if (i_ >= s_.size() || !isdigit(s_[i_])) return false;
    // A leading zero stands alone. In {"a":01} the number ends after the 0, and object() then
    // meets the 1 where it needs a comma or a brace.
    if (s_[i_] == '0') {
      ++i_;
    } else {
      while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
    }
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (i_ >= s_.size() || !isdigit(s_[i_])) return false;
      while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (i_ >= s_.size() || !isdigit(s_[i_])) return false;
      while (i_ < s_.size() && isdigit(s_[i_])) ++i_;
    }
    // The grammar is checked before stod sees the text, because stod by itself would also take
    // forms that JSON does not have, such as hex or "inf". Example: -2.5e3 gives -2500.
    out.v = std::stod(std::string(s_.substr(start, i_ - start)));
    return true;
  }
  // Hides the library function of the same name, which must not be given a negative char such as a
  // UTF-8 byte may be.
  static bool isdigit(char c) { return c >= '0' && c <= '9'; }
  // The cursor must be on the opening quote, which both callers check first. Characters are added
  // to out, so it has to come in empty.
  bool string(std::string& out) {
    ++i_;  // the opening quote
    while (i_ < s_.size()) {
      const char c = s_[i_++];
      if (c == '"') return true;
      // The cast matters for the Japanese texts: where char is signed, their UTF-8 bytes are
      // negative and would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) return false;
      const char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u':
          if (i_ + 4 > s_.size()) return false;
          i_ += 4;  // not used by the tables; accepted as valid
          // The character is not decoded, so a text with such an escape reads back with a question
          // mark in its place.
          out += '?';
          break;
        default: return false;
      }
    }
    return false;
  }
  bool array(Value& out) {
    ++i_;
    JArray a;
    ws();
    // The empty array needs its own way out, because the loop below demands a value each time
    // round. That same demand refuses a comma just before the closing bracket.
    if (i_ < s_.size() && s_[i_] == ']') {
      ++i_;
      out.v = a;
      return true;
    }
    for (;;) {
      auto v = std::make_shared<Value>();
      if (!value(*v)) return false;
      a.push_back(v);
      ws();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == ',') {
        ++i_;
        continue;
      }
      // Here "[1 2]" fails: after the 1 and the space comes a 2, neither a comma nor the closing
      // bracket. Since out is set only at the end, a failed array leaves it as it was.
      if (s_[i_] != ']') return false;
      ++i_;
      out.v = a;
      return true;
    }
  }
  bool object(Value& out) {
    ++i_;
    JObject o;
    ws();
    if (i_ < s_.size() && s_[i_] == '}') {
      ++i_;
      out.v = o;
      return true;
    }
    for (;;) {
      ws();
      std::string k;
      // Runs at the start and again after each comma, so {"a":1,} fails here on the brace. The
      // quote is tested first because string() skips one character without looking at it.
      if (i_ >= s_.size() || s_[i_] != '"' || !string(k)) return false;
      if (o.count(k)) return false;  // a key given twice
      ws();
      // The test also steps over the colon, so value() starts right after it.
      if (i_ >= s_.size() || s_[i_++] != ':') return false;
      auto v = std::make_shared<Value>();
      if (!value(*v)) return false;
      o[k] = v;
      ws();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (s_[i_] != '}') return false;
      ++i_;
      out.v = o;
      return true;
    }
  }
  std::string_view s_;
  std::size_t i_ = 0;
};

TEST(LayoutJson, TheReaderRefusesBrokenJson) {
  for (std::string_view bad : {"{", "{\"a\":1,}", "[1 2]", "{\"a\":01}", "\"a\nb\"", "{\"a\":1}x", "{\"a\":1,\"a\":2}",
                               "[.5]", "tru"}) {
    Value v;
    EXPECT_FALSE(Reader(bad).parse(v)) << bad;
  }
  Value v;
  EXPECT_TRUE(Reader("{\"a\": [1, -2.5e3, \"x\\\"y\", null, true]}").parse(v));
  EXPECT_EQ(v["a"][1].num(), -2500);
  // The escaped quote is a single character once read.
  EXPECT_EQ(v["a"][2].str(), "x\"y");
}

TEST(LayoutJson, ParsesAndHoldsTheTables) {
  const std::string_view text = layout::json();
  Value doc;
  Reader r(text);
  // On failure the message shows up to 80 bytes, starting 40 before the stop: for byte 100, those
  // from 60 on. Near the start it begins at 0, since an unsigned subtraction would wrap round.
  ASSERT_TRUE(r.parse(doc)) << "invalid JSON near byte " << r.at() << ": "
                            << text.substr(r.at() > 40 ? r.at() - 40 : 0, 80);

  EXPECT_EQ(doc["caption"].str(), "３.１次関数 (by Rivelo)");
  EXPECT_EQ(doc["width"].num(), 942);
  EXPECT_EQ(doc["height"].num(), 605);
  EXPECT_EQ(doc["background"].str(), "#008000");

  ASSERT_EQ(doc["buttons"].size(), 13u);
  const Value& a1 = doc["buttons"][0];
  EXPECT_EQ(a1["name"].str(), "a1");
  EXPECT_EQ(a1["role"].str(), "walkerAAuto");
  EXPECT_EQ(a1["x"].num(), 16);
  EXPECT_EQ(a1["y"].num(), 144);
  EXPECT_EQ(a1["caption"].str(), "Ａさん");
  EXPECT_EQ(a1["background"].str(), "#FFFF80");
  EXPECT_EQ(a1["points"].num(), 12);
  // Rows are picked by position, so the order in the JSON is fixed as well: bus1 is fourth and end
  // is the last of thirteen.
  const Value& bus1 = doc["buttons"][3];
  EXPECT_EQ(bus1["caption"].str(), "バ" + std::string(kIdeo) + "ス");
  EXPECT_EQ(bus1["in"].str(), "Frame1");
  EXPECT_EQ(doc["buttons"][12]["name"].str(), "end");
  // kSystemColour is written as a word, so a reader of the JSON must expect this field to hold
  // something other than "#" and six digits.
  EXPECT_EQ(doc["buttons"][12]["background"].str(), "system");

  EXPECT_EQ(doc["frames"][1]["caption"].str(), "手動");
  EXPECT_EQ(doc["frames"][1]["captionColour"].str(), "#C00000");
  EXPECT_EQ(doc["frames"][0]["points"].num(), 15.75);
  EXPECT_EQ(doc["checks"][2]["name"].str(), "atai2");
  EXPECT_EQ(doc["checks"][2]["x"].num(), 160);
  EXPECT_EQ(doc["texts"][1]["name"].str(), "Text2");
  EXPECT_EQ(doc["texts"][1]["in"].str(), "gamen");
  EXPECT_EQ(doc["texts"][1]["points"].num(), 20.25);
  EXPECT_EQ(doc["combo"]["items"].size(), 6u);
  EXPECT_EQ(doc["combo"]["items"][5].str(), "250");
  EXPECT_EQ(doc["combo"]["initial"].str(), "100");
  EXPECT_EQ(doc["panel"]["background"].str(), "#FFFFC0");
  EXPECT_EQ(doc["markers"][2]["shape"].str(), "rectangle");
  EXPECT_EQ(doc["markers"][2]["y"].num(), 464);

  ASSERT_EQ(doc["guides"].size(), 7u);
  const Value& line6 = doc["guides"][6];
  EXPECT_EQ(line6["name"].str(), "Line6");
  EXPECT_EQ(line6["colour"].str(), "#00C000");
  EXPECT_EQ(line6["x1"].num(), 104);
  EXPECT_EQ(line6["y2"].num(), 520);
  EXPECT_EQ(doc["guides"][5]["colour"].str(), "#FF0000");  // Line5(1)
  EXPECT_EQ(doc["guides"][3]["colour"].str(), "#808000");  // Line3(1)

  // The expectation inside the loop runs only if the label is met. The flag makes a missing Label7
  // a failure instead of a silent pass.
  bool sawLabel7 = false;
  for (std::size_t i = 0; i < doc["labels"].size(); ++i)
    if (doc["labels"][i]["name"].str() == "Label7") {
      sawLabel7 = true;
      EXPECT_EQ(doc["labels"][i]["text"].str(), "位" + std::string(kIdeo) + std::string(kIdeo) + " 置");
    }
  EXPECT_TRUE(sawLabel7);
  EXPECT_EQ(doc["shapes"][2]["border"].v.index(), 0u);  // the road has no border: null
  // Comparing the variants checks kind and value together, so the string "true" or an absent field
  // would fail.
  EXPECT_EQ(doc["lines"][2]["dashed"].v, Value{true}.v);

  ASSERT_EQ(doc["stacking"].size(), 34u);
  EXPECT_EQ(doc["stacking"][0].str(), "Label19");
  EXPECT_EQ(doc["stacking"][33].str(), "Shape4");
  ASSERT_EQ(doc["focusOrder"].size(), 24u);
  EXPECT_EQ(doc["focusOrder"][0].str(), "gamen");
  EXPECT_EQ(doc["focusOrder"][23].str(), "Text4");
}

TEST(LayoutJson, NumbersAsTheyAreWritten) {
  // At most six decimals are written, rounded, with no trailing zeros and no exponent. So
  // 0.0000015 becomes 0.000002, 1e-7 becomes 0, and a negative value that rounds to zero loses its
  // sign. Large values keep all their digits, as 1234567.125 shows.
  const std::pair<double, std::string_view> cases[] = {
      {0, "0"},          {18, "18"},         {20.25, "20.25"},       {-0.5, "-0.5"},        {0.1, "0.1"},
      {15.75, "15.75"},  {1e-7, "0"},        {-1e-7, "0"},           {-0.0, "0"},           {0.0000015, "0.000002"},
      {1234567.125, "1234567.125"},          {-942.000001, "-942.000001"},                  {2147483647, "2147483647"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(ichi::json::number(v), text) << v;
}

}  // namespace
