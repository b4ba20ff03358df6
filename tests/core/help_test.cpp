// The help both screens show: what it says, the lesson's answers only when
// asked for, and the textbook's words.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/help.h"
#include "core/keys.h"
#include "core/menu.h"
#include "core/problem.h"
#include "problems.h"

namespace {

bool has(const std::string& text, std::string_view what) { return text.find(what) != std::string::npos; }

// The minutes at which the lines cross, and where.
constexpr std::string_view kAnswers[] = {"30 分", "2500 m", "16 分", "40 分", "64 分"};

TEST(Help, AnswersOnlyWhenShown) {
  const std::string hidden = ichi::helpText(ichi::defaultProblem(), false), shown = ichi::helpText(ichi::defaultProblem(), true);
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
    const std::string t = ichi::helpText(ichi::defaultProblem(), answers);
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
  const std::string t = ichi::helpText(ichi::defaultProblem(), false);
  const std::size_t section = t.find("<h3>先生用のメニュー</h3>");
  ASSERT_NE(section, std::string::npos);
  EXPECT_TRUE(has(t, "Shift+F10"));
  std::size_t at = section;
  for (const ichi::menu::Row& r : ichi::menu::items()) {
    std::string shown = "<b>" + std::string(r.name);
    if (const std::string key = ichi::keys::shown(r.id); !key.empty()) shown += "（" + key + "）";
    shown += "</b>";
    const std::size_t here = t.find(shown, at);
    ASSERT_NE(here, std::string::npos) << shown;
    at = here;
  }
  for (std::string_view key : {"Ctrl+C", "Ctrl+S", "Ctrl+P", "PageUp", "（P）"}) EXPECT_TRUE(has(t, key)) << key;
}

// The section on predictions: every prediction item by its name (and key),
// the problem's own snap and keyboard steps, and whole elements, in the help
// of every problem.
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
  EXPECT_TRUE(has(ichi::helpText(ichi::defaultProblem(), false), t));
  EXPECT_TRUE(has(ichi::helpText(p, true), other));
  EXPECT_TRUE(has(ichi::helpText(ichi::defaultProblem(), false), "<b>予想を描く（Y）</b>："));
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

// A problem's own names of its ends and its own text: the help tells the
// text first, as plain text, and names the ends as the problem does, in the
// graph's words too.
TEST(Help, ThePlacesAndTheTextOfTheProblem) {
  ichi::Problem p = ichi::test::problem(ichi::test::kThreeKm);
  p.top = "家";
  p.bottom = "学校";
  p.text = "一行目の<b>文</b>\n\n二行目";
  const std::string t = ichi::helpText(p, true);
  EXPECT_TRUE(has(t, "<h3>問題</h3>\n<p>一行目の&lt;b&gt;文&lt;/b&gt;</p>\n<p>二行目</p>\n<p>兄と弟：家と学校を結ぶ 3000 m")) << t;
  EXPECT_TRUE(has(t, "<li><b>兄</b>は 0 分に家を出発し、分速 50 m で学校へ向かい、60 分に着きます。</li>")) << t;
  EXPECT_TRUE(has(t, "横軸は時間（分）、縦軸は学校からの道のり（m）です。"));
  EXPECT_TRUE(has(t, "<b>値</b>（位置の右）：学校からの道のり（m）を表示します。"));
  for (std::string_view usual : {"駅から", "駅へ", "駅を", "駅で", "公園を", "公園へ", "公園で"}) EXPECT_FALSE(has(t, usual)) << usual;
  // Without a text of its own, the timetables tell it alone.
  p.text.clear();
  EXPECT_TRUE(has(ichi::helpText(p, false), "<h3>問題</h3>\n<p>兄と弟：家と学校を結ぶ 3000 m"));
}

// A teacher's problem, as the help tells it: departures, speeds and stops
// always; the minutes of arrival and where each pair's lines cross (as the
// pair's run draws them) only with the answers, as for the window's own.
struct ProblemHelpRow {
  const char* name;
  const char* problem;
  std::vector<std::string_view> hidden, shown;  // items with the answers off and on
  std::vector<std::string_view> answers;        // in neither when they are off
};

class ProblemHelp : public testing::TestWithParam<ProblemHelpRow> {};

TEST_P(ProblemHelp, AnswersOnlyWhenShown) {
  const ProblemHelpRow& row = GetParam();
  const ichi::Problem p = row.problem ? ichi::test::problem(row.problem) : ichi::defaultProblem();
  const std::string hidden = ichi::helpText(p, false), shown = ichi::helpText(p, true);
  for (std::string_view item : row.hidden) EXPECT_TRUE(has(hidden, "<li>" + std::string(item) + "</li>")) << item;
  for (std::string_view item : row.shown) EXPECT_TRUE(has(shown, "<li>" + std::string(item) + "</li>")) << item;
  for (std::string_view a : row.answers) EXPECT_FALSE(has(hidden, a)) << a;
  EXPECT_TRUE(has(hidden, "交わる点を横軸の目もりで読み取ります"));
  for (const std::string& t : {hidden, shown}) {
    EXPECT_FALSE(has(t, "駅から駅から"));
    if (row.problem) {
      EXPECT_FALSE(has(t, "追い越すのは 40 分"));  // the window's own answers
    }
  }
}

const ProblemHelpRow kProblemHelp[] = {
    // The window's own: its statement says when A arrives (the end of the
    // graph); the crossings come with the answers.
    {"Own",
     nullptr,
     {"<b>Ａさん</b>は 0 分に公園を出発し、分速 50 m で駅へ歩きます（80 分で着きます）。",
      "<b>Ｂさん</b>はＡさんより 10 分遅れて公園を出発し、分速 75 m でＡさんを追いかけます。"},
     {"ＢさんがＡさんに追いつくのは 30 分（駅から 2500 m の所）です。",
      "バスがＡさんと出会うのは 16 分と 64 分、バスがＡさんを追い越すのは 40 分です。"},
     {"30 分", "2500 m", "16 分", "40 分", "64 分", "190/3"}},
    {"ThreeKm",
     ichi::test::kThreeKm,
     {"<b>兄</b>は 0 分に公園を出発し、分速 50 m で駅へ向かいます。",
      "<b>弟</b>は 10 分に公園を出発し、分速 75 m で駅へ向かいます。そのあとは駅で止まっています。",
      "<b>バス</b>は 0 分に駅を出発し、分速 150 m で公園へ向かいます。公園で 10 分止まったあと、分速 150 m で駅へ向かいます。"
      "そのあとは駅で止まっています。"},
     {"<b>兄</b>は 0 分に公園を出発し、分速 50 m で駅へ向かい、60 分に着きます。",
      "<b>弟</b>は 10 分に公園を出発し、分速 75 m で駅へ向かい、50 分に着きます。そのあとは駅で止まっています。",
      "<b>バス</b>は 0 分に駅を出発し、分速 150 m で公園へ向かい、20 分に着きます。公園で 10 分止まったあと、"
      "分速 150 m で駅へ向かい、50 分に着きます。そのあとは駅で止まっています。",
      "兄と弟の線が交わるのは、30 分・駅から 1500 m の所と、60 分・駅です。",
      "兄とバスの線が交わるのは、15 分・駅から 2250 m の所と、45 分・駅から 750 m の所と、60 分・駅です。"},
     {"着きます", "30 分", "15 分", "45 分", "1500 m", "2250 m"}},
    {"Fractions",
     ichi::test::kFractions,
     {"<b>兄</b>は 0 分に公園を出発し、分速 196/3 m（約 65.3 m）で駅へ向かいます。そのあとは駅で止まっています。",
      "<b>弟</b>は 0 分に駅を出発し、分速 308/3 m（約 102.7 m）で公園へ向かいます。そのあとは公園で止まっています。",
      "<b>バス</b>は 0 分に駅を出発し、分速 100 m で公園へ向かいます。公園で 12 分止まったあと、分速 200/3 m（約 66.7 m）で"
      "駅へ向かいます。"},
     {"<b>兄</b>は 0 分に公園を出発し、分速 196/3 m（約 65.3 m）で駅へ向かい、1800/49 分（約 36.7 分）に着きます。"
      "そのあとは駅で止まっています。",
      "<b>弟</b>は 0 分に駅を出発し、分速 308/3 m（約 102.7 m）で公園へ向かい、1800/77 分（約 23.4 分）に着きます。"
      "そのあとは公園で止まっています。",
      "<b>バス</b>は 0 分に駅を出発し、分速 100 m で公園へ向かい、24 分に着きます。公園で 12 分止まったあと、"
      "分速 200/3 m（約 66.7 m）で駅へ向かい、72 分に着きます。",
      "兄と弟の線が交わるのは、100/7 分（約 14.3 分）・駅から 4400/3 m（約 1466.7 m）の所です。",
      "兄とバスの線が交わるのは、450/31 分（約 14.5 分）・駅から 45000/31 m（約 1451.6 m）の所です。"},
     {"着きます", "1800/49", "1800/77", "100/7", "450/31", "24 分"}},
    // Out to the middle of the road and back: named once, 「駅から 1000 m の所」.
    {"ThereAndBack",
     ichi::test::kReturn,
     {"<b>姉</b>は 0 分に公園を出発し、分速 100 m で駅から 1000 m の所へ向かいます。駅から 1000 m の所で 10 分止まったあと、"
      "分速 100 m で公園へ向かいます。そのあとは公園で止まっています。",
      "<b>妹</b>は 0 分に駅を出発し、分速 100 m で駅から 1000 m の所へ向かいます。駅から 1000 m の所で折り返し、"
      "分速 50 m で駅へ向かいます。そのあとは駅で止まっています。",
      "<b>父</b>は 0 分に駅を出発し、分速 100 m で駅から 1000 m の所へ向かいます。駅から 1000 m の所で 5 分止まったあと、"
      "分速 50 m で駅へ向かいます。そのあとは駅で止まっています。"},
     {"<b>姉</b>は 0 分に公園を出発し、分速 100 m で駅から 1000 m の所へ向かい、10 分に着きます。駅から 1000 m の所で "
      "10 分止まったあと、分速 100 m で公園へ向かい、30 分に着きます。そのあとは公園で止まっています。",
      "<b>妹</b>は 0 分に駅を出発し、分速 100 m で駅から 1000 m の所へ向かい、10 分に着きます。駅から 1000 m の所で"
      "折り返し、分速 50 m で駅へ向かい、30 分に着きます。そのあとは駅で止まっています。",
      "<b>父</b>は 0 分に駅を出発し、分速 100 m で駅から 1000 m の所へ向かい、10 分に着きます。駅から 1000 m の所で "
      "5 分止まったあと、分速 50 m で駅へ向かい、35 分に着きます。そのあとは駅で止まっています。",
      "姉と妹の線が交わるのは、10 分・駅から 1000 m の所です。",
      "姉と父の線が交わったり重なったりするのは、10〜15 分・駅から 1000 m の所です。"},
     {"着きます", "30 分", "35 分", "10〜15 分"}},
};

INSTANTIATE_TEST_SUITE_P(Problems, ProblemHelp, testing::ValuesIn(kProblemHelp),
                         [](const testing::TestParamInfo<ProblemHelpRow>& i) { return std::string(i.param.name); });

}  // namespace
