/*
 * Draws walker A and the bus together for minutes 0 to 80, each with its own line and value box
 * but sharing the clock and time guide.
 */
#include "scenarios/a_and_bus.h"

#include "engine/minuteframe.h"
#include "scenarios/bus.h"
#include "scenarios/walker_a.h"

namespace ichi::scenarios {
namespace {

void run(Form1& f, bool manual) {
  f.reset();
  GraphPoint a{70, 40};
  GraphPoint b{70, 440};
  // A reference into the form's run state, so a reset during the run also moves this loop.
  auto& minute = f.run().minute;
  for (minute = 0; minute <= 80; ++minute) {
    const int m = minute;
    frame::clock(f, m);
    const Position pa = walkerA(m);
    frame::plot(f, kWalkerA, a, m, pa.top, pa.y);
    double yh = pa.y;  // the higher point of the minute starts the time line
    frame::positionGuides(f, kWalkerA, m, pa.y);
    frame::positionValue(f, f.Text3(), pa.y, pa.d);
    const Position pb = bus(m);
    frame::plot(f, kBus, b, m, pb.top, pb.y);
    frame::positionGuides(f, kBus, m, pb.y);
    frame::positionValue(f, f.Text4(), pb.y, pb.d);
    // Smaller y is higher: at minute 20 A is at 140 and the bus at 40, so yh becomes 40.
    if (yh > pb.y) yh = pb.y;
    frame::timeGuide(f, m, yh);
    frame::timeValue(f, m);
    f.speedRead();
    if (manual) f.stepWait(80);
  }
}

}  // namespace

void abus1(Form1& f) { run(f, false); }
void abus2(Form1& f) { run(f, true); }

}  // namespace ichi::scenarios
