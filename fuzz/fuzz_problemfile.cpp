// libFuzzer target for problem files: whatever file or link comes in, the
// reader must not crash or hang, and must keep these properties.
//  - It gives a problem or a message, never both, never neither.
//  - What it accepts passes the check, and the writer's file of it reads
//    back as the same problem and the same file.
//  - Every place the timetables give, at each point and each whole minute of
//    the span, lies on the road: the exact arithmetic did not overflow.
//  - The plans built from it place every traveller at every minute a run
//    can show (a walk carried back along its first stretch included), and
//    the grid's steps and axis text come out, and so do the captions and
//    the timetables in words, all without undefined behaviour.
//  - Where each pair's run shows the lines cross exactly, both timetables
//    are, to the exact metre; and the help with the answers comes out.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/answers.h"
#include "core/captions.h"
#include "core/help.h"
#include "core/plans.h"
#include "core/problemfile.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view input, const std::string& detail) {
  std::fprintf(stderr, "problem file property broken: %s\n  input (%zu bytes): '%.*s'\n  %s\n", what, input.size(),
               static_cast<int>(std::min<std::size_t>(input.size(), 400)), input.data(), detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  const ichi::ProblemOrError r = ichi::readProblem(s);
  if (r.problem.has_value() == !r.error.empty()) fail("not exactly one of a problem and a message", s, r.error);
  if (!r.problem) return 0;

  const ichi::Problem& p = *r.problem;
  if (const std::string e = ichi::checkProblem(p); !e.empty()) fail("accepted but the check refuses it", s, e);
  const std::string file = ichi::writeProblem(p);
  const ichi::ProblemOrError back = ichi::readProblem(file);
  if (!back.problem) fail("the written file is refused", s, back.error + "\n  " + file);
  if (!(*back.problem == p)) fail("the written file reads as another problem", s, file);
  if (ichi::writeProblem(*back.problem) != file) fail("writing twice differs", s, file);

  for (const ichi::Traveller& t : p.travellers) {
    const auto onRoad = [&](ichi::Rational m) {
      const ichi::Rational d = ichi::metresAt(t.points, m);
      if (d < 0 || d > p.road) fail("a place off the road", s, std::to_string(d.num()) + "/" + std::to_string(d.den()));
    };
    for (const ichi::TimePoint& pt : t.points) onRoad(pt.minute);
    for (std::int64_t m = 0; m <= p.minutes.floor(); ++m) onRoad(m);
  }

  const ichi::plan::Plans plans(p);
  for (const ichi::plan::Who w : {ichi::plan::Who::WalkerA, ichi::plan::Who::WalkerB, ichi::plan::Who::Bus}) {
    for (int m = 0; m <= static_cast<int>(p.minutes.floor()); ++m) {
      const ichi::Position at = plans.position(w, m), waiting = plans.position(w, m, true);
      if (!(at.top == at.top) || !(waiting.top >= 64 && waiting.top <= 464))
        fail("a place off the map", s, std::to_string(m));
    }
    (void)plans.start(w);
  }
  if (plans.scale().minuteStep() < 1 || plans.scale().metreStep() < 1) fail("a grid step below 1", s, "");
  if (ichi::plan::minuteAxisText(plans.scale()).empty()) fail("no minute axis", s, "");
  if (ichi::captionsFor(p).buttons.size() != 10) fail("not ten captions", s, "");
  if (ichi::timetableSentences(p, true).size() != 3) fail("not three timetables in words", s, "");
  // The answers of any problem, and the help that tells them.
  const ichi::answers::Answers all = ichi::answers::ofRuns(plans);
  for (const ichi::Scenario run : {ichi::Scenario::ab1, ichi::Scenario::abus1}) {
    const ichi::answers::Shown shown = ichi::answers::cut(all, ichi::answers::drawnBy(plans, run));
    // A pair's run draws both from where they set off, on their timetables:
    // each crossing lies on both, exactly, unless it says it is approximate.
    for (const ichi::answers::Crossing& c : shown.crossings)
      for (const int who : {c.first, c.second}) {
        if (c.approximate) break;
        const std::vector<ichi::TimePoint>& pts = p.travellers[static_cast<std::size_t>(who)].points;
        if (ichi::metresAt(pts, c.minute) != c.metres || ichi::metresAt(pts, c.untilMinute) != c.untilMetres ||
            c.untilMinute < c.minute)
          fail("a crossing off a line", s, ichi::answers::crossingText(c));
      }
  }
  if (ichi::helpText(p, true).empty()) fail("no help", s, "");
  return 0;
}
