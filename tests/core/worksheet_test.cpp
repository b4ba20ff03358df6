// The worksheet: the questions the core asks of a problem and their answers,
// against answers worked out by hand; the page's layout, which must hold
// every text inside its box and the paper's margins, for the window's
// problem, every shelf problem and random ones; the key, in the same places.

#include <gtest/gtest.h>

#include <random>

#include "core/problemfile.h"
#include "core/worksheet.h"
#include "shelf.h"

namespace {

using namespace ichi;
using namespace ichi::sheet;

TEST(Worksheet, TheWindowsOwnProblemsQuestionsAndAnswers) {
  const std::vector<Question> q = questions(defaultProblem());
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Ａさんの速さは分速何 m ですか。", "分速 50 m"},
      {"Ｂさんの速さは分速何 m ですか。", "分速 75 m"},
      {"バスの速さは分速何 m ですか。", "分速 200 m"},
      {"Ａさんについて、y を x の式で表しましょう。x の変域も書きましょう。", "y = −50x + 4000（0 ≦ x ≦ 80）"},
      {"Ｂさんについて、y を x の式で表しましょう。x の変域も書きましょう。", "y = −75x + 4750（10 ≦ x ≦ 190/3）"},
      {"バスについて、y を x の式で表しましょう。x の変域も書きましょう。（グラフの区間ごとに）",
       "y = 200x（0 ≦ x ≦ 20）、y = 4000（20 ≦ x ≦ 30）、y = −200x + 10000（30 ≦ x ≦ 50）、y = 0（50 ≦ x ≦ 60）、"
       "y = 200x − 12000（60 ≦ x ≦ 80）"},
      {"ＢさんがＡさんに追いつくのは何分のときですか。また、それは駅から何 m の所ですか。", "30 分・2500 m"},
      {"Ａさんとバスが出会うのは何回ありますか。それぞれ何分のときで、駅から何 m の所ですか。",
       "3 回：16 分・3200 m、40 分・2000 m、64 分・800 m"},
      // 4750 − 75x = 200x: x = 190/11; 10000 − 200x = 4750 − 75x: x = 42;
      // 200x − 12000 = 4750 − 75x: x = 670/11. 190/11 = 17.27…, 38000/11 =
      // 3454.54…, 670/11 = 60.90…, 2000/11 = 181.81….
      {"Ｂさんとバスが出会うのは何回ありますか。それぞれ何分のときで、駅から何 m の所ですか。",
       "3 回：190/11 分（約 17.3 分）・38000/11 m（約 3454.5 m）、42 分・1600 m、670/11 分（約 60.9 分）・2000/11 m（約 181.8 m）"},
  };
  ASSERT_EQ(q.size(), expected.size());
  for (std::size_t i = 0; i < q.size(); ++i) {
    EXPECT_EQ(q[i].text, expected[i].first) << i;
    EXPECT_EQ(q[i].answer, expected[i].second) << i;
  }
  EXPECT_EQ(variablesSentence(defaultProblem()), "Ａさんが出発してからの時間を x 分、駅からの道のりを y m とします。");
}

TEST(Worksheet, SpeedsThatChangeAndOneWhoNeverMoves) {
  Problem p = defaultProblem();
  p.top = "公園";
  p.bottom = "家";
  p.road = 2400;
  p.minutes = 72;
  p.travellers[0] = {"ゆうた", {{0, 0}, {20, 2400}, {50, 0}}};
  p.travellers[1] = {"あおい", {{0, 2400}, {60, 0}}};
  p.travellers[2] = {"まこと", {{0, 1200}}};
  ASSERT_EQ(checkProblem(p), "");
  const std::vector<Question> q = questions(p);
  ASSERT_EQ(q.size(), 2u + 3u + 3u);  // no speed for one who stands
  EXPECT_EQ(q[0].text, "ゆうたの速さは、0〜20 分と 20〜50 分で、それぞれ分速何 m ですか。");
  EXPECT_EQ(q[0].answer, "0〜20 分：分速 120 m、20〜50 分：分速 80 m");
  EXPECT_EQ(q[4].answer, "y = 1200（0 ≦ x ≦ 72）");
  // 120x = 2400 − 40x: x = 15; 4000 − 80x = 2400 − 40x: x = 40.
  EXPECT_EQ(q[5].answer, "2 回：15 分・1800 m、40 分・800 m");
  EXPECT_EQ(q[7].text, "あおいとまことが出会うのは何分のときですか。また、それは家から何 m の所ですか。");
  EXPECT_EQ(q[7].answer, "30 分・1200 m");
}

