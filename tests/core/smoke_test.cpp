// Placeholder so the core test target exists; replaced by the real suites.
#include <gtest/gtest.h>

#include "core/program.h"
#include "support/recordingboard.h"

TEST(Smoke, A1RunsToTheEnd) {
  ichi::test::RecordingBoard b;
  b.speed = "0";
  ichi::Program p(b);
  p.startUp();
  p.click(ichi::Button::a1);
  EXPECT_EQ(p.minute(), 81);
  EXPECT_EQ(b.markerTop(ichi::Object::WalkerA), 464.0);
}
