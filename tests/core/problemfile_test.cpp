// Problem files: what is read, what is refused and the message that says
// where, and the file the writer makes.

#include "core/problemfile.h"

#include <gtest/gtest.h>

#include <optional>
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
  // The parts are joined on one line, so the positions in the messages below can be counted by
  // hand. With kHead and kA in place the second traveller opens at character 95. A second "name"
  // key after [[0, 0]] in it therefore falls at character 131, the number the duplicate-key row
  // expects. A changed space here or in the constants below moves those numbers.
  return "{" + head + ", \"travellers\": [" + a + ", " + b + ", " + c + "]}";
}
// Kept without the outer braces, so a row can add a field by appending ", \"title\": ..." to it.
const std::string kHead = R"("road": 4000, "minutes": 80)";
const std::string kA = R"({"name": "Ａさん", "points": [[0, 4000], [80, 0]]})";
// The last minute, 190/3, is quoted because JSON has no way to write a fraction as a number. The
// reader takes such strings as exact values.
const std::string kB = R"({"name": "Ｂさん", "points": [[0, 4000], [10, 4000], ["190/3", 0]]})";
// This bus stops at minute 20 of 80, shorter than the one in kDefaultJson. A traveller's points
// need not reach the end of the span.
const std::string kBus = R"({"name": "バス", "points": [[0, 0], [20, 4000]]})";
// The replaced part is the second traveller, which is why the messages for these rows begin with 2
// 人目.
std::string withB(const std::string& b) { return with(kHead, kA, b, kBus); }
// Only the head changes and all three travellers stay valid. A row that sets another road or span
// must still suit their points, or expect its message to be about the head.
std::string withHead(const std::string& head) { return with(head, kA, kB, kBus); }

TEST(ProblemFile, TheWindowsOwnProblemReadsExactly) {
  const ichi::ProblemOrError r = readProblem(kDefaultJson);
  // ASSERT rather than EXPECT: the lines below dereference the optional, which must not happen
  // when the read failed.
  ASSERT_TRUE(r.problem) << r.error;
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(*r.problem, ichi::defaultProblem());
  // The comparison is between fractions. Reading 190/3 through a double would give a neighbour of
  // it, and this would fail.
  EXPECT_EQ(r.problem->travellers[1].points[2].minute, Rational(190, 3));
}

// One spelling of a number and the exact value it must give. The spelling is pasted into the file
// as it stands, so a row that tests a JSON string carries its own quotes.
struct NumberRow {
  const char* json;  // as the minute of A's second point
  // Zero is a special case: the loop below expects the file to be refused, since A's first point
  // is already at minute 0.
  Rational minute;
};

TEST(ProblemFile, NumbersAndFractionsAreExact) {
  // Size limits apply to the value and not to its spelling. 1 followed by thirty zeros with e-29
  // is 10, although the digits alone exceed 64 bits, and a zero stays zero whatever its exponent.
  // The reader has to bring digits and exponent together before it judges a number too large or
  // too fine.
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
      {"0e100000", 0},  // zero, whatever the exponent
      {"0e-100000", 0},
      // A teacher's typing with the Japanese keyboard on: full-width digits,
      // point and slash, in a number or a string.
      {"４５", 45},
      {"\"４５\"", 45},
      {"１２．５", Rational(25, 2)},
      {"\"１９０／３\"", Rational(190, 3)},
      {"\"　７．５　\"", Rational(15, 2)},
      {"4５", 45},
      // Strings are read as the editor reads its boxes.
      {"\"05\"", 5},
      {"\".5\"", Rational(1, 2)},
      {"\"+5\"", 5},
      {"0.1e2", 10},
      {"1000000000000000000000000000000e-29", 10},
      {"0.00000000000000000000000000000000000000000000000000000000001e60", 10},
  };
  // Each value goes in as the minute of A's second point, so the rows must stay within the span of
  // 80 minutes.
  for (const NumberRow& r : rows) {
    const std::string a = std::string(R"({"name": "Ａさん", "points": [[0, 4000], [)") + r.json + ", 0]]}";
    const std::string file = with(kHead, a, kB, kBus);
    const ichi::ProblemOrError got = readProblem(file);
    // A zero is proved through the refusal. The message for equal minutes appears only if the
    // value came out as exactly 0; a little more would be accepted, and a little less would be
    // called earlier than the point before.
    if (r.minute == 0) {
      EXPECT_EQ(got.error, "1 人目（Ａさん）の 2 番目の点：時間が前の点と同じです") << r.json;
      continue;
    }
    ASSERT_TRUE(got.problem) << r.json << ": " << got.error;
    EXPECT_EQ(got.problem->travellers[0].points[1].minute, r.minute) << r.json;
  }
}

