// Problem files: what is read, what is refused and the message that says
// where, and the file the writer makes.

#include "core/problemfile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ichi::Problem;
using ichi::Rational;
using ichi::readProblem;

// The window's own problem as a teacher would type it.
const std::string kDefaultJson = R"({"title": "公園と駅", "road": 4000, "minutes": 80,
 "travellers": [
   {"name": "Ａさん", "points": [[0, 4000], [80, 0]]},
   {"name": "Ｂさん", "points": [[0, 4000], [10, 4000], ["190/3", 0]]},
   {"name": "バス", "points": [[0, 0], [20, 4000], [30, 4000], [50, 0], [60, 0], [80, 4000]]}]})";

// A problem file with one traveller's part (or the head) replaced.
std::string with(const std::string& head, const std::string& a, const std::string& b, const std::string& c) {
  return "{" + head + ", \"travellers\": [" + a + ", " + b + ", " + c + "]}";
}
const std::string kHead = R"("road": 4000, "minutes": 80)";
const std::string kA = R"({"name": "Ａさん", "points": [[0, 4000], [80, 0]]})";
const std::string kB = R"({"name": "Ｂさん", "points": [[0, 4000], [10, 4000], ["190/3", 0]]})";
const std::string kBus = R"({"name": "バス", "points": [[0, 0], [20, 4000]]})";
std::string withB(const std::string& b) { return with(kHead, kA, b, kBus); }
std::string withHead(const std::string& head) { return with(head, kA, kB, kBus); }

TEST(ProblemFile, TheWindowsOwnProblemReadsExactly) {
  const ichi::ProblemOrError r = readProblem(kDefaultJson);
  ASSERT_TRUE(r.problem) << r.error;
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(*r.problem, ichi::defaultProblem());
  EXPECT_EQ(r.problem->travellers[1].points[2].minute, Rational(190, 3));
}

struct NumberRow {
  const char* json;  // as the minute of A's second point
  Rational minute;
};

TEST(ProblemFile, NumbersAndFractionsAreExact) {
  const NumberRow rows[] = {
      {"80", 80},
      {"\"190/3\"", Rational(190, 3)},
      {"\" 190 / 3 \"", Rational(190, 3)},
      {"\"380/6\"", Rational(190, 3)},  // reduced
      {"\"007/2\"", Rational(7, 2)},
      {"12.5", Rational(25, 2)},
      {"\"12.5\"", Rational(25, 2)},
      {"0.125", Rational(1, 8)},
      {"0.0625", Rational(1, 16)},  // four decimals, but the fraction is small
      {"7.50000", Rational(15, 2)},
      {"1e1", 10},
      {"2.5E+1", 25},
      {"500e-1", 50},
      {"1000e-3", 1},
      {"0", 0},  // A moves at once from minute 0 to the station: a jump back in time is refused elsewhere
      {"-0", 0},
      {"0.000000000000000e5", 0},
  };
  for (const NumberRow& r : rows) {
    const std::string a = std::string(R"({"name": "Ａさん", "points": [[0, 4000], [)") + r.json + ", 0]]}";
    const std::string file = with(kHead, a, kB, kBus);
    const ichi::ProblemOrError got = readProblem(file);
    if (r.minute == 0) {
      EXPECT_EQ(got.error, "1 人目（Ａさん）の 2 番目の点：時間が前の点と同じです") << r.json;
      continue;
    }
    ASSERT_TRUE(got.problem) << r.json << ": " << got.error;
    EXPECT_EQ(got.problem->travellers[0].points[1].minute, r.minute) << r.json;
  }
}

struct BadRow {
  const char* what;
  std::string file;
  std::string message;
};

void PrintTo(const BadRow& r, std::ostream* os) { *os << r.what; }

class BadProblem : public testing::TestWithParam<BadRow> {};

