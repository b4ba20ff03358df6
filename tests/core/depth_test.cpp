// Nesting as a class does it without trying: ten thousand runs started one
// inside another, each still answering 次 and 初期画面, and all of them
// unwound again by the clock with the driver's own stack, not the machine's.

#include <gtest/gtest.h>

#include <cstdint>

#include "harness.h"

namespace {

using namespace ichi;
using namespace ichi::test;

constexpr int kDepth = 10'000;

// How deep the machine stack goes below `base` while the program runs: a
// driver that recursed once per nested run would go down by megabytes.
struct StackWatch {
  std::uintptr_t base = 0, lowest = 0;
  void start() { base = lowest = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }
  void see() {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (here < lowest) lowest = here;
  }
  std::size_t used() const { return base - lowest; }
};

TEST(Depth, TenThousandAutomaticRunsInsideAManualOne) {
  Harness h;
  StackWatch stack;
  h.board.onCheckRead = [&](CheckBox) { stack.see(); };
  h.board.tickAll();
  h.speed("2000");
  h.board.now = 0xFFFFF000u;  // the tick count wraps on the way
  h.click(Button::a2);
  for (int i = 1; i <= kDepth; ++i) {
    h.click(Button::a1);
    // A fresh run began: the clock shows minute 0, A stands at the park.
    ASSERT_EQ(h.board.text(TextBox::Clock).text, " 0") << i;
    ASSERT_EQ(h.program.depth(), static_cast<std::size_t>(i + 1));
    ASSERT_EQ(h.program.wait().kind, Wait::Kind::Tick);
  }
  EXPECT_EQ(h.board.markerTop(Object::WalkerA), 64);
  EXPECT_EQ(h.board.graph().size(), 1u);  // the newest run's first dot

  // 初期画面 at depth 10,001 answers at once.
  h.click(Button::syoki);
  EXPECT_EQ(h.program.minute(), 5);
  EXPECT_EQ(h.program.advance(), 1);
  EXPECT_FALSE(h.board.next);
  EXPECT_TRUE(h.board.graph().empty());
  EXPECT_EQ(h.program.depth(), static_cast<std::size_t>(kDepth + 1));
  // 次 is disabled (the top run is automatic): a press changes nothing.
  const Look before = h.look();
  h.click(Button::tugihe);
  EXPECT_EQ(h.look(), before);

  // Unwind with the clock alone. The top run goes on from minute 6 and ends
  // at 81; each of the 10,000 runs below it adds 1 as it finishes its pause
  // (or, the manual one at the bottom, its step wait at once) and ends.
  stack.start();
  EXPECT_EQ(h.pump(), Harness::Stop::Idle);
  EXPECT_EQ(h.program.depth(), 0u);
  EXPECT_EQ(h.program.wait(), Wait{});
  EXPECT_FALSE(h.board.next);
  EXPECT_EQ(h.program.minute(), 81 + kDepth);
  EXPECT_EQ(h.board.markerTop(Object::WalkerA), 464);
  EXPECT_EQ(h.board.text(TextBox::Clock).text, " 80");
  EXPECT_LT(stack.used(), 256u * 1024) << "the driver recursed";
  // Nothing was left over: the program answers like a fresh one.
  h.speed("0");
  h.click(Button::a1);
  EXPECT_EQ(h.program.minute(), 81);
  EXPECT_EQ(h.program.depth(), 0u);
}

// Every level a manual run waiting in its step wait: 次 steps the top run
// one minute, 初期画面 lets it go on from minute 6, and when it ends the one
// below is left waiting (advance 0, 次 disabled) until the next reset.
TEST(Depth, TenThousandManualRunsEachAnswerNextAndReset) {
  Harness h;
  StackWatch stack;
  h.board.onCheckRead = [&](CheckBox) { stack.see(); };
  h.board.tick(CheckBox::GraphLine);
  h.speed("0");
  for (int i = 1; i <= kDepth; ++i) {
    h.click(Button::a2);
    ASSERT_EQ(h.board.text(TextBox::Clock).text, " 0") << i;
    ASSERT_TRUE(h.board.next) << i;  // its first step wait
  }
  ASSERT_EQ(h.program.depth(), static_cast<std::size_t>(kDepth));

  // 次 at the top: one minute per press.
  h.program.wake();  // the first wait's pass (advance 1 from the reset)
  EXPECT_EQ(h.program.minute(), 1);
  h.program.wake();
  EXPECT_EQ(h.program.wait(), (Wait{Wait::Kind::Next, 0}));
  h.click(Button::tugihe);
  h.program.wake();
  EXPECT_EQ(h.program.minute(), 2);
  EXPECT_EQ(h.board.text(TextBox::Clock).text, " 2");

  // Unwind: press 次 while it is enabled, otherwise release with 初期画面.
  stack.start();
  long resets = 0;
  for (long guard = 0; h.program.depth() > 0 && guard < 100'000'000; ++guard) {
    const Wait w = h.program.wait();
    if (w.kind == Wait::Kind::Tick) {
      h.board.now = w.at;
      h.program.wake();
    } else if (h.board.next) {
      h.click(Button::tugihe);
    } else {
      ++resets;
      h.click(Button::syoki);
    }
  }
  EXPECT_EQ(h.program.depth(), 0u);
  EXPECT_EQ(h.program.wait(), Wait{});
  EXPECT_EQ(resets, kDepth - 1);  // every run but the top one was left waiting once
  EXPECT_LT(stack.used(), 256u * 1024) << "the driver recursed";
  EXPECT_EQ(h.program.minute(), 81);
  EXPECT_EQ(h.board.markerTop(Object::WalkerA), 464);
}

}  // namespace
