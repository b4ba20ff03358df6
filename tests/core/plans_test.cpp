// The scenario rules as rules about timetables: the window's own problem
// gives the closed-form places of A, B and the bus, and another problem gets
// its own set-off minutes, run ends and waiting boxes.

#include "core/plans.h"

#include <gtest/gtest.h>

#include <string>

#include "core/problemfile.h"
#include "harness.h"
#include "problems.h"
#include "support/schedules.h"

namespace {

using namespace ichi;
using namespace ichi::test;
using plan::Who;

void expectSame(const Position& got, const Position& want, const std::string& what) {
  EXPECT_EQ(got.top, want.top) << what;
  EXPECT_EQ(got.y, want.y) << what;
  EXPECT_EQ(got.d, want.d) << what;
}

TEST(Plans, TheWindowsOwnTimetablesGiveTheClosedForms) {
  const plan::Plans plans(defaultProblem());
  for (int m = 0; m <= 80; ++m) {
    const std::string at = " at minute " + std::to_string(m);
    expectSame(plans.position(Who::WalkerA, m), walkerA(m), "A" + at);
    expectSame(plans.position(Who::Bus, m), bus(m), "bus" + at);
    EXPECT_EQ(plans.scale().x(m), graphX(m)) << at;
    // B's walk from minute 6 on, a reset's minute, along its formula.
    if (m >= 6 && m <= 63) expectSame(plans.position(Who::WalkerB, m), walkerB(m), "B" + at);
    if (m <= 10) expectSame(plans.position(Who::WalkerB, m, true), kWalkerBAtPark, "B waiting" + at);
  }
  for (const Who w : {Who::WalkerA, Who::WalkerB, Who::Bus}) {
    const layout::ObjectRow& row = layout::object(plan::objectOf(w));
    EXPECT_EQ(plans.start(w), (Point{row.startX, row.startY})) << row.name;
  }
}

// Three travellers on a 3000 m road over an hour: the elder brother walks
// from the station at 50 m a minute; the younger one waits until minute
// 12.5, runs at 150 m a minute and rests from 22.5; the dog waits at the park
// from minute 5 to 20 and runs to the station by 50.
const char* const kBrothers = R"({"title": "兄と弟", "road": 3000, "minutes": 60, "travellers": [
  {"name": "兄", "points": [[0, 0], [60, 3000]]},
  {"name": "弟", "points": [[0, 0], [12.5, 0], ["45/2", 1500], [60, 1500]]},
  {"name": "犬", "points": [[5, 3000], [20, 3000], [50, 0]]}]})";

Problem brothers() {
  const ProblemOrError r = readProblem(kBrothers);
  EXPECT_TRUE(r.problem) << r.error;
  return r.problem ? *r.problem : defaultProblem();
}

struct PhaseRow {
  Scenario s;
  const char* phases;  // first-last, ! when each minute waits for 次
};

std::string phasesOf(const plan::Plan& p) {
  std::string out;
  for (const plan::Phase& ph : p.phases)
    out += (out.empty() ? "" : " ") + std::to_string(ph.first) + "-" + std::to_string(ph.last) + (ph.waitsForNext ? "!" : "");
  return out;
}

TEST(Plans, PhasesFollowTheTimetables) {
  const plan::Plans plans(brothers());
  const PhaseRow rows[] = {
      {Scenario::a1, "0-60!"},          // moves from the start to the end of the span
      {Scenario::b1, "0-11 12-60!"},    // sets off at 12.5: minute 12 is the last one at home
      {Scenario::bus1, "0-19 20-50!"},  // waits until 20, done at 50
      {Scenario::ab1, "0-60!"},         // pairs cover the span
      {Scenario::abus1, "0-60!"},
  };
  for (const PhaseRow& r : rows) EXPECT_EQ(phasesOf(plans.of(r.s)), r.phases) << static_cast<int>(r.s);
  const plan::Plans def(defaultProblem());
  EXPECT_EQ(phasesOf(def.of(Scenario::b2)), "0-9 10-63!");
}

TEST(Plans, AnotherProblemReplacesTheStartUpPicture) {
  Harness h;
  h.board.tickAll();
  h.click(Button::a2);  // a run going on is dropped
  h.program.setProblem(brothers());
  EXPECT_EQ(h.program.depth(), 0u);
  EXPECT_FALSE(h.board.next);
  EXPECT_EQ(h.board.text(TextBox::Clock).text, "0");
  EXPECT_EQ(h.board.markerTop(Object::WalkerA), 464);  // 兄 at the station
  EXPECT_EQ(h.board.markerTop(Object::WalkerB), 464);
  EXPECT_EQ(h.board.markerTop(Object::Bus), 64);  // the dog at the park before its first point
  EXPECT_TRUE(h.board.graph().empty());
  EXPECT_EQ(h.program.problem(), brothers());

  // One that no reader would give changes nothing.
  Problem broken = defaultProblem();
  broken.travellers[1].points.clear();
  h.program.setProblem(broken);
  EXPECT_EQ(h.program.problem(), brothers());
}

