// libFuzzer target for predictions: links and the class's pasted links come
// from anywhere, and presses and keys in any order. Neither may crash or
// hang, and these must hold.
//  - A link's reader gives lines or a message, never both, never neither.
//    What it accepts is a prediction the editor could have drawn (at most
//    three lines of two to fifty points, whole minutes rising inside the
//    span, metres on the snap inside the road), and the writer writes it
//    back as exactly the text that was read.
//  - A pasted link accepted reads back the same through the writer's link.
//  - The class reader reads at most its bound of links, names each refused
//    line by a number, and its table counts every crossing of the lines it
//    kept; the overlay has every kept line.
//  - The input played as presses and keys keeps the editor's prediction one
//    it could show and hand in, and its link reads back as the same lines.
//  - The comparison of whatever was drawn against any minute gives rows or
//    a message.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/predictioncompare.h"
#include "core/predictionlink.h"
#include "core/problemfile.h"

namespace {

using namespace ichi;
using namespace ichi::predict;

[[noreturn]] void fail(const char* what, std::string_view input, const std::string& detail) {
  std::fprintf(stderr, "prediction property broken: %s\n  input (%zu bytes): '%.*s'\n  %s\n", what, input.size(),
               static_cast<int>(std::min<std::size_t>(input.size(), 400)), input.data(), detail.c_str());
  std::abort();
}

// The built-in problem, and 3000 m in an hour with a road's end off the snap.
const Problem& problem(int i) {
  static const Problem other = [] {
    Problem p = defaultProblem();
    p.title = "兄と弟";
    p.road = 3005;
    p.minutes = 60;
    p.travellers[0].points = {{0, 3005}, {60, 0}};
    p.travellers[1].points = {{0, 0}, {45, 3005}};
    p.travellers[2].points = {{0, 0}, {20, 3005}, {30, 3005}, {50, 0}};
    return p;
  }();
  return i == 0 ? defaultProblem() : other;
}

void checkLines(const Problem& p, const std::vector<Line>& lines, std::string_view s, bool open) {
  const Scale scale(p);
  if (lines.size() > kMaxLines) fail("too many lines", s, std::to_string(lines.size()));
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    const bool last = l + 1 == lines.size();
    if (line.size() > kMaxLinePoints || line.empty() || (line.size() < 2 && !(open && last)))
      fail("a line of the wrong size", s, std::to_string(line.size()));
    for (std::size_t k = 0; k < line.size(); ++k) {
      if (!line[k].minute.isWhole() || line[k].minute < 0 || line[k].minute > p.minutes) fail("a minute off", s, "");
      if (k > 0 && line[k].minute <= line[k - 1].minute) fail("time going back", s, "");
      if (!onSnap(scale, line[k].metres)) fail("metres off the snap", s, "");
    }
  }
}

void linkRoundTrip(const Problem& p, const std::vector<Line>& lines, std::string_view s) {
  std::vector<Line> whole;
  for (const Line& l : lines)
    if (l.size() >= 2) whole.push_back(l);
  if (whole.empty()) return;
  const std::string text = writeLink(p, whole);
  const LinesOrError back = readLink(p, text);
  if (!back.lines || *back.lines != whole) fail("a written link reads back otherwise", s, text + " " + back.error);
  const LinesOrError pasted = readPastedLink(p, "https://example.org/ichijikansu.html" + linkFragment(p, whole));
  if (!pasted.lines || *pasted.lines != whole) fail("a written fragment reads back otherwise", s, pasted.error);
}

void playEditor(const Problem& p, std::string_view s) {
  Editor e(p);
  std::uint32_t ms = 0;
  for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
    const auto op = static_cast<unsigned char>(s[i]);
    const double x = 50 + static_cast<unsigned char>(s[i + 1]) * 1.8, y = 20 + static_cast<unsigned char>(s[i + 2]) * 1.8;
    ms += (op & 0xF0) * 4u;
    Result r;
    switch (op % 12) {
      case 0: r = e.toggleDrawing(); break;
      case 1: r = e.clear(); break;
      case 2: r = e.key(Key::Left, op & 0x10); break;
      case 3: r = e.key(Key::Right, op & 0x10); break;
      case 4: r = e.key(Key::Up, op & 0x10); break;
      case 5: r = e.key(Key::Down, op & 0x10); break;
      case 6: r = e.key(Key::Enter, false); break;
      case 7: r = e.key(Key::Backspace, false); break;
      default: r = e.press(x, y, ms); break;
    }
    if (r.note != e.note()) fail("the note said is not the note", s, r.note);
    if (e.drawing() == r.note.empty()) fail("a note while not drawing, or none while drawing", s, r.note);
    if (e.lineOpen() && e.lines().empty()) fail("an open line that is not there", s, "");
    checkLines(p, e.lines(), s, e.lineOpen());
  }
  linkRoundTrip(p, e.lines(), s);
  // Whatever the pupil drew, against a traveller or a pair drawn so far.
  const Rational until(static_cast<std::int64_t>(s.empty() ? 0 : static_cast<unsigned char>(s[0])) % 81);
  DrawnMinutes alone, pair;
  alone[2].add(0, until);
  pair[0].add(0, until);
  pair[2].add(0, until);
  for (const DrawnMinutes& drawn : {alone, pair}) {
    const Comparison c = compare(p, e.lines(), drawn);
    if (c.rows.empty() == c.message.empty()) fail("a comparison with rows and a message, or neither", s, c.message);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  for (int i = 0; i < 2; ++i) {
    const Problem& p = problem(i);
    const LinesOrError r = readLink(p, s);
    if (r.lines.has_value() == !r.error.empty()) fail("not exactly one of lines and a message", s, r.error);
    if (r.lines) {
      checkLines(p, *r.lines, s, false);
      if (writeLink(p, *r.lines) != s) fail("accepted a text the writer does not write", s, writeLink(p, *r.lines));
    }
    const LinesOrError pasted = readPastedLink(p, s);
    if (pasted.lines.has_value() == !pasted.error.empty()) fail("a pasted link: not exactly one", s, pasted.error);
    if (pasted.lines) {
      checkLines(p, *pasted.lines, s, false);
      linkRoundTrip(p, *pasted.lines, s);
    }

    const ClassPredictions c = readClass(p, s);
    if (c.pupils.size() > kMaxClassLinks) fail("more links than the bound", s, std::to_string(c.pupils.size()));
    std::size_t lines = 0, crossed = 0;
    for (const ClassPredictions::Pupil& pupil : c.pupils) {
      checkLines(p, pupil.lines, s, false);
      lines += pupil.lines.size();
      crossed += crossings(pupil.lines).size();
    }
    std::size_t counted = 0;
    for (const ClassPredictions::Band& b : c.bands) counted += static_cast<std::size_t>(b.count);
    if (counted != crossed) fail("the table does not count every crossing", s, std::to_string(counted));
    if (overlay(Scale(p), c).size() != lines) fail("the overlay lost lines", s, "");
    if (s.size() <= kMaxClassBytes)
      for (const std::string& m : c.messages)
        if (m.find("行目") == std::string::npos) fail("a message without its line", s, m);
    playEditor(p, s);
  }
  return 0;
}
