// A prediction against the run: the texts a class reads, worked out by hand
// on the built-in problem (A and B meet at 30 分・2500 m; A and the bus at
// 16, 40 and 64 分) and on 3000 m in an hour whose pair meets at 180/7 分;
// and the number text both the answers and the comparison write.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/answers.h"
#include "core/predictioncompare.h"
#include "core/plans.h"
#include "core/problem.h"
#include "brothers.h"

namespace {

using namespace ichi;
using namespace ichi::predict;
using R = Rational;
using test::brothers;
using Strings = std::vector<std::string>;

// The one number text the answers and the comparison both write.
TEST(ValueText, WholeOrFractionWithItsTenth) {
  const struct {
    Rational value;
    const char* unit;
    const char* want;
  } rows[] = {
      {30, "分", "30 分"},
      {R(100, 7), "分", "100/7 分（約 14.3 分）"},
      {R(1, 2), "分", "1/2 分（0.5 分）"},
      {R(12000, 7), "m", "12000/7 m（約 1714.3 m）"},
      {R(1, 20), "分", "1/20 分（約 0.1 分）"},  // a half rounds away from zero
      {-5, "m", "−5 m"},
      {R(-100, 7), "分", "−100/7 分（約 −14.3 分）"},
      {R(35, 2), "分間", "35/2 分間（17.5 分間）"},
  };
  for (const auto& r : rows) EXPECT_EQ(answers::valueText(r.value, r.unit), r.want);
  EXPECT_EQ(answers::minutesText(R(25, 2), 20), "25/2 分（12.5 分）〜20 分");
}

Strings texts(const Comparison& c) {
  Strings out;
  for (const Comparison::Row& r : c.rows) out.push_back(r.text);
  return out;
}

// Each traveller's minutes drawn, as the panel keeps them: {traveller, from, until}.
struct Drawn {
  int traveller;
  Rational from, until;
};
DrawnMinutes drawn(std::vector<Drawn> lines) {
  DrawnMinutes out;
  for (const Drawn& d : lines) out[static_cast<std::size_t>(d.traveller)].add(d.from, d.until);
  return out;
}

const std::vector<Drawn> kAAndB{{0, 0, 80}, {1, 10, 63}};
const std::vector<Drawn> kAAndBus{{0, 0, 80}, {2, 0, 80}};

const Line kA{{0, 4000}, {80, 0}};

struct Row {
  const char* name;
  std::vector<Line> predicted;
  std::vector<Drawn> drawn;
  Strings want;
  std::string message = "";
};

// B predicted from the park at 10 to the station at 50: y = 5000 − 100x
// meets A's 4000 − 50x at 20 分・3000 m.
const Row kBuiltIn[] = {
    {"AAndB", {kA, {{10, 4000}, {50, 0}}}, kAAndB, {"予想 20 分・3000 m → 実際 30 分・2500 m（10 分・500 m のちがい）"}},
    // Drawn in the other order, B first: which line is whose comes from the lines.
    {"AAndBEitherOrder", {{{10, 4000}, {50, 0}}, kA}, kAAndB, {"予想 20 分・3000 m → 実際 30 分・2500 m（10 分・500 m のちがい）"}},
    // 4000 − 50x = 4800 − 80x at x = 80/3.
    {"AFractionOfAMinute",
     {kA, {{10, 4000}, {60, 0}}},
     kAAndB,
     {"予想 80/3 分（約 26.7 分）・8000/3 m（約 2666.7 m） → 実際 30 分・2500 m（10/3 分（約 3.3 分）・500/3 m（約 166.7 m）のちがい）"}},
    // B waits, touches A at 20 分・3000 m, then crosses it again at 50 分.
    {"AnExtraPredictedCrossing",
     {kA, {{10, 4000}, {20, 3000}, {40, 3000}, {60, 0}}},
     kAAndB,
     {"予想 20 分・3000 m → 実際 30 分・2500 m（10 分・500 m のちがい）", "予想 50 分・1500 m → 実際なし"}},
    // The bus to the park and back to the station at 50: two of the three.
    {"AAndTheBusTwoOfThree",
     {kA, {{0, 0}, {20, 4000}, {30, 4000}, {50, 0}}},
     kAAndBus,
     {"予想 16 分・3200 m → 実際 16 分・3200 m（ちがいなし）", "予想 40 分・2000 m → 実際 40 分・2000 m（ちがいなし）",
      "予想なし → 実際 64 分・800 m"}},
    // …and on to the park by 70: 400x − 24000 = 4000 − 50x at x = 560/9.
    {"AAndTheBusAllThree",
     {{{0, 0}, {20, 4000}, {30, 4000}, {50, 0}, {60, 0}, {70, 4000}}, kA},
     kAAndBus,
     {"予想 16 分・3200 m → 実際 16 分・3200 m（ちがいなし）", "予想 40 分・2000 m → 実際 40 分・2000 m（ちがいなし）",
      "予想 560/9 分（約 62.2 分）・8000/9 m（約 888.9 m） → 実際 64 分・800 m（16/9 分（約 1.8 分）・800/9 m（約 88.9 m）のちがい）"}},
    // A third predicted line (the bus) is nobody's in A and B's run.
    {"ThreeLinesInAPairRun",
     {kA, {{0, 0}, {20, 4000}, {80, 4000}}, {{10, 4000}, {50, 0}}},
     kAAndB,
     {"予想 20 分・3000 m → 実際 30 分・2500 m（10 分・500 m のちがい）"}},
    {"OneLineOnly", {kA}, kAAndB, {"予想なし → 実際 30 分・2500 m"}},
    // Drawn to minute 20: the predicted meeting is drawn, the real one not yet.
    {"HalfwayThePredictionIsAhead",
     {kA, {{10, 4000}, {50, 0}}},
     {{0, 0, 20}, {1, 10, 20}},
     {"予想 20 分・3000 m → 実際なし"}},
    {"EarlierNothingToCompare", {kA, {{10, 4000}, {50, 0}}}, {{0, 0, 15}, {1, 10, 15}}, {}, "まだ比べるところがありません"},
    {"NothingDrawn", {kA}, {}, {}, "まだ線がありません"},
    {"NoPrediction", {{{0, 4000}}}, kAAndB, {}, "予想がありません"},
    // One traveller: where it leaves, reaches and stops.
    {"AAlone", {{{0, 4000}, {70, 0}}}, {{0, 0, 80}}, {"公園を出る 予想 0 分 → 実際 0 分", "駅に着く 予想 70 分 → 実際 80 分"}},
    // Waiting at the station after arriving is no stop.
    {"StandingAfterArriving",
     {{{0, 4000}, {70, 0}, {80, 0}}},
     {{0, 0, 80}},
     {"公園を出る 予想 0 分 → 実際 0 分", "駅に着く 予想 70 分 → 実際 80 分"}},
    // B's run ends at 63 分; B reaches the station at 190/3.
    {"BAlone",
     {{{0, 4000}, {10, 4000}, {60, 0}}},
     {{1, 10, 63}},
     {"公園を出る 予想 10 分 → 実際 10 分", "駅に着く 予想 60 分 → 実際 190/3 分（約 63.3 分）"}},
    {"TheBusAlone",
     {{{0, 0}, {25, 4000}, {35, 4000}, {55, 0}, {80, 4000}}},
     {{2, 0, 80}},
     {"駅を出る 予想 0 分 → 実際 0 分", "公園に着く 予想 25 分 → 実際 20 分",
      "公園で止まる 予想 25〜35 分（10 分間） → 実際 20〜30 分（10 分間）", "公園を出る 予想 35 分 → 実際 30 分",
      "駅に着く 予想 55 分 → 実際 50 分", "駅で止まる 予想なし → 実際 50〜60 分（10 分間）",
      "駅を出る 予想 55 分 → 実際 60 分", "公園に着く 予想 80 分 → 実際 80 分"}},
    // Drawn to 25: the bus's stop at the park has begun but not ended.
    {"TheBusSoFar",
     {{{0, 0}, {20, 4000}, {24, 4000}, {44, 0}}},
     {{2, 0, 25}},
     {"駅を出る 予想 0 分 → 実際 0 分", "公園に着く 予想 20 分 → 実際 20 分", "公園で止まる 予想 20〜24 分（4 分間） → 実際なし",
      "公園を出る 予想 24 分 → 実際なし"}},
    // A stop in the middle of the road is named by its metres.
    {"AStopOnTheWay", {{{0, 4000}, {20, 3000}, {30, 3000}, {80, 0}}}, {{0, 0, 80}},
     {"公園を出る 予想 0 分 → 実際 0 分", "駅に着く 予想 80 分 → 実際 80 分",
      "駅から 3000 m の所で止まる 予想 20〜30 分（10 分間） → 実際なし"}},
};

class BuiltIn : public testing::TestWithParam<Row> {};

TEST_P(BuiltIn, Texts) {
  const Row& r = GetParam();
  const Comparison c = compare(defaultProblem(), r.predicted, drawn(r.drawn));
  EXPECT_EQ(texts(c), r.want);
  EXPECT_EQ(c.message, r.message);
}

INSTANTIATE_TEST_SUITE_P(Comparisons, BuiltIn, testing::ValuesIn(kBuiltIn),
                         [](const testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

TEST(Comparison, AFractionalMeetingOnAnotherProblem) {
  const Problem p = brothers();
  const std::vector<Line> lines{{{0, 3000}, {60, 0}}, {{0, 0}, {40, 3000}}};
  const Comparison c = compare(p, lines, drawn({{0, 0, 60}, {1, 0, 45}}));
  EXPECT_EQ(texts(c), (Strings{"予想 24 分・1800 m → 実際 180/7 分（約 25.7 分）・12000/7 m（約 1714.3 m）"
                               "（12/7 分（約 1.7 分）・600/7 m（約 85.7 m）のちがい）"}));
  ASSERT_EQ(c.rows.size(), 1u);
  EXPECT_EQ(c.rows[0].predicted, (Spot{24, 1800}));
  EXPECT_EQ(c.rows[0].actual, (Spot{R(180, 7), R(12000, 7)}));
  // The younger alone, and the place's names.
  const Comparison alone = compare(p, lines, drawn({{1, 0, 45}}));
  EXPECT_EQ(texts(alone), (Strings{"駅を出る 予想 0 分 → 実際 0 分", "公園に着く 予想 40 分 → 実際 45 分"}));
}

// Where to mark: the predicted crossing and the real one; a side missing
// has no place.
TEST(Comparison, RowsCarryTheirPlaces) {
  const std::vector<Line> lines{kA, {{0, 0}, {20, 4000}, {30, 4000}, {50, 0}}};
  const Comparison c = compare(defaultProblem(), lines, drawn(kAAndBus));
  ASSERT_EQ(c.rows.size(), 3u);
  EXPECT_EQ(c.rows[0].predicted, (Spot{16, 3200}));
  EXPECT_EQ(c.rows[0].actual, (Spot{16, 3200}));
  EXPECT_EQ(c.rows[2].predicted, std::nullopt);
  EXPECT_EQ(c.rows[2].actual, (Spot{64, 800}));
}

// The real lines are the answers' own, cut to the minutes drawn: B's from
// 10 on, as a run draws it; a stretch drawn again after a gap is its own.
TEST(Comparison, RealLinesAreTheAnswersCutToWhatIsDrawn) {
  const answers::Answers all = answers::ofRuns(plan::Plans(defaultProblem()));
  DrawnMinutes minutes = drawn({{1, 10, 11}});
  minutes[2].add(15, 25);
  minutes[2].add(28, 30);
  const auto real = realLines(all, minutes);
  ASSERT_EQ(real.size(), 2u);
  EXPECT_EQ(real[0].traveller, 1);
  EXPECT_EQ(real[0].pieces, (std::vector<answers::Piece>{{10, 4000, 11, 3925}}));
  EXPECT_EQ(real[1].traveller, 2);
  EXPECT_EQ(real[1].pieces, (std::vector<answers::Piece>{{15, 3000, 20, 4000}, {20, 4000, 25, 4000}, {28, 4000, 30, 4000}}));
}

// A teacher's own names for the road's ends name the places.
TEST(Comparison, TheProblemsOwnPlaces) {
  Problem p = brothers();
  p.top = "家";
  p.bottom = "学校";
  const std::vector<Line> lines{{{0, 0}, {20, 3000}, {25, 3000}, {45, 0}}};
  EXPECT_EQ(texts(compare(p, lines, drawn({{2, 0, 60}}))),
            (Strings{"学校を出る 予想 0 分 → 実際 0 分", "家に着く 予想 20 分 → 実際 20 分",
                     "家で止まる 予想 20〜25 分（5 分間） → 実際 20〜30 分（10 分間）", "家を出る 予想 25 分 → 実際 30 分",
                     "学校に着く 予想 45 分 → 実際 50 分"}));
}

// Each row's mark ties its places on the graph to its text.
TEST(Comparison, RowMarks) {
  EXPECT_EQ(rowMark(0), "①");
  EXPECT_EQ(rowMark(9), "⑩");
  EXPECT_EQ(rowMark(19), "⑳");
  EXPECT_EQ(rowMark(20), "(21)");
  const Comparison c = compare(defaultProblem(), std::vector<Line>{kA, {{10, 4000}, {50, 0}}}, drawn(kAAndB));
  EXPECT_EQ(rowText(c, 0), "① 予想 20 分・3000 m → 実際 30 分・2500 m（10 分・500 m のちがい）");
}

TEST(Comparison, CrossingsOfThePredictedLines) {
  const std::vector<Line> lines{kA, {{0, 0}, {80, 4000}}, {{0, 2000}, {80, 2000}}, {{5, 5}}};
  const auto cs = crossings(lines);
  // All three meet at 40 分・2000 m: once for each pair.
  ASSERT_EQ(cs.size(), 3u);
  for (const answers::Crossing& c : cs) EXPECT_EQ((Spot{c.minute, c.metres}), (Spot{40, 2000}));
  EXPECT_EQ(cs[0].first, 0);
  EXPECT_EQ(cs[0].second, 1);
}

}  // namespace