TEST(Plans, AWaitingTravellerAloneShowsWhereItStandsAndSetsOffWithoutNext) {
  Harness h;
  h.program.setProblem(brothers());
  h.board.tickAll();
  Look five, thirteen;
  std::size_t drawnBy5 = 99;
  h.atMinute(5, [&] {
    five = h.look();
    drawnBy5 = h.board.graph().size();
  });
  h.atMinute(13, [&] { thirteen = h.look(); });
  h.run(Button::b2);
  // Minutes 0-11 go by themselves; from 12 each minute waits for 次 (the
  // reset's own press carries minute 12 on to 13).
  EXPECT_EQ(ranges(h.presses), "13-59");
  EXPECT_EQ(h.program.minute(), 61);
  EXPECT_EQ(five.text(TextBox::Clock).text, " 5");
  EXPECT_EQ(five.text(TextBox::FirstValue).text, " 0");  // at the station, 0 m
  EXPECT_EQ(five.text(TextBox::FirstValue).top, 425);
  EXPECT_EQ(five.text(TextBox::TimeValue).left, 78);  // under minute 5, at x 103.3
  EXPECT_EQ(drawnBy5, 0u);
  EXPECT_EQ(thirteen.text(TextBox::FirstValue).text, " 75");  // half a minute at 150 m
  EXPECT_EQ(thirteen.markerTop(Object::WalkerB), 454);
  const std::vector<Stroke> line = h.board.graphOf(Object::WalkerB);
  ASSERT_EQ(line.size(), 49u);  // minutes 12 to 60
  EXPECT_EQ(line.front().from, (Point{150, 440}));
  EXPECT_EQ(line.front().to, (Point{150, 440}));  // a dot where it sets off
  EXPECT_DOUBLE_EQ(line[11].to.x, 70 + 400.0 * 23 / 60);
  EXPECT_DOUBLE_EQ(line[11].to.y, 240);  // resting half way from minute 22.5
  EXPECT_EQ(line.back().to, (Point{470, 240}));
}

TEST(Plans, APairWaitsInItsBoxAndIsDrawnFromTheMinuteAfterSettingOff) {
  Harness h;
  h.program.setProblem(brothers());
  h.board.tickAll();
  Look nineteen, twenty;
  h.atMinute(19, [&] { nineteen = h.look(); });
  h.atMinute(20, [&] { twenty = h.look(); });
  h.run(Button::abus1);
  EXPECT_EQ(h.program.minute(), 61);
  // The dog: at the park in its box until minute 19, nothing new at 20.
  EXPECT_EQ(nineteen.text(TextBox::SecondValue).text, " 3000");
  EXPECT_EQ(nineteen.text(TextBox::SecondValue).top, 25);
  EXPECT_EQ(twenty.text(TextBox::SecondValue).text, " 3000");
  EXPECT_EQ(twenty.text(TextBox::SecondValue).top, 25);
  EXPECT_EQ(twenty.line(Guide::Line5_1), nineteen.line(Guide::Line5_1));
  // Drawn from minute 21 to 50, from where it set off; then it stays.
  const std::vector<Stroke> dog = h.board.graphOf(Object::Bus);
  ASSERT_EQ(dog.size(), 30u);
  EXPECT_DOUBLE_EQ(dog.front().from.x, 70 + 400.0 * 20 / 60);
  EXPECT_EQ(dog.front().from.y, 40);
  EXPECT_DOUBLE_EQ(dog.back().to.x, 70 + 400.0 * 50 / 60);
  EXPECT_EQ(dog.back().to.y, 440);
  EXPECT_EQ(h.board.markerTop(Object::Bus), 464);
  EXPECT_EQ(h.board.text(TextBox::SecondValue).text, " 0");
  // 兄 goes on to the end of the span.
  EXPECT_EQ(h.board.graphOf(Object::WalkerA).size(), 61u);
}

TEST(Plans, WithNobodyDrawnTheTimeLineStartsAtTheHigherOfThoseWhoWait) {
  Problem p = brothers();
  p.travellers[0].points = {{0, 3000}, {5, 3000}, {60, 0}};  // 兄 waits at the park until 5
  Harness h;
  h.program.setProblem(p);
  h.board.tickAll();
  Line three;
  h.atMinute(3, [&] { three = h.look().line(Guide::Line6); });
  h.run(Button::ab1);
  EXPECT_EQ(three, (Line{90, 40, 90, 440}));
}

}  // namespace

// Fine fractions at both ends of a long stretch: the exact place between
// them outgrows 64-bit parts on the way (it once wrapped round to −2589 m
// at minute 237), and a carried-back walk along such a stretch too.
TEST(Plans, FineFractionsAtBothEndsKeepEveryPlaceOnItsStretch) {
  const Problem p = problemText(R"({"road": 100000, "minutes": 1000, "travellers": [
      {"name": "兄", "points": [["130271/971", "92531356/991"], ["930319/983", "95977940/997"]]},
      {"name": "弟", "points": [[0, 0], ["62833/983", 0], ["902528/999", "12108650/983"]]},
      {"name": "犬", "points": [[0, 0]]}]})");
  const plan::Plans plans(p);
  int lastD = 0;
  for (int m = 135; m <= 946; ++m) {  // inside 兄's stretch, 134.2 to 946.4 minutes
    const Position at = plans.position(Who::WalkerA, m);
    EXPECT_GE(at.d, 93372) << m;  // 92531356/991 is 93371.7 m
    EXPECT_LE(at.d, 96267) << m;  // 95977940/997 is 96266.7 m
    EXPECT_GE(at.d, lastD) << m;  // growing, as the stretch goes up the road
    lastD = at.d;
  }
  // 弟 sets off at 63.9 minutes towards 12108650/983 m (12318 m) at 903.4:
  // before it, carried back, he is below the station by up to 14.7 m a
  // minute; after it, on the road.
  for (int m = 0; m <= 1000; ++m) {
    const Position at = plans.position(Who::WalkerB, m);
    if (m < 63) {
      EXPECT_LT(at.d, 0) << m;
      EXPECT_GT(at.d, -1000) << m;
    } else {
      EXPECT_GE(at.d, 0) << m;
      EXPECT_LE(at.d, 12318) << m;
    }
  }
}
