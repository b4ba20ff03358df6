#pragma once
// One input of the program's fuzz target, played on the core: the bytes
// choose a problem and then what a teacher and a class do with it, and the
// invariants of tests/support/programcheck.h are checked after every act.
// Both fuzz/fuzz_program.cpp (libFuzzer, clang) and the core test that
// replays a corpus under the sanitizers (tests/core/program_input_test.cpp)
// play inputs through playProgramInput.
//
// The bytes, in order (past the end every byte reads as 0):
//   mode     % 4: 0 a problem file (then its length, two bytes little end
//            first, and its text, read by the strict reader: one it refuses
//            leaves the window's own problem); 1 the window's own problem;
//            2, 3 a problem made by tests/support/randomproblem.h from the
//            bytes that follow
//   start    the tick count's start (times 0x01010101, so near its wrap too),
//            the check boxes ticked (five bits), the speed text (a table)
//   acts     one byte each, some with a byte or more after them: a scenario
//            button, 次, 初期画面, Esc, P, PageUp, a check box, a speed text,
//            the teacher's views, another problem mid-run, the clock moved
//            to a deadline (short of it, late, far on), a run of the event
//            loop, and 終了 (only as 0xFF 0xFF)

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/problemfile.h"
#include "core/program.h"
#include "support/programcheck.h"
#include "support/randomproblem.h"

namespace ichi::test {

struct InputOutcome {
  std::vector<std::string> failures;
  std::string problem;  // the problem played, as a file
  std::string trail;    // the acts before the first failure
  long acts = 0;
};

// Played from a stream of bytes: `left` says how many are left (a stream
// that never ends says as many as anyone asks for).
inline InputOutcome playProgram(ByteSource& in, const std::function<std::size_t()>& left, std::size_t maxActs) {
  const auto next = [&] { return in.byte(); };
  InputOutcome out;

  Problem problem = defaultProblem();
  switch (next() % 4) {
    case 0: {
      const std::size_t length = next() | (static_cast<std::size_t>(next()) << 8);
      std::string text(std::min(length, left()), '\0');
      for (char& c : text) c = static_cast<char>(next());
      const ProblemOrError r = readProblem(text);
      if (r.problem) problem = *r.problem;
      break;
    }
    case 1: break;
    default: problem = randomProblem(in);
  }
  if (const std::string e = checkProblem(problem); !e.empty()) {
    out.failures.push_back("the problem made is refused: " + e);
    out.problem = writeProblem(problem);
    return out;
  }

  CheckingBoard board;
  Program program(board);
  ProgramCheck check(program, board);
  board.now = next() * 0x01010101u;
  const std::uint8_t boxes = next();
  for (int c = 0; c < 5; ++c) board.tick(static_cast<CheckBox>(c), (boxes >> c) & 1);
  static const char* const kSpeeds[] = {"100", "0", "1", "10", "250", "-5", "2.5", "abc", "", "１００", "2147483647", "1e400",
                                        "50", "3", "-2147483649", "150"};
  board.speed = kSpeeds[next() % std::size(kSpeeds)];
  check.startUp();
  if (!(problem == defaultProblem())) check.setProblem(problem);

  PanelView view;
  while (left() > 0 && out.acts < static_cast<long>(maxActs) && check.failures() == 0) {
    ++out.acts;
    const std::uint8_t op = next();
    if (op < 30) {  // the scenario buttons, most often
      check.click(static_cast<Button>(op % 10));
    } else if (op < 60) {
      check.click(Button::tugihe);
    } else if (op < 66) {
      check.click(Button::syoki);
    } else if (op < 70) {
      check.stop();
    } else if (op < 80) {
      check.togglePause();
    } else if (op < 100) {
      check.stepBack();
    } else if (op < 112) {
      const auto c = static_cast<CheckBox>(next() % 5);
      board.tick(c, !board.isTicked(c));
      check.settled("check box " + std::to_string(int(c)));
    } else if (op < 118) {
      board.speed = kSpeeds[next() % std::size(kSpeeds)];
      check.settled("speed '" + board.speed + "'");
    } else if (op < 130) {
      const std::uint8_t bits = next();
      view = {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
      check.setView(view);
    } else if (op < 133) {
      check.setProblem(randomProblem(in));
    } else if (op < 134) {
      check.setProblem(next() & 1 ? defaultProblem() : problem);
    } else if (op < 180) {
      check.timePasses(2, 0);
    } else if (op < 188) {
      check.timePasses(0, next());
    } else if (op < 196) {
      check.timePasses(1, next());
    } else if (op < 200) {
      check.wake();
    } else if (op < 254) {
      check.pump(1 + next() % 100);
    } else if (op == 254) {
      board.now += 0x40000000u + next() * 0x00010000u;  // a timer very late, across the wrap
      check.wake();
    } else if (next() == 0xFF) {
      check.click(Button::end);
      check.pump(5);
      check.stop();
      check.click(Button::a1);
    }
  }
  out.failures = check.messages();
  if (!out.failures.empty()) {
    out.problem = writeProblem(problem);
    out.trail = check.trail();
  }
  return out;
}

// One input of the fuzz target.
inline InputOutcome playProgramInput(const std::uint8_t* data, std::size_t size, std::size_t maxActs = 3000) {
  std::size_t at = 0;
  ByteSource in([&]() -> std::uint8_t { return at < size ? data[at++] : 0; });
  return playProgram(in, [&] { return size - at; }, maxActs);
}

}  // namespace ichi::test