// The number text as the editor's boxes and a file's strings hold it: the
// sign kept, full-width forms and every sign a Japanese keyboard types.
TEST(ProblemFile, NumberTextKeepsItsSign) {
  // Here readNumberText is called directly, so negative values can be seen. In a file they would
  // be refused as a minute or a distance before their value could be compared.
  const struct {
    const char* text;
    // An empty optional stands for every kind of refusal: not a number (a lone sign, a sign under
    // the line, a comma for a point), a zero denominator, and a value too fine such as 1e-400.
    // Only readProblem's messages tell these apart.
    std::optional<Rational> value;
  } rows[] = {
      {"-3/4", Rational(-3, 4)},
      {" - 3 / 4 ", Rational(-3, 4)},
      {"－３／４", Rational(-3, 4)},
      {"−3/4", Rational(-3, 4)},
      {"ー５", -5},
      {"-12.5", Rational(-25, 2)},
      {"3/4", Rational(3, 4)},
      {"-0e-99999999999", 0},
      {"1.5e1", 15},
      {"１．５ｅ１", 15},
      {"1e-400", std::nullopt},
      {"4/0", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"1e", std::nullopt},
      {"3/-4", std::nullopt},
      {"１，５", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(ichi::readNumberText(r.text), r.value) << r.text;
}

// One refused file. The rows are built from the constants above, which have to be defined earlier
// in this file because its globals are initialised in order of definition.
struct BadRow {
  const char* what;
  std::string file;
  // Compared as a whole, so rewording a message in the reader means changing its rows here too.
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter. Without it
// a failure would dump the raw bytes of the struct; the short label says which row it was.
void PrintTo(const BadRow& r, std::ostream* os) { *os << r.what; }

class BadProblem : public testing::TestWithParam<BadRow> {};

// Two things are held for each row: no problem is handed back, not even a partly read one, and the
// error is exactly the expected text.
TEST_P(BadProblem, IsRefusedWithAMessageThatSaysWhere) {
  const BadRow& r = GetParam();
  const ichi::ProblemOrError got = readProblem(r.file);
  EXPECT_FALSE(got.problem) << r.what;
  EXPECT_EQ(got.error, r.message) << r.what;
}

const BadRow kBadRows[] = {
    // Not JSON, and where it stops being JSON.
    {"empty", "", "ファイルが空です"},
    {"blanks alone", " \n\t", "ファイルが空です"},
    {"plain text", "road = 4000", "ファイルの 1 行 1 文字目：読めない文字「r」があります"},
    {"cut short", kDefaultJson.substr(0, 60), "ファイルの 2 行 2 文字目から始まる文字列が「\"」で閉じていません"},
    {"cut short between items", kDefaultJson.substr(0, kDefaultJson.find('[') + 1),
     "ファイルが途中で終わっています（2 行 17 文字目）。最後の括弧まであるか見てください"},
    {"cut short in a word", "{\"title\": tru", "ファイルが途中で終わっています（1 行 11 文字目）。最後の括弧まであるか見てください"},
    {"trailing comma", "{\"road\": 4000,}", "ファイルの 1 行 15 文字目：「}」の前に、よけいな「,」があります"},
    {"trailing comma in a list", "{\"road\": [1, 2, ]}", "ファイルの 1 行 17 文字目：「]」の前に、よけいな「,」があります"},
    {"missing colon", "{\"road\" 4000}", "ファイルの 1 行 9 文字目：項目の名前のあとに「:」が要ります"},
    {"missing comma in an array", "[1 2]", "ファイルの 1 行 4 文字目：ここには「,」か「]」が要ります"},
    {"column counts characters, not bytes", "{\"title\": \"公園\" x}",
     "ファイルの 1 行 16 文字目：ここには「,」か「}」が要ります"},
    {"text after the end", kDefaultJson + " {}",
     "ファイルの 5 行 95 文字目：問題の終わりの括弧のあとに、よけいなものがあります"},
    {"single quotes", "{'road': 4000}", "ファイルの 1 行 2 文字目：項目の名前は「'」でなく「\"」で囲んでください"},
    {"a key without quotes", "{road: 4000}", "ファイルの 1 行 2 文字目：ここには「\"」で囲んだ項目の名前が要ります"},
    {"a word without quotes", "{\"title\": yes}",
     "ファイルの 1 行 11 文字目：読めない文字「y」があります"},
    {"a misspelt word", "{\"title\": nul}", "ファイルの 1 行 11 文字目：「nul}」は読めません（true、false、null のほかの文字は「\"」で囲みます）"},
    {"unclosed string", "{\"title\": \"公園", "ファイルの 1 行 11 文字目から始まる文字列が「\"」で閉じていません"},
    {"line feed in a string", "{\"title\": \"a\nb\"}",
     "ファイルの 1 行 13 文字目：文字列が「\"」で閉じないまま、行が変わっています"},
    {"a tab in a string", "{\"title\": \"a\tb\"}", "ファイルの 1 行 13 文字目：文字列の中に制御文字（U+0009）があります"},
    {"bad escape", R"({"title": "a\qb"})", "ファイルの 1 行 14 文字目：「\\」のあとの文字が正しくありません"},
    {"bad \\u", R"({"title": "a\u12x4"})", "ファイルの 1 行 15 文字目：「\\u」のあとに 16 進の数字が 4 つ要ります"},
    {"lone surrogate", R"({"title": "\ud800"})", "ファイルの 1 行 18 文字目：「\\u」で書いた文字が対になっていません（サロゲート）"},
    {"not UTF-8 (Shift_JIS)", "{\"title\": \"\x8c\xf6\x89\x80\"}",
     "ファイルの 1 行 12 文字目：UTF-8 ではない文字があります。ファイルを UTF-8 で保存し直してください"},
    {"overlong UTF-8", "{\"title\": \"\xc0\xaf\"}",
     "ファイルの 1 行 12 文字目：UTF-8 ではない文字があります。ファイルを UTF-8 で保存し直してください"},
    {"overlong three-byte form", "{\"title\": \"\xe0\x80\xaf\"}",
     "ファイルの 1 行 12 文字目：UTF-8 ではない文字があります。ファイルを UTF-8 で保存し直してください"},
    {"a surrogate in UTF-8", "{\"title\": \"\xed\xa0\x80\"}",
     "ファイルの 1 行 12 文字目：UTF-8 ではない文字があります。ファイルを UTF-8 で保存し直してください"},
    {"not UTF-8 outside a string", "{\"road\": \x8c}",
     "ファイルの 1 行 10 文字目：UTF-8 ではない文字があります。ファイルを UTF-8 で保存し直してください"},
    {"leading zero", "{\"road\": 04000}", "ファイルの 1 行 10 文字目：数「04000」のように 0 で始まる数は書けません"},
    {"point without digits", "{\"road\": 4000.}", "ファイルの 1 行 10 文字目：数「4000.」の「.」のあとに数字が要ります"},
    {"a minus alone", "{\"road\": -}", "ファイルの 1 行 10 文字目：数「-」の書き方が正しくありません"},
    {"an exponent without digits", "{\"road\": 4e}", "ファイルの 1 行 10 文字目：数「4e」の書き方が正しくありません"},
    {"duplicate key", "{\"road\": 4000, \"road\": 3000}", "ファイルの 1 行 16 文字目：項目 \"road\" が２回あります"},
    {"duplicate key inside a traveller",
     withB(R"({"name": "Ｂさん", "points": [[0, 0]], "name": "Ｃ"})"),
     "ファイルの 1 行 131 文字目：項目 \"name\" が２回あります"},
    {"too deep", std::string(17, '[') + std::string(17, ']'),
     "ファイルの 1 行 17 文字目：括弧の入れ子が深すぎます（16 段まで）"},
    {"very deep", std::string(100000, '['), "ファイルが大きすぎます（65536 バイトまで）"},

    // JSON, but not a problem.
    {"an array", "[]", "問題全体を { } で囲んでください"},
    {"unknown key", withHead(kHead + R"(, "speed": 5)"), "\"speed\" は使えない項目です（使えるのは title、road、minutes、travellers、text、places、clock）"},
    {"a misspelt key", withHead(R"("raod": 4000, "minutes": 80)"), "\"raod\" は使えない項目です（road のまちがい？）"},
    {"a key in capitals", withHead(R"("Road": 4000, "minutes": 80)"), "\"Road\" は使えない項目です（road のまちがい？）"},
    {"a key one letter short", withHead(R"("road": 4000, "minute": 80)"), "\"minute\" は使えない項目です（minutes のまちがい？）"},
    {"an invisible key", withHead(kHead + ", \"ro\u200bad\": 1"), "\"roU+200Bad\" は使えない項目です（使えるのは title、road、minutes、travellers、text、places、clock）"},
    {"title not a string", withHead(kHead + R"(, "title": 5)"), "題（\"title\"）は「\"…\"」で囲んだ文字列にしてください"},
    {"title too long", withHead(kHead + ", \"title\": \"" + std::string(41, 'x') + "\""),
     "題（\"title\"）が長すぎます（40 文字まで、今は 41 文字）"},
    {"title of blanks", withHead(kHead + ", \"title\": \"\u3000 \""), "題（\"title\"）が空白だけです"},
    {"title turned round", withHead(kHead + ", \"title\": \"\u202e公園と駅\""), "題（\"title\"）に見えない文字があります（U+202E）"},
    {"title with a line break", withHead(kHead + R"(, "title": "公園\n駅")"), "題（\"title\"）に制御文字（改行やタブなど）があります"},
    {"no road", withHead(R"("minutes": 80)"), "道のり（\"road\"）がありません"},
    {"road 0", withHead(R"("road": 0, "minutes": 80)"), "道のり（\"road\"）は 0 より大きくしてください"},
    {"road negative", withHead(R"("road": -4000, "minutes": 80)"), "道のり（\"road\"）は 0 より大きくしてください"},
    {"road a word", withHead(R"("road": "4 km", "minutes": 80)"), "道のり（\"road\"）が数ではありません（「4 km」）"},
    {"road true", withHead(R"("road": true, "minutes": 80)"), "道のり（\"road\"）が数ではありません（「true か false」）"},
    {"road too long", withHead(R"("road": 100001, "minutes": 80)"), "道のり（\"road\"）は 100000 m までにしてください"},
    {"road beyond 64 bits", withHead(R"("road": 1e30, "minutes": 80)"), "道のり（\"road\"）は 100000 m までにしてください"},
    {"road with a huge exponent", withHead(R"("road": 1e999999999999, "minutes": 80)"), "道のり（\"road\"）は 100000 m までにしてください"},
    {"road hugely negative", withHead(R"("road": -1e999999999999, "minutes": 80)"), "道のり（\"road\"）は 0 より大きくしてください"},
    {"road zero with a huge exponent", withHead(R"("road": 0e100000, "minutes": 80)"), "道のり（\"road\"）は 0 より大きくしてください"},
    {"fraction too fine", withHead(R"("road": "4000/1001", "minutes": 80)"),
     "道のり（\"road\"）が細かすぎます（分数にすると分母が 1000 を超えます）"},
    {"decimal too fine", withHead(R"("road": 0.0001, "minutes": 80)"),
     "道のり（\"road\"）が細かすぎます（分数にすると分母が 1000 を超えます）"},
    {"a tiny exponent", withHead(R"("road": 8e-12, "minutes": 80)"), "道のり（\"road\"）が細かすぎます（分数にすると分母が 1000 を超えます）"},
    {"far below any denominator", withHead(R"("road": 1e-400, "minutes": 80)"), "道のり（\"road\"）が細かすぎます（分数にすると分母が 1000 を超えます）"},
    {"many decimals", withHead(R"("road": 1.0000000000001, "minutes": 80)"), "道のり（\"road\"）が細かすぎます（分数にすると分母が 1000 を超えます）"},
    {"a one far down a long run of digits", withHead("\"road\": 1." + std::string(5000, '0') + "1, \"minutes\": 80"),
     "道のり（\"road\"）が細かすぎます（分数にすると分母が 1000 を超えます）"},
    {"a long run of digits", withHead("\"road\": 1" + std::string(5000, '0') + ", \"minutes\": 80"), "道のり（\"road\"）は 100000 m までにしてください"},
    {"zero denominator", withHead(R"("road": "4000/0", "minutes": 80)"), "道のり（\"road\"）の分数の分母が 0 です"},
    {"fraction of words", withHead(R"("road": "a/b", "minutes": 80)"), "道のり（\"road\"）が数ではありません（「a/b」）"},
    {"two slashes", withHead(R"("road": "1/2/3", "minutes": 80)"), "道のり（\"road\"）が数ではありません（「1/2/3」）"},
    {"a sign under the line", withHead(R"("road": "3/-4", "minutes": 80)"), "道のり（\"road\"）が数ではありません（「3/-4」）"},
    {"a negative fraction", withHead(R"("road": "-3/4", "minutes": 80)"), "道のり（\"road\"）は 0 より大きくしてください"},
    {"fraction with a huge denominator", withHead(R"("road": "4000/10000000000000", "minutes": 80)"),
     "道のり（\"road\"）が細かすぎます（分数にすると分母が 1000 を超えます）"},
    {"fraction with a part beyond 64 bits", withHead(R"("road": "40000000000000000000000/3", "minutes": 80)"),
     "道のり（\"road\"）は 100000 m までにしてください"},
    {"fraction with a part beyond 128 bits", withHead("\"road\": \"" + std::string(60, '9') + "/3\", \"minutes\": 80"),
     "道のり（\"road\"）は 100000 m までにしてください"},
    {"no span", withHead(R"("road": 4000)"), "時間（\"minutes\"）がありません"},
    {"span 0", withHead(R"("road": 4000, "minutes": 0)"), "時間（\"minutes\"）は 0 より大きくしてください"},
    {"span a fraction", withHead(R"("road": 4000, "minutes": "160/3")"), "時間（\"minutes\"）は整数の分にしてください（今は 160/3）"},
    {"span too long", withHead(R"("road": 4000, "minutes": 1001)"), "時間（\"minutes\"）は 1000 分までにしてください"},
    {"no travellers", "{" + kHead + "}", "動くもの（\"travellers\"）がありません"},
    {"travellers not a list", "{" + kHead + R"(, "travellers": {}})", "動くもの（\"travellers\"）は [ ] の中に並べてください"},
    {"no traveller at all", "{" + kHead + R"(, "travellers": []})", "動くもの（\"travellers\"）は 3 つにしてください。今は 0 つです"},
    {"two travellers", "{" + kHead + ", \"travellers\": [" + kA + ", " + kB + "]}",
     "動くもの（\"travellers\"）は 3 つにしてください。今は 2 つです"},
    {"four travellers", "{" + kHead + ", \"travellers\": [" + kA + ", " + kB + ", " + kBus + ", " + kA + "]}",
     "動くもの（\"travellers\"）は 3 つにしてください。今は 4 つです"},
    {"a traveller not an object", withB("[]"), "2 人目が { } で囲まれていません"},
    {"unknown key in a traveller", withB(R"({"name": "Ｂさん", "points": [[0, 0]], "speed": 75})"),
     "2 人目の \"speed\" は使えない項目です（使えるのは name、points）"},
    {"misspelt key in a traveller", withB(R"({"nmae": "Ｂさん", "points": [[0, 0]]})"),
     "2 人目の \"nmae\" は使えない項目です（name のまちがい？）"},

    // Names.
    {"no name", withB(R"({"points": [[0, 0]]})"), "2 人目の名前（\"name\"）がありません"},
    {"name a number", withB(R"({"name": 2, "points": [[0, 0]]})"), "2 人目の名前（\"name\"）は「\"…\"」で囲んだ文字列にしてください"},
    {"empty name", withB(R"({"name": "", "points": [[0, 0]]})"), "2 人目の名前が空です"},
    {"blank name", withB(R"({"name": "　 ", "points": [[0, 0]]})"), "2 人目の名前が空白だけです"},
    {"a no-break space alone", withB("{\"name\": \"\u00a0\", \"points\": [[0, 0]]}"), "2 人目の名前が空白だけです"},
    {"five characters", withB(R"({"name": "Ｂさんです", "points": [[0, 0]]})"),
     "2 人目の名前「Ｂさんです」が長すぎます（4 文字まで、今は 5 文字）"},
    {"a control character", withB(R"({"name": "B\tさん", "points": [[0, 0]]})"), "2 人目の名前に制御文字（改行やタブなど）があります"},
    {"a line separator", withB("{\"name\": \"B\u2028さん\", \"points\": [[0, 0]]}"), "2 人目の名前に制御文字（改行やタブなど）があります"},
    {"a zero-width space alone", withB("{\"name\": \"\u200b\", \"points\": [[0, 0]]}"), "2 人目の名前に見えない文字があります（U+200B）"},
    {"a zero-width space written as \\u", withB(R"({"name": "\u200B", "points": [[0, 0]]})"), "2 人目の名前に見えない文字があります（U+200B）"},
    {"a right-to-left override", withB("{\"name\": \"\u202eＢさん\", \"points\": [[0, 0]]}"), "2 人目の名前に見えない文字があります（U+202E）"},
    {"a byte-order mark inside", withB("{\"name\": \"Ｂ\ufeff\", \"points\": [[0, 0]]}"), "2 人目の名前に見えない文字があります（U+FEFF）"},
    {"a word joiner", withB("{\"name\": \"Ｂ\u2060さん\", \"points\": [[0, 0]]}"), "2 人目の名前に見えない文字があります（U+2060）"},
    {"a zero-width joiner", withB("{\"name\": \"Ｂ\u200dさん\", \"points\": [[0, 0]]}"), "2 人目の名前に見えない文字があります（U+200D）"},
    {"a soft hyphen", withB("{\"name\": \"Ｂ\u00adさん\", \"points\": [[0, 0]]}"), "2 人目の名前に見えない文字があります（U+00AD）"},
    {"a tag character", withB("{\"name\": \"Ｂ\U000E0041\", \"points\": [[0, 0]]}"), "2 人目の名前に見えない文字があります（U+E0041）"},
    {"the first name checked too", with(kHead, "{\"name\": \"\u200b\", \"points\": [[0, 0]]}", kB, kBus),
     "1 人目の名前に見えない文字があります（U+200B）"},

    // Points.
    {"no points", withB(R"({"name": "Ｂさん"})"), "2 人目（Ｂさん）の点（\"points\"）がありません"},
    {"points not a list", withB(R"({"name": "Ｂさん", "points": 5})"), "2 人目（Ｂさん）の点（\"points\"）は [ ] の中に並べてください"},
    {"empty points", withB(R"({"name": "Ｂさん", "points": []})"), "2 人目（Ｂさん）に点が 1 つもありません"},
    {"a point of three numbers", withB(R"({"name": "Ｂさん", "points": [[0, 0], [1, 2, 3]]})"),
     "2 人目（Ｂさん）の 2 番目の点が [分, m] の形ではありません"},
    {"a point as an object", withB(R"({"name": "Ｂさん", "points": [{"x": 0}]})"),
     "2 人目（Ｂさん）の 1 番目の点が [分, m] の形ではありません"},
    {"a minute not a number", withB(R"({"name": "Ｂさん", "points": [[0, 0], [null, 0]]})"),
     "2 人目（Ｂさん）の 2 番目の点：時間が数ではありません（「null」）"},
    {"metres not a number", withB(R"({"name": "Ｂさん", "points": [[0, "駅"]]})"),
     "2 人目（Ｂさん）の 1 番目の点：道のりが数ではありません（「駅」）"},
    {"a full-width minute that is not a number", withB(R"({"name": "Ｂさん", "points": [[４－５, 0]]})"),
     "2 人目（Ｂさん）の 1 番目の点：時間が数ではありません（「4-5」）"},
    {"out of time order", withB(R"({"name": "Ｂさん", "points": [[0, 4000], [10, 4000], [5, 0]]})"),
     "2 人目（Ｂさん）の 3 番目の点：時間が前の点より前です"},
    {"the same minute twice", withB(R"({"name": "Ｂさん", "points": [[0, 4000], [10, 4000], [10, 0]]})"),
     "2 人目（Ｂさん）の 3 番目の点：時間が前の点と同じです"},
    {"before minute 0", withB(R"({"name": "Ｂさん", "points": [[-1, 4000]]})"),
     "2 人目（Ｂさん）の 1 番目の点：時間が 0 分より前です"},
    {"a negative fraction of a minute", withB(R"({"name": "Ｂさん", "points": [["-3/4", 4000]]})"),
     "2 人目（Ｂさん）の 1 番目の点：時間が 0 分より前です"},
    {"a full-width negative fraction", withB(R"({"name": "Ｂさん", "points": [["－３／４", 4000]]})"),
     "2 人目（Ｂさん）の 1 番目の点：時間が 0 分より前です"},
    {"past the span", withB(R"({"name": "Ｂさん", "points": [[0, 4000], ["241/3", 0]]})"),
     "2 人目（Ｂさん）の 2 番目の点：時間が 80 分を過ぎています"},
    {"far past the span", withB(R"({"name": "Ｂさん", "points": [[1e40, 4000]]})"),
     "2 人目（Ｂさん）の 1 番目の点：時間が 80 分を過ぎています"},
    {"beyond the park", withB(R"({"name": "Ｂさん", "points": [[0, 4000.5]]})"),
     "2 人目（Ｂさん）の 1 番目の点：道の外です（0〜4000 m）"},
    {"beyond the station", withB(R"({"name": "Ｂさん", "points": [[0, -1]]})"),
     "2 人目（Ｂさん）の 1 番目の点：道の外です（0〜4000 m）"},
    {"far beyond the station", withB(R"({"name": "Ｂさん", "points": [[0, -1e99]]})"),
     "2 人目（Ｂさん）の 1 番目の点：道の外です（0〜4000 m）"},
    {"the road's own fraction in the message", with(R"("road": "8001/2", "minutes": 80)", kA, kB, R"({"name": "バス", "points": [[0, 4001]]})"),
     "3 人目（バス）の 1 番目の点：道の外です（0〜8001/2 m）"},
    {"a minute too fine", withB(R"({"name": "Ｂさん", "points": [[0, 4000], ["1/1001", 0]]})"),
     "2 人目（Ｂさん）の 2 番目の点：時間が細かすぎます（分数にすると分母が 1000 を超えます）"},
    {"a zero denominator in a point", withB(R"({"name": "Ｂさん", "points": [[0, "1/0"]]})"),
     "2 人目（Ｂさん）の 1 番目の点：道のりの分数の分母が 0 です"},
};

// Without this line the table would not be run. Each row becomes a test of its own, named by its
// index, so a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, BadProblem, testing::ValuesIn(kBadRows));

// Both limits are tested from just past the edge, and the size limit also from exactly on it.
TEST(ProblemFile, TooManyPointsAndAnOversizedFile) {
  std::string points = "[0, 0]";
  // One point from the line above and a hundred here make 101. The remainder keeps the minutes
  // inside the span, but after 79.5 comes 0.5, so the points are out of order as well. The message
  // expected below shows that the count is checked before the order.
  for (int m = 1; m <= 100; ++m) points += ", [" + std::to_string(m % 80) + ".5, 0]";
  EXPECT_EQ(readProblem(withB(R"({"name": "Ｂさん", "points": [)" + points + "]}")).error,
            "2 人目（Ｂさん）の点が多すぎます（100 個まで、今は 101 個）");

  // Blanks are JSON, so a file padded past the limit is refused for its size alone.
  const std::string padded = kDefaultJson + std::string(ichi::kMaxProblemBytes - kDefaultJson.size(), ' ');
  // Exactly kMaxProblemBytes long, which is still allowed; the blanks after the closing brace are
  // not taken for extra text.
  EXPECT_TRUE(readProblem(padded).problem);
  // The one byte more is a blank too, so nothing but the length can be the cause.
  EXPECT_EQ(readProblem(padded + " ").error, "ファイルが大きすぎます（65536 バイトまで）");
  // For a caller that knows the file's size, the message adds it. readProblem's own message gives
  // only the limit.
  EXPECT_EQ(ichi::oversizedMessage(200000), "ファイルが大きすぎます（65536 バイトまで、このファイルは 200000 バイトです）");
}

TEST(ProblemFile, ABomIsSkippedAndEscapesAreRead) {
  const ichi::ProblemOrError r = readProblem("\xEF\xBB\xBF" + with(kHead + R"(, "title": "\u516c\u5712 \"A\" \ud83d\ude8c")",
                                                                   R"({"name": "\uff21\u3055\u3093", "points": [[0, 4000], [80, 0]]})",
                                                                   kB, kBus));
  ASSERT_TRUE(r.problem) << r.error;
  EXPECT_EQ(r.problem->title, "公園 \"A\" \U0001F68C");
  EXPECT_EQ(r.problem->travellers[0].name, "Ａさん");
}

// A title of the largest length and a name of four characters are the
// problem's own; one more is refused.
TEST(ProblemFile, TheLongestTitleAndNameAreAllowed) {
  // Forty characters but 120 bytes in UTF-8, so a limit counted in bytes would refuse this title.
  const std::string forty = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "駅";
    return s;
  }();
  // Four buses are four code points, though 16 bytes in UTF-8 and eight units in UTF-16. The name
  // limit of four therefore has to count code points.
  const ichi::ProblemOrError r =
      readProblem(with(kHead + ", \"title\": \"" + forty + "\"", R"({"name": "🚌🚌🚌🚌", "points": [[0, 0]]})", kB, kBus));
  ASSERT_TRUE(r.problem) << r.error;
  EXPECT_EQ(r.problem->title, forty);
  EXPECT_EQ(readProblem(withHead(kHead + ", \"title\": \"" + forty + "駅\"")).error,
            "題（\"title\"）が長すぎます（40 文字まで、今は 41 文字）");
  // The same limit holds for one-byte characters: 40 pass here, and 41 are refused in the table
  // above.
  EXPECT_TRUE(readProblem(withHead(kHead + ", \"title\": \"" + std::string(40, 'x') + "\"")).problem);
}

// What a link holds, cut short or mangled: words that say what to do.
TEST(ProblemFile, LinksSayWhenTheyAreCut) {
  // An encoder of the test's own, so that links can be made from broken text that writeProblemLink
  // would not produce, and so that the writer's links are compared with something independent.
  const auto b64 = [](const std::string& bytes) {
    static const char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    // Only the lowest held bits count. Older ones are left to shift out at the top, which is well
    // defined for an unsigned type, and the mask of 63 hides them.
    unsigned bits = 0;
    int held = 0;
    for (unsigned char c : bytes) {
      // The brace that opens a file is 0x7B: its top six bits give 30, the letter e, and two bits
      // are kept. The quote 0x22 makes ten bits held, of which the next six give 50, the letter y,
      // and four are kept.
      bits = (bits << 8) | c;
      held += 8;
      while (held >= 6) out += a[(bits >> (held -= 6)) & 63];
    }
    // After the last byte two or four bits may be left. They are moved to the top of a final group
    // of six and filled up with zeros; no = is added.
    if (held) out += a[(bits << (6 - held)) & 63];
    return out;
  };
  const std::string link = b64(kDefaultJson);
  // The link has to read whole first, or the cut ones below would prove nothing.
  ASSERT_TRUE(ichi::readProblemLink(link).problem) << ichi::readProblemLink(link).error;
  EXPECT_EQ(*ichi::readProblemLink(link).problem, ichi::defaultProblem());
  EXPECT_TRUE(ichi::readProblemLink(link + "==").problem);  // padding passes
  // The program's own links: the file as written, in base64url without padding.
  EXPECT_EQ(ichi::writeProblemLink(ichi::defaultProblem()), b64(ichi::writeProblem(ichi::defaultProblem())));
  // The names of the two ends are optional fields, so this shows that a link carries them as well
  // as the required ones.
  ichi::Problem placed = ichi::defaultProblem();
  placed.top = "家";
  placed.bottom = "学校";
  EXPECT_EQ(ichi::readProblemLink(ichi::writeProblemLink(placed)).problem, placed);
  // One message for every cut, without a position: the person holding a link can't look up a line
  // and character in it.
  const std::string cut = "リンクが途中で切れています。もう一度コピーしてください";
  // Cut anywhere: in a string, between items, inside a character's bytes,
  // or where no whole byte is left.
  for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(5), std::size_t(40), std::size_t(81), link.size() - 1})
    EXPECT_EQ(ichi::readProblemLink(link.substr(0, n)).error, cut) << n;
  // Here the text is cut before it is encoded, so the base64 itself is complete. At 87 bytes the
  // cut leaves two of the three bytes of Ａ in the first name. That must count as a cut link and
  // not get a file's message about text that isn't UTF-8.
  for (std::size_t n = 10; n < kDefaultJson.size(); n += 7)
    EXPECT_EQ(ichi::readProblemLink(b64(kDefaultJson.substr(0, n))).error, cut) << n;
  // A character outside the alphabet gets a message of its own that names it, even though the rest
  // of the link is whole.
  EXPECT_EQ(ichi::readProblemLink(link.substr(0, 40) + "%" + link.substr(40)).error,
            "リンクに使えない文字「%」が入っています。リンクをもう一度コピーしてください");
  // The fault lies before the end of the text, so this is not a cut. The message stays general,
  // where a file would be told the line and character.
  EXPECT_EQ(ichi::readProblemLink(b64("{\"road\": 4000 x}")).error, "リンクが正しくありません。もう一度コピーしてください");
  // The sign accepted as padding at the end is refused in the middle.
  EXPECT_EQ(ichi::readProblemLink(link.substr(0, 40) + "=" + link.substr(40)).error, "リンクが正しくありません。もう一度コピーしてください");
  // 90000 characters of six bits decode to 67500 bytes, past the limit of 65536.
  EXPECT_EQ(ichi::readProblemLink(std::string(90000, 'A')).error, "リンクの問題が大きすぎます（65536 バイトまで）");
  // What the link holds is checked as a file is.
  EXPECT_EQ(ichi::readProblemLink(b64(withB("{\"name\": \"\u200b\", \"points\": [[0, 0]]}"))).error,
            "2 人目の名前に見えない文字があります（U+200B）");
  // A handed-out page's own problem.
  EXPECT_EQ(ichi::readProblemLink(link.substr(0, 41), true).error,
            "このページに入っている問題が正しくありません。配られたファイルをもう一度保存してください");
  // The flag changes the wording of a failure; a good link reads with it too.
  EXPECT_TRUE(ichi::readProblemLink(link, true).problem);
}

