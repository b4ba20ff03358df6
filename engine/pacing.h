#pragma once
// Pacing of runs: the pause that shows each minute for the speed box's
// milliseconds, and the step wait of manual runs. Both serve events while
// they wait, so every click runs its handler at once, nested in the run.

#include <cstdint>

class QWidget;

namespace ichi {

class EventSeam;
struct RunState;

class Pacing {
 public:
  Pacing(RunState& run, EventSeam& seam) : run_(run), seam_(&seam) {}

  // Waits at least `ms` ticks while serving events; `ms` <= 0 returns at once
  // without serving any. Correct across the 32-bit wrap of the tick count.
  void pause(std::int32_t ms);

  // Manual runs, after each minute's pause: at or past `lastMinute` disables
  // `next` and returns; otherwise enables it and serves events (one pass at
  // least, without blocking) until `advance` is set, then consumes it.
  void stepWait(int lastMinute, QWidget& next);

  EventSeam& seam() { return *seam_; }
  void setSeam(EventSeam& seam) { seam_ = &seam; }

 private:
  RunState& run_;
  EventSeam* seam_;
};

}  // namespace ichi
