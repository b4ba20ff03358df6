#pragma once
// Where time and event serving come from. The program uses Qt's event loop and
// the monotonic clock; tests put the tick count near its 32-bit wrap, run the
// clock virtually, or act at an exact minute of a run.

#include <cstdint>

namespace ichi {

class EventSeam {
 public:
  virtual ~EventSeam() = default;

  // Milliseconds since some fixed moment, wrapping modulo 2^32.
  virtual std::uint32_t tickCount() = 0;

  // Handles every pending event and returns without waiting.
  virtual void servePending() = 0;

  // Handles pending events; if there are none, sleeps until one arrives or
  // `maxMs` milliseconds pass (`maxMs` < 0: no limit), then handles what came.
  virtual void serveWaiting(std::int32_t maxMs) = 0;
};

// The real one: Qt's event loop, CLOCK_MONOTONIC.
class QtEventSeam final : public EventSeam {
 public:
  std::uint32_t tickCount() override;
  void servePending() override;
  void serveWaiting(std::int32_t maxMs) override;
};

}  // namespace ichi