TEST(ProblemFile, TheWriterWritesTheFileAsATeacherWould) {
  // The comparison is byte for byte, so it fixes the order of the keys, the line breaks and
  // blanks, the quoted 190/3 and the one line feed at the end.
  EXPECT_EQ(ichi::writeProblem(ichi::defaultProblem()), kDefaultJson + "\n");
}

TEST(ProblemFile, WhatIsWrittenReadsBackTheSame) {
  // Built in code from values at or near the limits, to see that none is lost or rounded on the
  // way through the file.
  Problem p;
  // The quote and the backslash have to be escaped in the file, while the full-width blank is
  // allowed because the title holds more than blanks.
  p.title = "引用符 \" と \\ と\u3000全角";
  p.road = Rational(2401, 2);
  p.minutes = 1000;
  // The first traveller has a single point and starts after minute 0. The second ends exactly at
  // the span of 1000 minutes and uses a denominator of 1000, the largest allowed. Its name is
  // three characters, each of which needs a backslash in the file.
  p.travellers = {{
      {"Ａ", {{Rational(1, 3), 0}}},
      {"\"\\\"", {{0, Rational(2401, 2)}, {Rational(999, 7), Rational(-0)}, {1000, Rational(1, 1000)}}},
      {"🚌🚌🚌🚌", {{5, 600}, {Rational(2999, 3), Rational(1, 999)}}},
  }};
  // Checked before writing, so a failure further down points at the writer or the reader and not
  // at a problem that was never allowed.
  ASSERT_EQ(ichi::checkProblem(p), "");
  const std::string file = ichi::writeProblem(p);
  const ichi::ProblemOrError back = readProblem(file);
  ASSERT_TRUE(back.problem) << back.error << "\n" << file;
  EXPECT_EQ(*back.problem, p);
  // Writing again gives the same text, so opening and saving a file leaves it as it was.
  EXPECT_EQ(ichi::writeProblem(*back.problem), file);
}

