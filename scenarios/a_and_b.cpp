#include "scenarios/a_and_b.h"


#include "engine/minuteframe.h"
#include "scenarios/walker_a.h"
#include "scenarios/walker_b.h"

namespace ichi::scenarios {
namespace {

void run(Form1& f, bool manual) {
  f.reset();
  GraphPoint a{70, 40};
  GraphPoint b{120, 40};
  auto& minute = f.run().minute;
  for (minute = 0; minute <= 80; ++minute) {
    const int m = minute;
    frame::clock(f, m);
    const Position pa = walkerA(m);
    frame::plot(f, kWalkerA, a, m, pa.top, pa.y);
    double yh = pa.y;  // the higher point of the minute starts the time line
    frame::positionGuides(f, kWalkerA, m, pa.y);
    frame::positionValue(f, f.Text3(), pa.y, pa.d);
    if (m < 10) frame::positionValue(f, f.Text4(), 40, 4000);  // B still at the park
    // B moves from minute 11 to 63 only; at minute 10 B's marker stays put.
    if (10 < m && m < 64) {
      const Position pb = walkerB(m);
      frame::plot(f, kWalkerB, b, m, pb.top, pb.y);
      if (yh > pb.y) yh = pb.y;
      frame::positionGuides(f, kWalkerB, m, pb.y);
      frame::positionValue(f, f.Text4(), pb.y, pb.d);
    }
    frame::timeGuide(f, m, yh);
    frame::timeValue(f, m);
    f.speedRead();
    if (manual) f.stepWait(80);
  }
}

}  // namespace

void ab1(Form1& f) { run(f, false); }
void ab2(Form1& f) { run(f, true); }

}  // namespace ichi::scenarios
