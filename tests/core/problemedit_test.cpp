// The editor's form: it reads as a file does, and its shortcuts write the
// points of the usual cases.

#include "core/problemedit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ichi;

TEST(ProblemForm, TheWindowsOwnProblemRoundTrips) {
  const ProblemForm f = formOf(defaultProblem());
  EXPECT_EQ(f.road, "4000");
  // 4000 m at 75 m a minute takes 160/3 minutes, so a start at minute 10 arrives at 190/3. The
  // form keeps it as a fraction, because a rounded decimal would break the exact comparison with
  // the problem at the end.
  EXPECT_EQ(f.points[1], "0, 4000\n10, 4000\n190/3, 0\n");
  const ProblemOrError r = readForm(f);
  ASSERT_TRUE(r.problem) << r.error;
  EXPECT_EQ(*r.problem, defaultProblem());
}

// What a teacher types with the Japanese keyboard on: full-width digits,
// signs, slash and commas, 、 and the ideographic space, reads as ASCII does.
TEST(ProblemForm, LinesAsTeachersTypeThem) {
  // Blank lines, tabs and stray spaces are covered along with the full-width forms, and a decimal
  // must come back exact: １２．５ is read as 25/2.
  const struct {
    const char* points;  // the first traveller's
    std::vector<TimePoint> want;
  } rows[] = {
      {"\n0，4000\n  80 、 0  \n\n", {{0, 4000}, {80, 0}}},
      {"０, ３０００\n８０, 0", {{0, 3000}, {80, 0}}},
      {"０　３０００\n８０　０", {{0, 3000}, {80, 0}}},
      {"0､4000\n80､0", {{0, 4000}, {80, 0}}},
      {"0, 4000\n１９０／３, ０", {{0, 4000}, {Rational(190, 3), 0}}},
      {"0, 4000\n１２．５, 3500\n80, 0", {{0, 4000}, {Rational(25, 2), 3500}, {80, 0}}},
      {"0, 4000\t\n80\t0", {{0, 4000}, {80, 0}}},
  };
  for (const auto& row : rows) {
    // A fresh form for each row keeps the other two travellers valid, so a failure can only come
    // from the first traveller's text or from the road and span typed in full width below.
    ProblemForm f = formOf(defaultProblem());
    f.points[0] = row.points;
    f.road = "　４０００ ";
    f.minutes = "８０";
    const ProblemOrError r = readForm(f);
    ASSERT_TRUE(r.problem) << row.points << ": " << r.error;
    EXPECT_EQ(r.problem->travellers[0].points, row.want) << row.points;
    EXPECT_EQ(r.problem->road, Rational(4000));
  }
}

