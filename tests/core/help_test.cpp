// The help both screens show: what it says, the lesson's answers only when
// asked for, and the textbook's words.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/help.h"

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

}  // namespace
