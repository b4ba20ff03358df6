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
//  - The statement has a sentence for the road and each traveller, and
//    every box of the worksheet and its key lies on the paper.
//  - The same bytes as a link's text give a problem or a message, and as the
//    editor's form (its fields between U+001F, then a shortcut's boxes) a
//    problem that passes the check or a message; a shortcut gives points or
//    a message; a number text read is within the bounds.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/answers.h"
#include "core/captions.h"
#include "core/help.h"
#include "core/plans.h"
#include "core/problemedit.h"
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

namespace {

void asLinkAndForm(std::string_view s) {
  const ichi::ProblemOrError link = ichi::readProblemLink(s, !s.empty() && (s[0] & 1));
  if (link.problem.has_value() == !link.error.empty()) fail("a link: not exactly one of a problem and a message", s, link.error);
  if (link.problem && !ichi::checkProblem(*link.problem).empty()) fail("a link accepted but the check refuses it", s, "");

  std::vector<std::string> fields(1);
  for (char c : s) {
    if (c == '\x1f') fields.emplace_back();
    else fields.back() += c;
  }
  fields.resize(16);
  const ichi::ProblemForm f{fields[0], fields[1], fields[2], {fields[3], fields[4], fields[5]}, {fields[6], fields[7], fields[8]},
                            fields[9], fields[10], fields[11], fields[12]};
  const ichi::ProblemOrError form = ichi::readForm(f);
  if (form.problem.has_value() == !form.error.empty()) fail("a form: not exactly one of a problem and a message", s, form.error);
  if (form.problem) {
    if (const std::string e = ichi::checkProblem(*form.problem); !e.empty()) fail("a form accepted but the check refuses it", s, e);
    const ichi::ProblemOrError again = ichi::readForm(ichi::formOf(*form.problem));
    if (!again.problem || !(*again.problem == *form.problem)) fail("a form's problem written back reads otherwise", s, again.error);
  }
  const std::size_t lane = s.empty() ? 0 : static_cast<unsigned char>(s.back()) % 3;
  for (const ichi::Shortcut& cut : {ichi::addWalk(f, lane, fields[13], lane != 1, fields[14]), ichi::addStop(f, lane, fields[15])})
    if (cut.points.empty() == cut.error.empty()) fail("a shortcut: not exactly one of points and a message", s, cut.error);
  if (const std::optional<ichi::Rational> n = ichi::readNumberText(fields[0])) {
    if (n->den() < 1 || n->den() > ichi::kMaxDenominator || n->num() > 1000000000LL * n->den() || -n->num() > 1000000000LL * n->den())
      fail("a number text beyond the bounds", s, std::to_string(n->num()) + "/" + std::to_string(n->den()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  asLinkAndForm(s);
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