// One way to spoil a valid form: change edits the form in place, and message is the whole error
// text expected, compared exactly.
struct FormRow {
  const char* what;
  std::function<void(ProblemForm&)> change;
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of FormRow.
// Without it a failing row would be printed as raw bytes instead of by its label.
void PrintTo(const FormRow& r, std::ostream* os) { *os << r.what; }

class FormMessage : public testing::TestWithParam<FormRow> {};

// Every message the form can give, with what provokes it: in the form's
// words, never a file's keys, and where (which traveller, which line).
TEST_P(FormMessage, SaysWhatIsWrongInTheFormsWords) {
  const FormRow& row = GetParam();
  // The form starts out valid, so what the row changes is the only thing readForm can object to.
  ProblemForm f = formOf(defaultProblem());
  row.change(f);
  const ProblemOrError r = readForm(f);
  EXPECT_FALSE(r.problem) << row.what;
  EXPECT_EQ(r.error, row.message) << row.what;
  // This is a plain substring search over the message, and messages quote what was typed. A new
  // row whose quoted input contains one of these words would fail here even if the message were
  // right.
  for (const char* key : {"title", "road", "minutes", "travellers", "name", "points", "JSON", "[", "{"})
    EXPECT_EQ(r.error.find(key), std::string::npos) << row.what << ": " << key;
}

const FormRow kFormRows[] = {
    {"title of blanks", [](ProblemForm& f) { f.title = "　 "; }, "題が空白だけです"},
    {"title turned round", [](ProblemForm& f) { f.title = "\u202e公園"; }, "題に見えない文字があります（U+202E）"},
    {"title with a tab", [](ProblemForm& f) { f.title = "公\t園"; }, "題に制御文字（改行やタブなど）があります"},
    {"title too long", [](ProblemForm& f) { f.title = std::string(41, 'x'); }, "題が長すぎます（40 文字まで、今は 41 文字）"},
    {"no road", [](ProblemForm& f) { f.road = " "; }, "道のりを書いてください"},
    {"road a word", [](ProblemForm& f) { f.road = "4 km"; }, "道のりが数ではありません（「4 km」）"},
    {"road 0", [](ProblemForm& f) { f.road = "０"; }, "道のりは 0 より大きくしてください"},
    {"road negative", [](ProblemForm& f) { f.road = "－4000"; }, "道のりは 0 より大きくしてください"},
    {"road too long", [](ProblemForm& f) { f.road = "100001"; }, "道のりは 100000 m までにしてください"},
    {"road far too long", [](ProblemForm& f) { f.road = "1e99"; }, "道のりは 100000 m までにしてください"},
    {"road too fine", [](ProblemForm& f) { f.road = "4000/1001"; }, "道のりが細かすぎます（分数にすると分母が 1000 を超えます）"},
    {"road over 0", [](ProblemForm& f) { f.road = "4000/0"; }, "道のりの分数の分母が 0 です"},
    {"no span", [](ProblemForm& f) { f.minutes = ""; }, "時間を書いてください"},
    {"span a fraction", [](ProblemForm& f) { f.minutes = "160/3"; }, "時間は整数の分にしてください（今は 160/3）"},
    {"span 0", [](ProblemForm& f) { f.minutes = "0"; }, "時間は 0 より大きくしてください"},
    {"span too long", [](ProblemForm& f) { f.minutes = "1001"; }, "時間は 1000 分までにしてください"},
    {"no name", [](ProblemForm& f) { f.names[1] = ""; }, "2 人目の名前を書いてください"},
    {"a name of blanks", [](ProblemForm& f) { f.names[1] = "　"; }, "2 人目の名前が空白だけです"},
    {"a zero-width name", [](ProblemForm& f) { f.names[0] = "\u200b"; }, "1 人目の名前に見えない文字があります（U+200B）"},
    {"a name turned round", [](ProblemForm& f) { f.names[2] = "\u202eバス"; }, "3 人目の名前に見えない文字があります（U+202E）"},
    {"a name with a BOM", [](ProblemForm& f) { f.names[2] = "\ufeffバス"; }, "3 人目の名前に見えない文字があります（U+FEFF）"},
    {"a long name", [](ProblemForm& f) { f.names[1] = "Ｂさんです"; }, "2 人目の名前「Ｂさんです」が長すぎます（4 文字まで、今は 5 文字）"},
    {"one number on a line", [](ProblemForm& f) { f.points[1] = "0, 4000\n\n80"; },
     "2 人目（Ｂさん）の点の 3 行目：「分, m」のように数を 2 つ書いてください（今は 1 つです）"},
    {"three numbers on a line", [](ProblemForm& f) { f.points[1] = "0, 4000, 5"; },
     "2 人目（Ｂさん）の点の 1 行目：「分, m」のように数を 2 つ書いてください（今は 3 つです）"},
    {"a bad line under a bad name", [](ProblemForm& f) { f.points[1] = "0"; f.names[1] = "Ｂさんです"; },
     "2 人目の名前「Ｂさんです」が長すぎます（4 文字まで、今は 5 文字）"},
    {"no points", [](ProblemForm& f) { f.points[1] = "\n\n"; }, "2 人目（Ｂさん）の点を書いてください（1 行に「分, m」）"},
    {"a minute that is a word", [](ProblemForm& f) { f.points[1] = "0, 4000\n\"10\", 0"; },
     "2 人目（Ｂさん）の点の 2 行目：時間が数ではありません（「\"10\"」）"},
    {"metres that are a word", [](ProblemForm& f) { f.points[2] = "0, 駅"; },
     "3 人目（バス）の点の 1 行目：道のりが数ではありません（「駅」）"},
    {"out of time order, a blank line before", [](ProblemForm& f) { f.points[1] = "0, 4000\n\n10, 4000\n5, 0"; },
     "2 人目（Ｂさん）の点の 4 行目：時間が前の点より前です"},
    {"the same minute twice", [](ProblemForm& f) { f.points[1] = "0, 4000\n30, 4000\n30, 0"; },
     "2 人目（Ｂさん）の点の 3 行目：時間が前の点と同じです"},
    {"before minute 0", [](ProblemForm& f) { f.points[0] = "－１, 4000"; }, "1 人目（Ａさん）の点の 1 行目：時間が 0 分より前です"},
    {"a negative fraction of a minute", [](ProblemForm& f) { f.points[0] = "-3/4, 4000"; },
     "1 人目（Ａさん）の点の 1 行目：時間が 0 分より前です"},
    {"past the span", [](ProblemForm& f) { f.points[0] = "0, 4000\n81, 0"; }, "1 人目（Ａさん）の点の 2 行目：時間が 80 分を過ぎています"},
    {"far past the span", [](ProblemForm& f) { f.points[0] = "1e50, 0"; }, "1 人目（Ａさん）の点の 1 行目：時間が 80 分を過ぎています"},
    {"off the road", [](ProblemForm& f) { f.points[0] = "0, 4001"; }, "1 人目（Ａさん）の点の 1 行目：道の外です（0〜4000 m）"},
    {"a minute too fine", [](ProblemForm& f) { f.points[0] = "1/1001, 0"; },
     "1 人目（Ａさん）の点の 1 行目：時間が細かすぎます（分数にすると分母が 1000 を超えます）"},
    {"metres over 0", [](ProblemForm& f) { f.points[0] = "1, 1/0"; }, "1 人目（Ａさん）の点の 1 行目：道のりの分数の分母が 0 です"},
    {"too many points", [](ProblemForm& f) {
       f.points[0].clear();
       // m runs from 0 to 100, which makes 101 lines, one over the limit. The remainder keeps the
       // minutes inside the 80-minute span, but they fall back to 0 at the 81st line, so the row
       // also shows that the count is reported ahead of the time order.
       for (int m = 0; m <= 100; ++m) f.points[0] += std::to_string(m % 80) + ", 0\n";
     },
     "1 人目（Ａさん）の点が多すぎます（100 個まで）"},
};

// Makes one test of each row; a new row in the table needs no other change to be run.
INSTANTIATE_TEST_SUITE_P(Table, FormMessage, testing::ValuesIn(kFormRows));

TEST(ProblemForm, ShortcutsWriteTheWindowsOwnTimetables) {
  // B: sets off at minute 10 from the park at 75 m a minute.
  EXPECT_EQ(walkLines(10, true, 75, 4000), "10, 4000\n190/3, 0\n");
  // The bus: from the station at 200, ten minutes at the park, back, ten at the station, up again.
  std::string bus = walkLines(0, false, 200, 4000);
  // stopLine takes the last point of the text and returns only the new line, the same place later:
  // "20, 4000" and 10 minutes give "30, 4000".
  bus += stopLine(bus, 10);
  // walkLines returns both its start and its arrival. The start is cut off because the stop has
  // just written that same point, and readForm refuses the same minute twice.
  bus += walkLines(30, true, 200, 4000).substr(std::string("30, 4000\n").size());
  bus += stopLine(bus, 10);
  bus += walkLines(60, false, 200, 4000).substr(std::string("60, 0\n").size());
  EXPECT_EQ(bus, "0, 0\n20, 4000\n30, 4000\n50, 0\n60, 0\n80, 4000\n");
  ProblemForm f = formOf(defaultProblem());
  f.points[2] = bus;
  const ProblemOrError r = readForm(f);
  ASSERT_TRUE(r.problem) << r.error;
  EXPECT_EQ(r.problem->travellers[2], defaultProblem().travellers[2]);

  EXPECT_EQ(walkLines(0, true, 0, 4000), "");  // no speed, no walk
  EXPECT_EQ(stopLine("", 5), "");
  // Trailing blank lines are passed over to find the last point, and 12.5 + 5 is written as 35/2.
  EXPECT_EQ(stopLine("0, 0\n12.5, 100\n\n", 5), "35/2, 100\n");
  EXPECT_EQ(stopLine("0, x", 5), "");
}

// The buttons: a walk after a stop does not add the stop's point again, and
// what is missing is said for the traveller it is about.
TEST(ProblemForm, TheShortcutsAddEachPointOnce) {
  ProblemForm f = formOf(defaultProblem());
  f.points[2] = "0, 0\n20, 4000";
  // The shortcut returns the traveller's whole new text and leaves the form as it was, so the test
  // stores s.points back before the next step. The text here has no final line break, and one is
  // put in before the new point.
  Shortcut s = addStop(f, 2, "10");
  ASSERT_EQ(s.error, "");
  EXPECT_EQ(s.points, "0, 0\n20, 4000\n30, 4000\n");
  f.points[2] = s.points;
  // 4000 m at 200 m a minute takes 20 minutes, so the walk ends at 50. Its start, "30, 4000",
  // equals the last point and is not written again.
  s = addWalk(f, 2, "30", true, "200");
  ASSERT_EQ(s.error, "");
  EXPECT_EQ(s.points, "0, 0\n20, 4000\n30, 4000\n50, 0\n");
  f.points[2] = s.points;
  s = addStop(f, 2, "１０");
  f.points[2] = s.points;
  s = addWalk(f, 2, "６０", false, "２００");
  ASSERT_EQ(s.error, "");
  f.points[2] = s.points;
  const ProblemOrError r = readForm(f);
  ASSERT_TRUE(r.problem) << r.error;
  EXPECT_EQ(r.problem->travellers[2], defaultProblem().travellers[2]);

  // A walk from elsewhere keeps both points.
  f.points[0] = "0, 0";
  // The last point and the walk's start share minute 0 but differ in place, so neither is dropped.
  // readForm would refuse this pair as the same minute twice, which leaves the choice to the
  // person typing.
  EXPECT_EQ(addWalk(f, 0, "0", true, "50").points, "0, 0\n0, 4000\n80, 0\n");
  EXPECT_EQ(addWalk(f, 0, "", true, "50").error, "1 人目（Ａさん）：出発する分を数で書いてください");
  EXPECT_EQ(addWalk(f, 0, "0", true, "0").error, "1 人目（Ａさん）：分速を 0 より大きい数で書いてください");
  f.road = "";
  EXPECT_EQ(addWalk(f, 0, "0", true, "50").error, "1 人目（Ａさん）：先に道のりを書いてください");
  f.names[1] = "";
  f.points[1] = "";
  // With the name empty, the message names the traveller by number alone, without the brackets.
  EXPECT_EQ(addStop(f, 1, "5").error, "2 人目：止まる前の点を、先に 1 行に「分, m」で書いてください");
  // The points are still empty here, yet the complaint is about the length of the stop, so that is
  // checked first.
  EXPECT_EQ(addStop(f, 1, "x").error, "2 人目：止まる分を 0 より大きい数で書いてください");
}

}  // namespace

