#include "scenarios/walker_b.h"

#include "engine/minuteframe.h"

namespace ichi::scenarios {
namespace {

void run(Form1& f, bool manual) {
  f.reset();
  auto& minute = f.run().minute;
  // Waiting at the park: only the clock and the value boxes count.
  for (minute = 0; minute <= 9; ++minute) {
    const int m = minute;
    frame::clock(f, m);
    frame::timeValue(f, m);
    frame::positionValue(f, f.Text3(), 40, 4000);
    f.speedRead();
  }
  GraphPoint b{120, 40};
  // The walk takes whatever minute it finds, so after a nested reset it
  // resumes at minute 6, above the park end of the road.
  for (minute = 10; minute <= 63; ++minute) {
    const int m = minute;
    frame::single(f, kWalkerB, b, m, walkerB(m));
    f.speedRead();
    if (manual) f.stepWait(63);
  }
}

}  // namespace

void b1(Form1& f) { run(f, false); }
void b2(Form1& f) { run(f, true); }

}  // namespace ichi::scenarios
