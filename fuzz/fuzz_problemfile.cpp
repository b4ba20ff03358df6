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

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/captions.h"
#include "core/plans.h"
#include "core/problemfile.h"
#include "core/statement.h"
#include "core/worksheet.h"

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
  if (ichi::timetableSentences(p).size() != 3) fail("not three timetables in words", s, "");
  // The statement and the worksheet of any problem the reader accepts: a
  // sentence for each traveller, and every box on the paper.
  if (ichi::writtenStatement(p).size() != 4) fail("not a sentence for the road and each traveller", s, "");
  for (const bool answers : {false, true})
    for (const ichi::sheet::Item& it : ichi::sheet::worksheet(p, answers).items)
      if (it.x < 0 || it.y < 0 || it.x + it.w > ichi::sheet::Page::kWidth || it.y + it.h > ichi::sheet::Page::kHeight ||
          (it.kind == ichi::sheet::Item::Kind::Text && ichi::sheet::textWidth(it.text, it.points) > it.w + 1e-9))
        fail("a box off the paper or a line past its box", s, it.text);
  return 0;
}
