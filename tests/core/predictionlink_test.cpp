// Predictions as links: the text written for the built-in problem and for
// others, read back; every way a link can be wrong, with its message; a
// class of 40 links pasted at once, with blank and bad lines among them,
// and the table of where the class put the crossing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/predictionlink.h"
#include "core/problem.h"
#include "brothers.h"
#include "core/problemfile.h"

namespace {

using namespace ichi;
using namespace ichi::predict;
using R = Rational;
using test::brothers;

const std::string kKey = "b3dea36e";  // FNV-1a of the built-in problem's file, worked out apart
const Line kA{{0, 4000}, {80, 0}};
const Line kBus{{0, 0}, {20, 4000}, {30, 4000}, {50, 0}};

TEST(PredictionLink, WrittenAndReadBack) {
  const std::vector<Line> lines{kA, kBus, {{10, 4000}}};  // a line of one point is left out
  const std::string text = writeLink(defaultProblem(), lines);
  EXPECT_EQ(problemKey(defaultProblem()), kKey);
  EXPECT_EQ(text, "1." + kKey + ".0_4000-80_0.0_0-20_4000-30_4000-50_0");
  const LinesOrError back = readLink(defaultProblem(), text);
  ASSERT_TRUE(back.lines) << back.error;
  EXPECT_EQ(*back.lines, (std::vector<Line>{kA, kBus}));
  EXPECT_EQ(back.error, "");
}

// A road's end that is a fraction is written as one.
TEST(PredictionLink, AFractionalRoadsEnd) {
  Problem p = defaultProblem();
  p.road = R(2001, 2);
  p.minutes = 20;
  p.travellers = {{{"Ａ", {{0, R(2001, 2)}, {20, 0}}}, {"Ｂ", {{0, 0}}}, {"Ｃ", {{0, 0}}}}};
  ASSERT_EQ(checkProblem(p), "");
  const std::vector<Line> lines{{{0, R(2001, 2)}, {20, 995}}};
  const std::string text = writeLink(p, lines);
  EXPECT_EQ(text.substr(10), ".0_2001/2-20_995");
  const LinesOrError back = readLink(p, text);
  ASSERT_TRUE(back.lines) << back.error;
  EXPECT_EQ(*back.lines, lines);
}

TEST(PredictionLink, TheFragmentCarriesTheProblem) {
  const std::string fragment = linkFragment(defaultProblem(), std::vector<Line>{kA});
  // {"title": … in base64url.
  EXPECT_EQ(fragment.substr(0, 21), "#problem=eyJ0aXRsZSI6");
  EXPECT_NE(fragment.find("&predict=1." + kKey + ".0_4000-80_0"), std::string::npos);
  const std::string links[] = {"https://school.example/ichijikansu.html" + fragment, fragment, fragment.substr(1),
                               "predict=1." + kKey + ".0_4000-80_0", "\u3000 " + fragment + " \r"};
  for (const std::string& link : links) {
    const LinesOrError r = readPastedLink(defaultProblem(), link);
    ASSERT_TRUE(r.lines) << link << ": " << r.error;
    EXPECT_EQ(*r.lines, std::vector<Line>{kA}) << link;
  }
}

struct Bad {
  std::string text;
  std::string why;
};

std::string points(int n) {
  std::string s;
  for (int m = 0; m < n; ++m) s += (m ? "-" : "") + std::to_string(m) + "_0";
  return s;
}

const std::string k = "1." + kKey + ".";

const Bad kBadLinks[] = {
    {"", "予想のリンクが正しくありません。もう一度コピーしてください"},
    {"1", "予想のリンクが正しくありません。もう一度コピーしてください"},
    {"1.b3dea36", "予想のリンクが正しくありません。もう一度コピーしてください"},
    {"x.b3dea36e.0_0-1_0", "予想のリンクの 1 文字目に使えない文字があります"},
    {"1.B3DEA36E.0_0-1_0", "予想のリンクの 3 文字目に使えない文字があります"},
    {k + "0_0-1_0 ", "予想のリンクの 19 文字目に使えない文字があります"},
    {k + "0_0-1_0\xe3\x80\x80", "予想のリンクの 19 文字目に使えない文字があります"},
    {"2." + kKey + ".0_0-1_0", "この予想のリンクの版（2）は、このページでは読めません"},
    {"01." + kKey + ".0_0-1_0", "予想のリンクが正しくありません。もう一度コピーしてください"},
    {"1.00000000.0_0-1_0", "ほかの問題の予想です"},
    {"1." + kKey, "予想の線がありません"},
    {k + "0_0-1_0.0_0-1_0.0_0-1_0.0_0-1_0", "予想の線が多すぎます（3 本まで）"},
    {k + "0_0", "1 本目の線：点が足りません（2 つから）"},
    {k + "0_0-1_0.", "2 本目の線：点が足りません（2 つから）"},
    {k + points(51), "1 本目の線：点が多すぎます（50 個まで）"},
    {k + "0_0-81_0", "1 本目の線の 2 番目の点：時間が 80 分を過ぎています"},
    {k + "10_0-5_0", "1 本目の線の 2 番目の点：時間が前の点より前です"},
    {k + "0_0-1_0.10_0-10_10", "2 本目の線の 2 番目の点：時間が前の点と同じです"},
    {k + "0_0-1_4010", "1 本目の線の 2 番目の点：道の外です（0〜4000 m）"},
    {k + "0_0-1_15", "1 本目の線の 2 番目の点：道のりが 10 m ごとの目もりにありません"},
    {k + "0_0-1_1/2", "1 本目の線の 2 番目の点：道のりが 10 m ごとの目もりにありません"},
    {k + "0_0-1_20/2", "1 本目の線の 2 番目の点：読めません"},
    {k + "0_0-01_10", "1 本目の線の 2 番目の点：読めません"},
    {k + "0_0-1_10_5", "1 本目の線の 2 番目の点：読めません"},
    {k + "0_0-1_10-", "1 本目の線の 3 番目の点：読めません"},
    {k + "0_0-_10", "1 本目の線の 2 番目の点：読めません"},
    {k + "0_0-9999999999_10", "1 本目の線の 2 番目の点：読めません"},
    {k + std::string(3000, '0'), "予想のリンクが長すぎます（2048 文字まで）"},
};

TEST(PredictionLink, BadLinksSayWhatIsWrong) {
  for (const Bad& b : kBadLinks) {
    const LinesOrError r = readLink(defaultProblem(), b.text);
    EXPECT_FALSE(r.lines) << b.text;
    EXPECT_EQ(r.error, b.why) << b.text;
  }
}

TEST(PredictionLink, BadPastedLinesSayWhatIsWrong) {
  const std::string mine = "#predict=1." + kKey + ".0_4000-80_0";
  Problem hidden = brothers();
  hidden.title = "兄\u202eと弟";  // would turn the message round
  const Bad rows[] = {
      {"田中です。よろしくお願いします", "予想のリンクではありません"},
      {"https://school.example/ichijikansu.html", "予想のリンクではありません"},
      {"https://school.example/ichijikansu.html#problem=eyJ9", "予想のリンクではありません（「predict=」がありません）"},
      {mine + "&predict=1", "リンクに「predict=」が 2 つあります"},
      {mine + "&name=tanaka", "リンクに知らない項目「name」があります"},
      {mine + "&", "予想のリンクではありません"},
      // Another problem's link names it by the title it carries.
      {linkFragment(brothers(), std::vector<Line>{{{0, 3000}, {60, 0}}}), "ほかの問題「兄と弟」の予想です"},
      // A problem the reader refuses (its title would turn the message
      // round) is named by nothing of its own.
      {linkFragment(hidden, std::vector<Line>{{{0, 3000}, {60, 0}}}), "ほかの問題の予想です"},
      {"#predict=1.00000000.0_0-1_0", "ほかの問題の予想です"},
      {std::string(kMaxPastedLineBytes + 1, 'a'), "リンクが長すぎます（100000 バイトまで）"},
  };
  for (const Bad& b : rows) {
    const LinesOrError r = readPastedLink(defaultProblem(), b.text);
    EXPECT_FALSE(r.lines) << b.text;
    EXPECT_EQ(r.error, b.why) << b.text.substr(0, 80);
  }
  // A link without its problem, on another problem's screen: its key names no problem.
  EXPECT_EQ(readPastedLink(brothers(), mine).error, "ほかの問題の予想です");
  // With it, the window's own problem is named like any other.
  EXPECT_EQ(readPastedLink(brothers(), linkFragment(defaultProblem(), std::vector<Line>{{{0, 4000}, {80, 0}}})).error,
            "ほかの問題「公園と駅」の予想です");
}

// ---- the class ------------------------------------------------------------------

// Forty pupils: A as it is and B from the park at 10, reaching the station
// at 50 (crossing A at 20 分), at 60 (at 80/3, in the band of 25) or at 63
// (at 800/27, about 29.6: the band of 30).
std::string classText(std::vector<std::string>* expectedMessages) {
  std::string text;
  int line = 0;
  const auto add = [&](const std::string& s) {
    text += s + "\n";
    ++line;
  };
  for (int i = 0; i < 40; ++i) {
    const int arrives = i < 20 ? 50 : i < 35 ? 60 : 63;
    add("https://school.example/ichijikansu.html" +
        linkFragment(defaultProblem(), std::vector<Line>{kA, {{10, 4000}, {arrives, 0}}}));
    if (i == 9) add("");
    if (i == 19) add("\u3000 \t\r");
    if (i == 29) {
      add("先生へ");
      expectedMessages->push_back(std::to_string(line) + " 行目：予想のリンクではありません");
      add("#predict=1." + kKey + ".0_0-90_0");
      expectedMessages->push_back(std::to_string(line) + " 行目：1 本目の線の 2 番目の点：時間が 80 分を過ぎています");
    }
  }
  return text;
}

TEST(ClassPredictions, FortyLinksAtOnce) {
  std::vector<std::string> messages;
  const std::string text = classText(&messages);
  const ClassPredictions c = readClass(defaultProblem(), text);
  ASSERT_EQ(c.pupils.size(), 40u);
  EXPECT_EQ(c.messages, messages);
  EXPECT_EQ(c.messages[0], "33 行目：予想のリンクではありません");  // after 30 links and 2 blank lines
  EXPECT_EQ(c.pupils[0].line, 1);
  EXPECT_EQ(c.pupils[10].line, 12);
  EXPECT_EQ(c.pupils[0].lines, (std::vector<Line>{kA, {{10, 4000}, {50, 0}}}));
  // The table: 5-minute bands centred on the finer grid, 0 to 80 分.
  EXPECT_EQ(c.bandMinutes, 5);
  ASSERT_EQ(c.bands.size(), 17u);
  EXPECT_EQ(c.bands[4].label, "20 分ごろ");
  EXPECT_EQ(c.bands[4].from, R(35, 2));
  EXPECT_EQ(c.bands[4].to, R(45, 2));
  EXPECT_EQ(c.bands[0].from, R(0));
  EXPECT_EQ(c.bands[16].to, R(80));
  std::vector<int> counts;
  for (const auto& b : c.bands) counts.push_back(b.count);
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 0, 20, 15, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(c.withoutCrossing, 0);
  // Every line in the overlay, in pixels.
  const auto lines = overlay(Scale(defaultProblem()), c);
  ASSERT_EQ(lines.size(), 80u);
  EXPECT_EQ(lines[0], (std::vector<Point>{{70, 40}, {470, 440}}));
  EXPECT_EQ(lines[1], (std::vector<Point>{{120, 40}, {320, 440}}));
  // What the screen writes: the count, the bands that have crossings, then the refusals.
  std::vector<std::string> want = {"40 人の予想を重ねました", "線が交わるところ（人数）", "20 分ごろ　20", "25 分ごろ　15",
                                   "30 分ごろ　5"};
  want.insert(want.end(), messages.begin(), messages.end());
  EXPECT_EQ(summary(c), want);
}

TEST(ClassPredictions, BoundsAndOtherProblems) {
  std::string text;
  const std::string link = "#predict=1." + kKey + ".0_4000-80_0.0_0-80_4000\n";
  for (int i = 0; i < 61; ++i) text += link;
  const ClassPredictions many = readClass(defaultProblem(), text);
  EXPECT_EQ(many.pupils.size(), 60u);
  EXPECT_EQ(many.messages, std::vector<std::string>{"61 行目から先は読みませんでした（60 本まで）"});
  EXPECT_EQ(many.bands[8].count, 60);  // all at 40 分
  // On another problem every one is refused, by its line.
  const ClassPredictions other = readClass(brothers(), "\n" + link);
  EXPECT_TRUE(other.pupils.empty());
  EXPECT_EQ(other.messages, std::vector<std::string>{"2 行目：ほかの問題の予想です"});
  EXPECT_EQ(other.bands.size(), 13u);  // 0 to 60 分 by 5
  // Too much at once: nothing is read.
  const ClassPredictions huge = readClass(defaultProblem(), std::string(kMaxClassBytes + 1, '\n'));
  EXPECT_EQ(huge.messages,
            std::vector<std::string>{"貼りつけた文字が多すぎます（" + std::to_string(kMaxClassBytes) + " バイトまで）"});
  // Lines that never cross are counted apart.
  const ClassPredictions apart = readClass(defaultProblem(), "#predict=1." + kKey + ".0_4000-80_10.0_0-80_0");
  EXPECT_EQ(apart.withoutCrossing, 1);
  EXPECT_EQ(summary(apart), (std::vector<std::string>{"1 人の予想を重ねました", "交わらない予想　1"}));
}

// A short span: the grid's step is a minute, its half no whole minute, so
// the bands are a minute wide.
TEST(ClassPredictions, BandsOfAShortSpan) {
  Problem p = brothers();
  p.minutes = 8;
  p.travellers[0].points = {{0, 3000}, {8, 0}};
  p.travellers[1].points = {{0, 0}, {8, 3000}};
  const ClassPredictions c = readClass(p, "");
  EXPECT_EQ(c.bandMinutes, 1);
  ASSERT_EQ(c.bands.size(), 9u);
  EXPECT_EQ(c.bands[8].label, "8 分ごろ");
  EXPECT_EQ(c.bands[8].from, R(15, 2));
}

}  // namespace
