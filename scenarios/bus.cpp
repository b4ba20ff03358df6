/*
 * Plays the bus's timetable alone, with a step wait after each minute when manual.
 */
#include "scenarios/bus.h"

#include "engine/minuteframe.h"

namespace ichi::scenarios {
namespace {

void run(Form1& f, bool manual) {
  f.reset();
  // Agrees with bus(0), whose y is 464 - 24 = 440.
  GraphPoint b{70, 440};
  auto& minute = f.run().minute;
  for (minute = 0; minute <= 80; ++minute) {
    const int m = minute;
    frame::single(f, kBus, b, m, bus(m));
    f.speedRead();
    if (manual) f.stepWait(80);
  }
}

}  // namespace

void bus1(Form1& f) { run(f, false); }
void bus2(Form1& f) { run(f, true); }

}  // namespace ichi::scenarios