namespace {

using namespace ichi;

using Line = std::vector<std::pair<double, double>>;

void expectLine(const Line& got, const Line& want, const char* who) {
  // An ASSERT leaves only this helper, not the calling test. It keeps the loop from indexing past
  // the end of a shorter line.
  ASSERT_EQ(got.size(), want.size()) << who;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, 1e-9) << who << " point " << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-9) << who << " point " << i;
  }
}

// The small graph: the window's own problem on 400 px, then 3000 m and 60
// minutes on 300 px, whose grid is 10 minutes and 1000 m as well.
TEST(ProblemPreview, LinesAndGridOnThePanelsScale) {
  // 80 minutes and 4000 m on 400 px make 5 px a minute and 0.1 px a metre. y grows downwards, so
  // 4000 m lies at y 0 and 0 m at y 400.
  Preview own = previewOf(defaultProblem(), 400);
  expectLine(own.lines[0], {{0, 0}, {400, 400}}, "A");
  // B waits until minute 10, x 50, arrives at minute 190/3, about x 316.7, and then stands at 0 m
  // to the right edge.
  expectLine(own.lines[1], {{0, 0}, {50, 0}, {400.0 * 190 / 3 / 80, 400}, {400, 400}}, "B");
  expectLine(own.lines[2], {{0, 400}, {100, 0}, {150, 0}, {250, 400}, {300, 400}, {400, 0}}, "bus");
  // Grid lines come every 10 minutes, 50 px apart, and the two edges of the graph are left out.
  EXPECT_EQ(own.columns, (std::vector<double>{50, 100, 150, 200, 250, 300, 350}));
  // Rows run upwards from the bottom: y 300 is 1000 m, y 100 is 3000 m.
  EXPECT_EQ(own.rows, (std::vector<double>{300, 200, 100}));

  ProblemForm f = formOf(defaultProblem());
  f.road = "3000";
  f.minutes = "60";
  f.points = {"0, 0\n30, 3000", "5, 3000\n20, 1500", "60, 3000"};
  const ProblemOrError r = readForm(f);
  ASSERT_TRUE(r.problem) << r.error;
  Preview p = previewOf(*r.problem, 300);
  // Standing before the first point and after the last.
  expectLine(p.lines[0], {{0, 300}, {150, 0}, {300, 0}}, "first");
  // Minute 5 is x 25, minute 20 is x 100, and 1500 m is y 150. The first and last points are added
  // to reach both edges.
  expectLine(p.lines[1], {{0, 0}, {25, 0}, {100, 150}, {300, 150}}, "second");
  // A single point, even at the last minute, gives a level line across the full width.
  expectLine(p.lines[2], {{0, 0}, {300, 0}}, "third");
  EXPECT_EQ(p.columns, (std::vector<double>{50, 100, 150, 200, 250}));
  EXPECT_EQ(p.rows, (std::vector<double>{200, 100}));
}

}  // namespace