TEST_P(BadProblem, IsRefusedWithAMessageThatSaysWhere) {
  const BadRow& r = GetParam();
  const ichi::ProblemOrError got = readProblem(r.file);
  EXPECT_FALSE(got.problem) << r.what;
  EXPECT_EQ(got.error, r.message) << r.what;
}

const BadRow kBadRows[] = {
    // Not JSON, and where it stops being JSON.
    {"empty", "", "JSON として読めません（1 行 1 文字目）：途中で終わっています"},
    {"plain text", "road = 4000", "JSON として読めません（1 行 1 文字目）：読めない文字があります"},
    {"cut short", kDefaultJson.substr(0, 60), "JSON として読めません（2 行 6 文字目）：文字列が閉じていません"},
    {"trailing comma", "{\"road\": 4000,}", "JSON として読めません（1 行 15 文字目）：項目の名前（\"…\"）が要ります"},
    {"missing colon", "{\"road\" 4000}", "JSON として読めません（1 行 9 文字目）：「:」が要ります"},
    {"missing comma in an array", "[1 2]", "JSON として読めません（1 行 4 文字目）：「,」か「]」が要ります"},
    {"column counts characters, not bytes", "{\"title\": \"公園\" x}",
     "JSON として読めません（1 行 16 文字目）：「,」か「}」が要ります"},
    {"text after the end", kDefaultJson + " {}",
     "JSON として読めません（5 行 95 文字目）：最後の括弧のあとに余分なものがあります"},
    {"single quotes", "{'road': 4000}", "JSON として読めません（1 行 2 文字目）：項目の名前（\"…\"）が要ります"},
    {"unclosed string", "{\"title\": \"公園", "JSON として読めません（1 行 14 文字目）：文字列が閉じていません"},
    {"line feed in a string", "{\"title\": \"a\nb\"}",
     "JSON として読めません（1 行 13 文字目）：文字列の中に改行か制御文字があります"},
    {"bad escape", R"({"title": "a\qb"})", "JSON として読めません（1 行 14 文字目）：\\ のあとの文字が正しくありません"},
    {"lone surrogate", R"({"title": "\ud800"})", "JSON として読めません（1 行 18 文字目）：対になっていないサロゲートがあります"},
    {"not UTF-8 (Shift_JIS)", "{\"title\": \"\x8c\xf6\x89\x80\"}",
     "JSON として読めません（1 行 12 文字目）：UTF-8 として正しくない文字があります"},
    {"overlong UTF-8", "{\"title\": \"\xc0\xaf\"}",
     "JSON として読めません（1 行 12 文字目）：UTF-8 として正しくない文字があります"},
    {"overlong three-byte form", "{\"title\": \"\xe0\x80\xaf\"}",
     "JSON として読めません（1 行 12 文字目）：UTF-8 として正しくない文字があります"},
    {"a surrogate in UTF-8", "{\"title\": \"\xed\xa0\x80\"}",
     "JSON として読めません（1 行 12 文字目）：UTF-8 として正しくない文字があります"},
    {"leading zero", "{\"road\": 04000}", "JSON として読めません（1 行 10 文字目）：数の形が正しくありません"},
    {"point without digits", "{\"road\": 4000.}", "JSON として読めません（1 行 15 文字目）：数の形が正しくありません"},
    {"duplicate key", "{\"road\": 4000, \"road\": 3000}", "JSON として読めません（1 行 16 文字目）：項目 \"road\" が２回あります"},
    {"too deep", std::string(17, '[') + std::string(17, ']'),
     "JSON として読めません（1 行 17 文字目）：括弧の入れ子が深すぎます（16 段まで）"},
    {"very deep", std::string(100000, '['), "ファイルが大きすぎます（65536 バイトまで、これは 100000 バイト）"},

    // JSON, but not a problem.
    {"an array", "[]", "問題全体を { } で囲んでください"},
    {"unknown key", withHead(kHead + R"(, "speed": 5)"), "知らない項目 \"speed\" があります"},
    {"title not a string", withHead(kHead + R"(, "title": 5)"), "題（\"title\"）が文字列ではありません"},
    {"title too long", withHead(kHead + ", \"title\": \"" + std::string(41, 'x') + "\""),
     "題（\"title\"）が長すぎます（40 文字まで）"},
    {"no road", withHead(R"("minutes": 80)"), "道のり（\"road\"）がありません"},
    {"road 0", withHead(R"("road": 0, "minutes": 80)"), "道のり（\"road\"）：0 より大きくしてください"},
    {"road negative", withHead(R"("road": -4000, "minutes": 80)"), "道のり（\"road\"）：0 より大きくしてください"},
    {"road a word", withHead(R"("road": "4 km", "minutes": 80)"), "道のり（\"road\"）：数ではありません"},
    {"road true", withHead(R"("road": true, "minutes": 80)"), "道のり（\"road\"）：数ではありません"},
    {"road too long", withHead(R"("road": 100001, "minutes": 80)"), "道のり（\"road\"）：100000 m までにしてください"},
    {"road beyond 64 bits", withHead(R"("road": 1e30, "minutes": 80)"), "道のり（\"road\"）：大きすぎます"},
    {"road with a huge exponent", withHead(R"("road": 1e999999999999, "minutes": 80)"), "道のり（\"road\"）：大きすぎます"},
    {"fraction too fine", withHead(R"("road": "4000/1001", "minutes": 80)"),
     "道のり（\"road\"）：分母が 1000 を超える分数です"},
    {"decimal too fine", withHead(R"("road": 0.0001, "minutes": 80)"),
     "道のり（\"road\"）：分母が 1000 を超える分数です"},
    {"a tiny exponent", withHead(R"("road": 8e-12, "minutes": 80)"), "道のり（\"road\"）：分母が 1000 を超える分数です"},
    {"many decimals", withHead(R"("road": 1.0000000000001, "minutes": 80)"), "道のり（\"road\"）：細かすぎます"},
    {"zero denominator", withHead(R"("road": "4000/0", "minutes": 80)"), "道のり（\"road\"）：分母が 0 です"},
    {"fraction of words", withHead(R"("road": "a/b", "minutes": 80)"), "道のり（\"road\"）：数ではありません"},
    {"fraction with a huge part", withHead(R"("road": "4000/10000000000000", "minutes": 80)"),
     "道のり（\"road\"）：大きすぎます"},
    {"fraction with a part beyond 64 bits", withHead(R"("road": "40000000000000000000000/3", "minutes": 80)"),
     "道のり（\"road\"）：大きすぎます"},
    {"no span", withHead(R"("road": 4000)"), "時間（\"minutes\"）がありません"},
    {"span 0", withHead(R"("road": 4000, "minutes": 0)"), "時間（\"minutes\"）：0 より大きくしてください"},
    {"span a fraction", withHead(R"("road": 4000, "minutes": "160/3")"), "時間（\"minutes\"）：整数の分にしてください"},
    {"span too long", withHead(R"("road": 4000, "minutes": 1001)"), "時間（\"minutes\"）：1000 分までにしてください"},
    {"no travellers", "{" + kHead + "}", "動くもの（\"travellers\"）がありません"},
    {"travellers not a list", "{" + kHead + R"(, "travellers": {}})", "動くもの（\"travellers\"）は [ ] の中に並べてください"},
    {"two travellers", "{" + kHead + ", \"travellers\": [" + kA + ", " + kB + "]}",
     "動くもの（\"travellers\"）は 3 つにしてください（これは 2 つ）"},
    {"four travellers", "{" + kHead + ", \"travellers\": [" + kA + ", " + kB + ", " + kBus + ", " + kA + "]}",
     "動くもの（\"travellers\"）は 3 つにしてください（これは 4 つ）"},
    {"a traveller not an object", withB("[]"), "2 人目が { } ではありません"},
    {"unknown key in a traveller", withB(R"({"name": "Ｂさん", "points": [[0, 0]], "speed": 75})"),
     "2 人目に知らない項目 \"speed\" があります"},

    // Names.
    {"no name", withB(R"({"points": [[0, 0]]})"), "2 人目の名前（\"name\"）がありません"},
    {"name a number", withB(R"({"name": 2, "points": [[0, 0]]})"), "2 人目の名前（\"name\"）が文字列ではありません"},
    {"empty name", withB(R"({"name": "", "points": [[0, 0]]})"), "2 人目の名前が空です"},
    {"blank name", withB(R"({"name": "　 ", "points": [[0, 0]]})"), "2 人目の名前が空です"},
    {"five characters", withB(R"({"name": "Ｂさんです", "points": [[0, 0]]})"),
     "2 人目の名前「Ｂさんです」が長すぎます（4 文字まで）"},
    {"a control character", withB(R"({"name": "B\tさん", "points": [[0, 0]]})"), "2 人目の名前に制御文字があります"},

    // Points.
    {"no points", withB(R"({"name": "Ｂさん"})"), "2 人目（Ｂさん）の点（\"points\"）がありません"},
    {"points not a list", withB(R"({"name": "Ｂさん", "points": 5})"), "2 人目（Ｂさん）の点（\"points\"）が [ ] ではありません"},
    {"empty points", withB(R"({"name": "Ｂさん", "points": []})"), "2 人目（Ｂさん）に点が 1 つもありません"},
    {"a point of three numbers", withB(R"({"name": "Ｂさん", "points": [[0, 0], [1, 2, 3]]})"),
     "2 人目（Ｂさん）の 2 番目の点：[分, m] の形ではありません"},
    {"a point as an object", withB(R"({"name": "Ｂさん", "points": [{"x": 0}]})"),
     "2 人目（Ｂさん）の 1 番目の点：[分, m] の形ではありません"},
    {"a minute not a number", withB(R"({"name": "Ｂさん", "points": [[0, 0], [null, 0]]})"),
     "2 人目（Ｂさん）の 2 番目の点：時間は数ではありません"},
    {"metres not a number", withB(R"({"name": "Ｂさん", "points": [[0, "駅"]]})"),
     "2 人目（Ｂさん）の 1 番目の点：道のりは数ではありません"},
    {"out of time order", withB(R"({"name": "Ｂさん", "points": [[0, 4000], [10, 4000], [5, 0]]})"),
     "2 人目（Ｂさん）の 3 番目の点：時間が前の点より前です"},
    {"the same minute twice", withB(R"({"name": "Ｂさん", "points": [[0, 4000], [10, 4000], [10, 0]]})"),
     "2 人目（Ｂさん）の 3 番目の点：時間が前の点と同じです"},
    {"before minute 0", withB(R"({"name": "Ｂさん", "points": [[-1, 4000]]})"),
     "2 人目（Ｂさん）の 1 番目の点：時間が 0 分より前です"},
    {"past the span", withB(R"({"name": "Ｂさん", "points": [[0, 4000], ["241/3", 0]]})"),
     "2 人目（Ｂさん）の 2 番目の点：時間が 80 分を過ぎています"},
    {"beyond the park", withB(R"({"name": "Ｂさん", "points": [[0, 4000.5]]})"),
     "2 人目（Ｂさん）の 1 番目の点：道の外です（0〜4000 m）"},
    {"beyond the station", withB(R"({"name": "Ｂさん", "points": [[0, -1]]})"),
     "2 人目（Ｂさん）の 1 番目の点：道の外です（0〜4000 m）"},
    {"the road's own fraction in the message", with(R"("road": "8001/2", "minutes": 80)", kA, kB, R"({"name": "バス", "points": [[0, 4001]]})"),
     "3 人目（バス）の 1 番目の点：道の外です（0〜8001/2 m）"},
    {"a minute too fine", withB(R"({"name": "Ｂさん", "points": [[0, 4000], ["1/1001", 0]]})"),
     "2 人目（Ｂさん）の 2 番目の点：時間は分母が 1000 を超える分数です"},
};

