/*
 * Plays walker A's walk alone, with a step wait after each minute when manual.
 */
#include "scenarios/walker_a.h"

#include "engine/minuteframe.h"

namespace ichi::scenarios {
namespace {

void run(Form1& f, bool manual) {
  f.reset();
  GraphPoint a{70, 40};
  auto& minute = f.run().minute;
  // Minute 80 is included, where the distance reaches 4000 - 50 * 80 = 0.
  for (minute = 0; minute <= 80; ++minute) {
    const int m = minute;
    frame::single(f, kWalkerA, a, m, walkerA(m));
    f.speedRead();
    if (manual) f.stepWait(80);
  }
}

}  // namespace

void a1(Form1& f) { run(f, false); }
void a2(Form1& f) { run(f, true); }

}  // namespace ichi::scenarios
