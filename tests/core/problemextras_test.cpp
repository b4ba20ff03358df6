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

TEST(ProblemExtras, WhatIsWrongSaysWhichField) {
  const struct {
    std::string extra, message;
  } rows[] = {
      {R"("text": 3)", "問題文（\"text\"）が文字列ではありません"},
      {R"("text": "")", "問題文（\"text\"）が空です"},
      {R"("text": "a\tb")", "問題文（\"text\"）に制御文字があります"},
      {"\"text\": \"" + std::string(401, 'a') + "\"", "問題文（\"text\"）が長すぎます（400 文字まで）"},
      {R"("places": ["家", "学校"])", "場所（\"places\"）は {\"top\": \"家\", \"bottom\": \"学校\"} の形にしてください"},
      {R"("places": {"top": "家", "left": "x"})", "場所（\"places\"）に知らない項目 \"left\" があります"},
      {R"("places": {"top": "家\n"})", "上の場所（\"places\" の \"top\"）に制御文字があります"},
      {R"("places": {"bottom": "とても長い駅の名前"})", "下の場所（\"places\" の \"bottom\"）が長すぎます（6 文字まで）"},
      {R"("places": {"bottom": "　"})", "下の場所（\"places\" の \"bottom\"）が空です"},
      {R"("places": {"top": "駅"})", "上の場所（\"places\" の \"top\"）が下の場所と同じです"},
      {R"("places": {"top": "家", "bottom": "家"})", "上の場所（\"places\" の \"top\"）が下の場所と同じです"},
      {R"("clock": ["9 時"])", "時計の見出し（\"clock\"）が文字列ではありません"},
      {R"("clock": "123456789012345678901")", "時計の見出し（\"clock\"）が長すぎます（20 文字まで）"},
      {R"("clocks": "9 時")", "知らない項目 \"clocks\" があります"},
  };
  for (const auto& r : rows) {
    const ProblemOrError got = readProblem(with(r.extra));
    EXPECT_FALSE(got.problem) << r.extra;
    EXPECT_EQ(got.error, r.message) << r.extra;
  }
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
  ProblemForm bad = f;
  bad.bottom = "家";
  EXPECT_EQ(readForm(bad).error, "上の場所（\"places\" の \"top\"）が下の場所と同じです");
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
