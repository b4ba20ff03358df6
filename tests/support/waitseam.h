#pragma once
// The test seam, telling whether the current event pass belongs to a step
// wait that waits for 次 rather than to a pause.

#include <cstdint>

#include "support/testseam.h"

namespace ichi::test {

class StepWaitSeam : public TestSeam {
 public:
  using TestSeam::TestSeam;

  // True during the event passes of a step wait that waits, at the innermost
  // run only: the passes of a run started from inside it read false. (The
  // first pass of a step wait, which never waits, reads false too.)
  bool inStepWait() const { return inStepWait_; }

  void servePending() override {
    const bool outer = inStepWait_;
    inStepWait_ = waitPass_;
    waitPass_ = false;
    TestSeam::servePending();
    inStepWait_ = outer;
  }

  void serveWaiting(std::int32_t maxMs) override {
    waitPass_ = maxMs < 0;
    TestSeam::serveWaiting(maxMs);
    waitPass_ = false;
  }

 private:
  bool inStepWait_ = false;
  bool waitPass_ = false;  // the next servePending comes from a step wait
};

}  // namespace ichi::test