// These problems never pass through the JSON reader, so checkProblem has to catch by itself what a
// file's syntax check would have stopped. Each case starts from a fresh default problem, so only
// one thing is wrong at a time.
TEST(ProblemFile, TheCheckRefusesWhatTheEditorMightBuild) {
  Problem p = ichi::defaultProblem();
  // The byte FF can't occur in UTF-8. In a file it would be refused with its position; here the
  // message can only name the traveller.
  p.travellers[2].name = "\xff";
  EXPECT_EQ(ichi::checkProblem(p), "3 人目の名前が UTF-8 ではありません");
  p = ichi::defaultProblem();
  // The name is still good, so it appears in the message beside the number.
  p.travellers[0].points.clear();
  EXPECT_EQ(ichi::checkProblem(p), "1 人目（Ａさん）に点が 1 つもありません");
  p = ichi::defaultProblem();
  // The denominator is 1001 in lowest terms, one past the limit, as with "4000/1001" in a file.
  p.road = Rational(1, 1001);
  EXPECT_EQ(ichi::checkProblem(p), "道のり（\"road\"）が細かすぎます（分数にすると分母が 1000 を超えます）");
  p = ichi::defaultProblem();
  p.travellers[1].name = "\u200b";
  EXPECT_EQ(ichi::checkProblem(p), "2 人目の名前に見えない文字があります（U+200B）");
  p = ichi::defaultProblem();
  // U+2067 changes the direction of the text and shows nothing itself. The message gives its code,
  // since printing the character would not help.
  p.title = "\u2067公園";
  EXPECT_EQ(ichi::checkProblem(p), "題（\"title\"）に見えない文字があります（U+2067）");
  // An empty string means that nothing is wrong; the untouched default shows that the refusals
  // above come from the changes.
  EXPECT_EQ(ichi::checkProblem(ichi::defaultProblem()), "");
}

}  // namespace