INSTANTIATE_TEST_SUITE_P(Table, BadProblem, testing::ValuesIn(kBadRows));

TEST(ProblemFile, TooManyPointsAndAnOversizedFile) {
  std::string points = "[0, 0]";
  for (int m = 1; m <= 100; ++m) points += ", [" + std::to_string(m % 80) + ".5, 0]";
  EXPECT_EQ(readProblem(withB(R"({"name": "Ｂさん", "points": [)" + points + "]}")).error,
            "2 人目（Ｂさん）の点が多すぎます（100 個まで）");

  // Blanks are JSON, so a file padded past the limit is refused for its size alone.
  const std::string padded = kDefaultJson + std::string(ichi::kMaxProblemBytes - kDefaultJson.size(), ' ');
  EXPECT_TRUE(readProblem(padded).problem);
  EXPECT_EQ(readProblem(padded + " ").error, "ファイルが大きすぎます（65536 バイトまで、これは 65537 バイト）");
}

TEST(ProblemFile, ABomIsSkippedAndEscapesAreRead) {
  const ichi::ProblemOrError r = readProblem("\xEF\xBB\xBF" + with(kHead + R"(, "title": "\u516c\u5712 \"A\" \ud83d\ude8c")",
                                                                   R"({"name": "\uff21\u3055\u3093", "points": [[0, 4000], [80, 0]]})",
                                                                   kB, kBus));
  ASSERT_TRUE(r.problem) << r.error;
  EXPECT_EQ(r.problem->title, "公園 \"A\" \U0001F68C");
  EXPECT_EQ(r.problem->travellers[0].name, "Ａさん");
}

