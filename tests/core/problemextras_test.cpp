// A problem's optional fields: its text, the names of its two ends and its
// clock's caption. Files without them read as before; the writer writes
// each only when it is set; what is wrong says so in a teacher's words.

#include <gtest/gtest.h>

#include "core/captions.h"
#include "core/problemedit.h"
#include "core/problemfile.h"

namespace {

using namespace ichi;

const std::string kOld = R"({"title": "t", "road": 3000, "minutes": 60, "travellers": [
  {"name": "兄", "points": [[0, 3000], [50, 0]]},
  {"name": "弟", "points": [[0, 0]]},
  {"name": "バス", "points": [[0, 0], [30, 3000]]}]})";

std::string with(const std::string& extra) { return kOld.substr(0, kOld.size() - 1) + ", " + extra + "}"; }

TEST(ProblemExtras, AnOldFileReadsAsBeforeAndIsWrittenWithoutThem) {
  const ProblemOrError r = readProblem(kOld);
  ASSERT_TRUE(r.problem) << r.error;
  EXPECT_EQ(r.problem->text, "");
  EXPECT_EQ(r.problem->top, "");
  EXPECT_EQ(r.problem->clock, "");
  EXPECT_EQ(topPlace(*r.problem), "公園");
  EXPECT_EQ(bottomPlace(*r.problem), "駅");
  EXPECT_EQ(clockCaption(*r.problem), "兄が出発してからの時間");
  const std::string file = writeProblem(*r.problem);
  for (const char* key : {"\"text\"", "\"places\"", "\"clock\""}) EXPECT_EQ(file.find(key), std::string::npos) << key;
  EXPECT_EQ(writeProblem(defaultProblem()).find("places"), std::string::npos);
}