TEST(Worksheet, WrapsBetweenCharactersNeverInsideANumberOrAFormula) {
  const double pt = 10;
  const struct {
    const char* text;
    std::vector<const char*> whole;  // kept on one line wherever the line is wide enough
  } rows[] = {
      {"y = 200x（0 ≦ x ≦ 20）、y = 4000（20 ≦ x ≦ 30）、y = −200x + 10000（30 ≦ x ≦ 50）",
       {"y = 200x", "（0 ≦ x ≦ 20）、", "y = −200x + 10000", "（30 ≦ x ≦ 50）"}},
      {"ゆうたは家を出て、分速 120 m で公園まで走り、公園で折り返して、分速 80 m で家へもどりました。",
       {"分速 120 m", "分速 80 m"}},
  };
  for (const auto& r : rows)
    for (double width : {30.0, 45.0, 60.0, 90.0}) {
      const std::vector<std::string> lines = wrap(r.text, pt, width);
      std::string joined, text = r.text;
      for (const std::string& l : lines) {
        EXPECT_LE(textWidth(l, pt), width + 1e-9) << l;
        EXPECT_NE(l.rfind("、", 0), 0u) << "a line starts with 、: " << l;
        EXPECT_NE(l.rfind("）", 0), 0u) << l;
        EXPECT_NE(l.rfind("m", 0), 0u) << "a unit alone at a line's start: " << l;
        EXPECT_NE(l.back(), '=') << l;
        joined += l;
      }
      // Nothing lost but the blanks where a line broke.
      std::erase(text, ' ');
      std::erase(joined, ' ');
      EXPECT_EQ(joined, text);
      for (const char* whole : r.whole) {
        if (textWidth(whole, pt) > width) continue;
        bool found = false;
        for (const std::string& l : lines) found |= l.find(whole) != std::string::npos;
        EXPECT_TRUE(found) << whole << " broken at " << width << " mm";
      }
    }
}

void expectFits(const Problem& p, const std::string& what) {
  const Page sheet = worksheet(p, false), key = worksheet(p, true);
  for (const Page* page : {&sheet, &key})
    for (const Item& it : page->items) {
      EXPECT_GE(it.x, Page::kMargin - 1e-9) << what << it.text;
      EXPECT_GE(it.y, Page::kMargin - 1e-9) << what << it.text;
      EXPECT_LE(it.x + it.w, Page::kWidth - Page::kMargin + 1e-9) << what << it.text;
      EXPECT_LE(it.y + it.h, Page::kHeight - Page::kMargin + 1e-9) << what << it.text;
      if (it.kind == Item::Kind::Text) {
        EXPECT_LE(textWidth(it.text, it.points), it.w + 1e-9) << what << it.text;
      }
    }
  // No two lines of text, nor a text and the graph, share any of the paper.
  for (std::size_t i = 0; i < key.items.size(); ++i)
    for (std::size_t j = i + 1; j < key.items.size(); ++j) {
      const Item &a = key.items[i], &b = key.items[j];
      const auto solid = [](const Item& it) { return it.kind == Item::Kind::Text || it.kind == Item::Kind::Graph; };
      if (!solid(a) || !solid(b)) continue;
      const bool apart = a.x + a.w <= b.x + 1e-9 || b.x + b.w <= a.x + 1e-9 || a.y + a.h <= b.y + 1e-9 || b.y + b.h <= a.y + 1e-9;
      EXPECT_TRUE(apart) << what << "「" << a.text << "」 over 「" << b.text << "」";
    }
  // The key is the sheet with the answers: everything else in the same place.
  std::vector<Item> rest;
  for (const Item& it : key.items)
    if (!it.answer) rest.push_back(it);
  ASSERT_EQ(rest.size(), sheet.items.size()) << what;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    EXPECT_EQ(rest[i].text, sheet.items[i].text) << what;
    EXPECT_EQ(rest[i].x, sheet.items[i].x) << what;
    EXPECT_EQ(rest[i].y, sheet.items[i].y) << what;
  }
  // Every question is on the sheet and every answer on the key.
  std::string onSheet, onKey;
  for (const Item& it : sheet.items) onSheet += it.text;
  for (const Item& it : key.items)
    if (it.answer) onKey += it.text;
  for (const Question& q : questions(p)) {
    std::string qs = q.text, as = q.answer;
    std::erase(qs, ' ');
    std::erase(as, ' ');
    std::string s = onSheet, k = onKey;
    std::erase(s, ' ');
    std::erase(k, ' ');
    EXPECT_NE(s.find(qs), std::string::npos) << what << q.text;
    EXPECT_NE(k.find(as), std::string::npos) << what << q.answer;
  }
  EXPECT_EQ(std::count_if(sheet.items.begin(), sheet.items.end(), [](const Item& it) { return it.kind == Item::Kind::Graph; }), 1)
      << what;
  EXPECT_EQ(std::count_if(sheet.items.begin(), sheet.items.end(), [](const Item& it) { return it.kind == Item::Kind::Box; }), 2)
      << what;
}

TEST(Worksheet, EverythingFitsOnePage) {
  expectFits(defaultProblem(), "the window's problem: ");
  for (const test::ShelfFile& f : test::shelfFiles()) expectFits(*readProblem(f.text).problem, f.name + ": ");
  // A long text, long names, many meetings.
  Problem p = defaultProblem();
  p.title = std::string(40 * 3, 'x').replace(0, 120, "長い題長い題長い題長い題長い題長い題長い題長い題長い題長い題長い題長い題長い題");
  p.text.clear();
  for (int i = 0; i < 400; ++i) p.text += i % 50 == 49 ? "\n" : "文";
  p.top = "ながいなまえ";
  p.bottom = "おなじくなが";
  p.travellers[2].points.clear();
  for (int k = 0; k <= 80; k += 4) p.travellers[2].points.push_back({k, k % 8 ? 4000 : 0});
  ASSERT_EQ(checkProblem(p), "");
  expectFits(p, "a crowded problem: ");
}

}  // namespace