TEST(ProblemFile, TheWriterWritesTheFileAsATeacherWould) {
  EXPECT_EQ(ichi::writeProblem(ichi::defaultProblem()), kDefaultJson + "\n");
}

TEST(ProblemFile, WhatIsWrittenReadsBackTheSame) {
  Problem p;
  p.title = "引用符 \" と \\ と\u3000全角";
  p.road = Rational(2401, 2);
  p.minutes = 1000;
  p.travellers = {{
      {"Ａ", {{Rational(1, 3), 0}}},
      {"\"\\\"", {{0, Rational(2401, 2)}, {Rational(999, 7), Rational(-0)}, {1000, Rational(1, 1000)}}},
      {"🚌🚌🚌🚌", {{5, 600}, {Rational(2999, 3), Rational(1, 999)}}},
  }};
  ASSERT_EQ(ichi::checkProblem(p), "");
  const std::string file = ichi::writeProblem(p);
  const ichi::ProblemOrError back = readProblem(file);
  ASSERT_TRUE(back.problem) << back.error << "\n" << file;
  EXPECT_EQ(*back.problem, p);
  EXPECT_EQ(ichi::writeProblem(*back.problem), file);
}

TEST(ProblemFile, TheCheckRefusesWhatTheEditorMightBuild) {
  Problem p = ichi::defaultProblem();
  p.travellers[2].name = "\xff";
  EXPECT_EQ(ichi::checkProblem(p), "3 人目の名前が UTF-8 ではありません");
  p = ichi::defaultProblem();
  p.travellers[0].points.clear();
  EXPECT_EQ(ichi::checkProblem(p), "1 人目（Ａさん）に点が 1 つもありません");
  p = ichi::defaultProblem();
  p.road = Rational(1, 1001);
  EXPECT_EQ(ichi::checkProblem(p), "道のり（\"road\"）：分母が 1000 を超える分数です");
  EXPECT_EQ(ichi::checkProblem(ichi::defaultProblem()), "");
}

}  // namespace