TEST(ProblemExtras, TheFieldsAreReadAndWrittenBack) {
  const ProblemOrError r = readProblem(
      with(R"("places": {"top": "家", "bottom": "学校"}, "clock": "9 時からの時間", "text": "一行目\r\n二行目「\"引用\"」")"));
  ASSERT_TRUE(r.problem) << r.error;
  const Problem& p = *r.problem;
  EXPECT_EQ(p.top, "家");
  EXPECT_EQ(p.bottom, "学校");
  EXPECT_EQ(p.clock, "9 時からの時間");
  EXPECT_EQ(p.text, "一行目\n二行目「\"引用\"」");
  EXPECT_EQ(clockCaption(p), "9 時からの時間");
  EXPECT_EQ(readProblem(writeProblem(p)).problem, p);
  // One end alone: the other keeps its usual name, and the file only the one.
  Problem q = p;
  q.bottom.clear();
  EXPECT_EQ(bottomPlace(q), "駅");
  EXPECT_EQ(writeProblem(q).find("bottom"), std::string::npos);
  EXPECT_EQ(readProblem(writeProblem(q)).problem, q);
}

// Each check as a file and as the editor's form say it: the file names the
// field's key, the form only what its box is called.
TEST(ProblemExtras, WhatIsWrongSaysWhichField) {
  const struct {
    std::string extra, message;
  } rows[] = {
      {R"("text": 3)", "問題文（\"text\"）は「\"…\"」で囲んだ文字列にしてください"},
      {R"("text": "")", "問題文（\"text\"）が空です"},
      {R"("text": "a\tb")", "問題文（\"text\"）に改行のほかの制御文字（タブなど）があります"},
      {R"("text": "a\u2028b")", "問題文（\"text\"）に改行のほかの制御文字（タブなど）があります"},
      {R"("text": "見えない\u200bところ")", "問題文（\"text\"）に見えない文字があります（U+200B）"},
      {R"("text": " \n　\r\n")", "問題文（\"text\"）が空白だけです"},
      {"\"text\": \"" + std::string(401, 'a') + "\"", "問題文（\"text\"）が長すぎます（400 文字まで、今は 401 文字）"},
      {R"("places": ["家", "学校"])", "場所（\"places\"）は {\"top\": \"家\", \"bottom\": \"学校\"} の形にしてください"},
      {R"("places": {"top": "家", "left": "x"})", "場所（\"places\"）の \"left\" は使えない項目です（使えるのは top、bottom）"},
      {R"("places": {"botom": "家"})", "場所（\"places\"）の \"botom\" は使えない項目です（bottom のまちがい？）"},
      {R"("places": {"top": 1})", "上の場所（\"places\" の \"top\"）は「\"…\"」で囲んだ文字列にしてください"},
      {R"("places": {"top": "家\n"})", "上の場所（\"places\" の \"top\"）に制御文字（改行やタブなど）があります"},
      {R"("places": {"top": "\u202e家"})", "上の場所（\"places\" の \"top\"）に見えない文字があります（U+202E）"},
      {R"("places": {"bottom": "とても長い駅の名前"})",
       "下の場所（\"places\" の \"bottom\"）「とても長い駅の名前」が長すぎます（6 文字まで、今は 9 文字）"},
      {R"("places": {"bottom": "　"})", "下の場所（\"places\" の \"bottom\"）が空白だけです"},
      {R"("places": {"bottom": ""})", "下の場所（\"places\" の \"bottom\"）が空です"},
      {R"("places": {"top": "駅"})", "上の場所（\"places\" の \"top\"）が下の場所と同じ「駅」です"},
      {R"("places": {"bottom": "公園"})", "下の場所（\"places\" の \"bottom\"）が上の場所と同じ「公園」です"},
      {R"("places": {"top": "家", "bottom": "家"})", "上の場所（\"places\" の \"top\"）が下の場所と同じ「家」です"},
      {R"("clock": ["9 時"])", "時計の見出し（\"clock\"）は「\"…\"」で囲んだ文字列にしてください"},
      {R"("clock": "9 時\u2060から")", "時計の見出し（\"clock\"）に見えない文字があります（U+2060）"},
      {R"("clock": "  ")", "時計の見出し（\"clock\"）が空白だけです"},
      {R"("clock": "123456789012345678901")", "時計の見出し（\"clock\"）が長すぎます（20 文字まで、今は 21 文字）"},
      {R"("clocks": "9 時")", "\"clocks\" は使えない項目です（clock のまちがい？）"},
  };
  for (const auto& r : rows) {
    const ProblemOrError got = readProblem(with(r.extra));
    EXPECT_FALSE(got.problem) << r.extra;
    EXPECT_EQ(got.error, r.message) << r.extra;
  }
  // The editor's form: the same checks in its own words.
  const ProblemForm own = formOf(*readProblem(kOld).problem);
  const struct {
    std::string ProblemForm::*field;
    std::string typed, message;
  } form[] = {
      {&ProblemForm::text, "一行目\n\tタブ", "問題文に改行のほかの制御文字（タブなど）があります"},
      {&ProblemForm::text, "見えない\u200bところ", "問題文に見えない文字があります（U+200B）"},
      {&ProblemForm::text, std::string(401, 'a'), "問題文が長すぎます（400 文字まで、今は 401 文字）"},
      {&ProblemForm::top, "\u200b", "上の場所に見えない文字があります（U+200B）"},
      {&ProblemForm::top, "駅", "上の場所が下の場所と同じ「駅」です"},
      {&ProblemForm::bottom, "とても長い駅の名前", "下の場所「とても長い駅の名前」が長すぎます（6 文字まで、今は 9 文字）"},
      {&ProblemForm::clock, "9 時\u202eから", "時計の見出しに見えない文字があります（U+202E）"},
      {&ProblemForm::clock, "123456789012345678901", "時計の見出しが長すぎます（20 文字まで、今は 21 文字）"},
  };
  for (const auto& r : form) {
    ProblemForm f = own;
    f.*r.field = r.typed;
    const ProblemOrError got = readForm(f);
    EXPECT_FALSE(got.problem) << r.typed;
    EXPECT_EQ(got.error, r.message) << r.typed;
  }
  // And a problem made in code is held to them too.
  Problem p = *readProblem(kOld).problem;
  p.clock = "\t";
  EXPECT_EQ(checkProblem(p), "時計の見出し（\"clock\"）に制御文字（改行やタブなど）があります");
}

// The editor's form carries the fields: written back as they were, a
// blank one not set, a statement's line breaks kept.
TEST(ProblemExtras, TheEditorsFormCarriesThem) {
  Problem p = *readProblem(kOld).problem;
  p.top = "家";
  p.clock = "9 時からの時間";
  p.text = "一行目\n二行目「\"」";
  const ProblemForm f = formOf(p);
  EXPECT_EQ(f.top, "家");
  EXPECT_EQ(f.bottom, "");
  EXPECT_EQ(readForm(f).problem, p);
  ProblemForm blank = f;
  blank.top = "  ";
  blank.text = "\n \n";
  blank.clock.clear();
  const ProblemOrError r = readForm(blank);
  ASSERT_TRUE(r.problem) << r.error;
  EXPECT_EQ(r.problem->top, "");
  EXPECT_EQ(r.problem->text, "");
  EXPECT_EQ(r.problem->clock, "");
  // Blanks of any width, line breaks in the text, a pasted Windows line end.
  blank.top = "\u3000";
  blank.text = "\r\n\u3000\n";
  EXPECT_EQ(readForm(blank).problem->text, "");
  ProblemForm pasted = f;
  pasted.text = "一行目\r\n二行目";
  EXPECT_EQ(readForm(pasted).problem->text, "一行目\n二行目");
  ProblemForm bad = f;
  bad.bottom = "家";
  EXPECT_EQ(readForm(bad).error, "上の場所が下の場所と同じ「家」です");
}

// The map's labels hold their names: the window's own problem keeps its
// boxes; longer names widen beside the drawings, never over the road or the
// lanes' names.
TEST(ProblemExtras, TheMapsLabelsHoldTheirNames) {
  const Captions own = captionsFor(defaultProblem());
  ASSERT_EQ(own.places.size(), 2u);
  EXPECT_EQ(own.places[0].text, "公園");
  EXPECT_EQ((std::array{own.places[0].at.x, own.places[0].at.y, own.places[0].at.w, own.places[0].at.h}),
            (std::array{312, 24, 40, 19}));
  EXPECT_EQ(own.places[1].text, "駅");
  EXPECT_EQ((std::array{own.places[1].at.x, own.places[1].at.y, own.places[1].at.w, own.places[1].at.h}),
            (std::array{268, 560, 20, 19}));
  EXPECT_EQ(own.clock, "Ａさんが出発してからの時間");

  Problem p = defaultProblem();
  for (const auto& [top, bottom] : {std::pair{"家", "学校"}, {"動物園", "Ｂ町"}, {"Ａ町の公園", "A 町"}, {"ながいなまえ", "ながいなまえだ"}}) {
    p.top = top;
    p.bottom = bottom;
    const Captions c = captionsFor(p);
    const layout::Rect t = c.places[0].at, b = c.places[1].at;
    EXPECT_EQ(c.places[0].text, top);
    EXPECT_EQ(c.places[1].text, bottom);
    // Wide enough for 19 px a character (the labels' 14.25 pt), or as wide as there is room.
    EXPECT_GE(t.w, std::min(19 * static_cast<int>(std::string(top).size() / 3), 124)) << top;
    EXPECT_GE(b.w, std::min(19 * static_cast<int>(std::string(bottom).size() / 3), 131)) << bottom;
    // The top: over the lawn and the green, short of the graph's caption and panel.
    EXPECT_EQ(t.x, 312);
    EXPECT_LE(t.x + t.w, 436);
    // The bottom: left of the first lane's names (x 232), on the ground (x >= 100).
    EXPECT_TRUE(b.w <= 20 || b.x + b.w <= 232) << bottom;
    EXPECT_GE(b.x, 100);
  }
}

}  // namespace
