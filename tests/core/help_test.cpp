// The help both screens show: what it says, the lesson's answers only when
// asked for, and the textbook's words.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/help.h"
#include "core/menu.h"
#include "core/problem.h"

namespace {

bool has(const std::string& text, std::string_view what) { return text.find(what) != std::string::npos; }

// The minutes at which the lines cross, and where.
constexpr std::string_view kAnswers[] = {"30 分", "2500 m", "16 分", "40 分", "64 分"};

TEST(Help, AnswersOnlyWhenShown) {
  const std::string hidden = ichi::helpText(false), shown = ichi::helpText(true);
  for (std::string_view a : kAnswers) {
    EXPECT_FALSE(has(hidden, a)) << a;
    EXPECT_TRUE(has(shown, a)) << a;
  }
  // At 40 分 both go towards the station: the bus overtakes A there; at 16
  // and 64 分 they come towards each other.
  EXPECT_TRUE(has(shown, "追い越すのは 40 分"));
  EXPECT_TRUE(has(shown, "出会うのは 16 分と 64 分"));
  // Without the answers the pupil is told where to read them.
  EXPECT_TRUE(has(hidden, "交わる点"));
}

TEST(Help, SaysWhatEachPartOfTheWindowDoes) {
  for (bool answers : {false, true}) {
    const std::string t = ichi::helpText(answers);
    SCOPED_TRACE(answers);
    // A title and its sections, as headings.
    EXPECT_TRUE(has(t, "<h2>使い方 — １次関数の利用</h2>"));
    for (std::string_view h : {"<h3>問題</h3>", "<h3>ボタン</h3>", "<h3>グラフの読み方</h3>", "<h3>キー</h3>"})
      EXPECT_TRUE(has(t, h)) << h;
    for (std::string_view m : {"4000 m", "分速 50 m", "分速 75 m", "10 分遅れて", "分速 200 m", "10 分間止まります",
                               "次 / PageDown", "Esc", "F1", "表示速度", "横軸は時間（分）、縦軸は"})
      EXPECT_TRUE(has(t, m)) << m;
    // Pressing a scenario's button is what makes it run.
    EXPECT_TRUE(has(t, "「自動」のボタンを押すと"));
    // The textbook's words, not the everyday ones.
    for (std::string_view old : {"10 分から", "横の軸", "たての軸", "まっすぐな線", "かたむき"})
      EXPECT_FALSE(has(t, old)) << old;
    // Every element that opens is closed.
    for (std::string_view tag : {"h2", "h3", "p", "ul", "li", "b"}) {
      const std::string open = "<" + std::string(tag) + ">", close = "</" + std::string(tag) + ">";
      size_t opens = 0, closes = 0;
      for (size_t i = t.find(open); i != std::string::npos; i = t.find(open, i + 1)) ++opens;
      for (size_t i = t.find(close); i != std::string::npos; i = t.find(close, i + 1)) ++closes;
      EXPECT_GT(opens, 0u) << tag;
      EXPECT_EQ(opens, closes) << tag;
    }
  }
}

// The teacher's menu is in the help, every item by its name and its key, in
// the menu's order.
TEST(Help, ListsTheTeachersMenuWithItsKeys) {
  const std::string t = ichi::helpText(false);
  const std::size_t section = t.find("<h3>先生用のメニュー</h3>");
  ASSERT_NE(section, std::string::npos);
  EXPECT_TRUE(has(t, "Shift+F10"));
  std::size_t at = section;
  for (const ichi::menu::Row& r : ichi::menu::items()) {
    std::string shown = "<b>" + std::string(r.name);
    if (!r.key.empty()) shown += "（" + std::string(r.key) + "）";
    shown += "</b>";
    const std::size_t here = t.find(shown, at);
    ASSERT_NE(here, std::string::npos) << shown;
    at = here;
  }
  for (std::string_view key : {"Ctrl+C", "Ctrl+S", "Ctrl+P", "PageUp", "（P）"}) EXPECT_TRUE(has(t, key)) << key;
}

// The section on predictions: every prediction item by its name (and key),
// the problem's own snap and keyboard steps, and whole elements. It joins
// the help when the menus have the items.
TEST(Help, PredictionsSection) {
  const std::string t = ichi::predictionHelp(ichi::defaultProblem());
  for (std::string_view m : {"<h3>予想</h3>", "<b>予想を描く（Y）</b>", "<b>予想を消す</b>", "<b>予想と比べる</b>",
                             "<b>予想をリンクでコピー</b>", "<b>みんなの予想</b>", "道のりは 10 m ごと",
                             "1 分、10 m ずつ。Shift を押しながらだと 5 分、500 m ずつ", "Backspace", "線は 3 本まで"})
    EXPECT_TRUE(has(t, m)) << m;
  for (std::string_view tag : {"h3", "p", "ul", "li", "b"}) {
    const std::string open = "<" + std::string(tag) + ">", close = "</" + std::string(tag) + ">";
    size_t opens = 0, closes = 0;
    for (size_t i = t.find(open); i != std::string::npos; i = t.find(open, i + 1)) ++opens;
    for (size_t i = t.find(close); i != std::string::npos; i = t.find(close, i + 1)) ++closes;
    EXPECT_EQ(opens, closes) << tag;
  }
  // 1000 m in an hour: a snap of 5 m, Shift by 5 minutes and 100 m.
  ichi::Problem p = ichi::defaultProblem();
  p.road = 1000;
  p.minutes = 60;
  const std::string other = ichi::predictionHelp(p);
  EXPECT_TRUE(has(other, "道のりは 5 m ごと"));
  EXPECT_TRUE(has(other, "1 分、5 m ずつ。Shift を押しながらだと 5 分、100 m ずつ"));
  // In the help exactly when the menus have the items.
  const bool shown = !ichi::menu::item(ichi::menu::Item::Predict).pending;
  EXPECT_EQ(has(ichi::helpText(false), "<h3>予想</h3>"), shown);
  EXPECT_EQ(has(ichi::helpText(p, true), "<h3>予想</h3>"), shown);
}

// Another problem's help tells its own road and names, and keeps the
// default's written-out answers out even when they are asked for.
TEST(Help, AnotherProblemTellsItsOwnNumbers) {
  ichi::Problem p = ichi::defaultProblem();
  p.road = 3000;
  p.travellers[0].name = "兄";
  p.travellers[0].points = {{0, 3000}, {60, 0}};
  const std::string t = ichi::helpText(p, true);
  EXPECT_TRUE(has(t, "3000 m"));
  EXPECT_TRUE(has(t, "兄"));
  EXPECT_FALSE(has(t, "追い越すのは 40 分"));
  EXPECT_FALSE(has(t, "分速 75 m でＡさんを追いかけます"));
  // Names are text, never markup.
  p.title = "<b>x</b>";
  EXPECT_TRUE(has(ichi::helpText(p, false), "&lt;b&gt;x&lt;/b&gt;"));
}

}  // namespace
