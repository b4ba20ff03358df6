#include "engine/pacing.h"

#include <QWidget>

#include "engine/eventseam.h"
#include "engine/runstate.h"

namespace ichi {

void Pacing::pause(std::int32_t ms) {
  if (ms <= 0) return;  // nothing to wait for, and no events served
  const std::uint32_t wanted = static_cast<std::uint32_t>(ms);
  const std::uint32_t start = seam_->tickCount();
  std::uint32_t now = start;
  // Elapsed time is the difference modulo 2^32, so a wrap of the counter
  // neither ends nor stretches the pause. It is compared unsigned: read as
  // signed, a tick read just past the longest pause would look negative and
  // start the pause over.
  while (now - start < wanted) {
    now = seam_->tickCount();
    const std::uint32_t elapsed = now - start;
    if (elapsed < wanted)
      seam_->serveWaiting(static_cast<std::int32_t>(wanted - elapsed));
    else
      seam_->servePending();
  }
}

void Pacing::stepWait(int lastMinute, QWidget& next) {
  if (run_.minute >= lastMinute) {
    next.setEnabled(false);
    return;
  }
  next.setEnabled(true);
  seam_->servePending();
  while (run_.advance == 0) seam_->serveWaiting(-1);
  run_.advance = 0;
}

}  // namespace ichi
