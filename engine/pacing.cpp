#include "engine/pacing.h"

#include <QWidget>
#include <algorithm>

#include "engine/eventseam.h"
#include "engine/runstate.h"

namespace ichi {

void Pacing::pause(std::int32_t ms) {
  const std::uint32_t start = seam_->tickCount();
  std::uint32_t now = start;
  // Elapsed time is the unsigned difference read as signed 32-bit, so a wrap
  // of the counter neither ends nor stretches the pause.
  while (static_cast<std::int32_t>(now - start) < ms) {
    now = seam_->tickCount();
    const std::int64_t left = std::int64_t{ms} - static_cast<std::int32_t>(now - start);
    if (left > 0)
      seam_->serveWaiting(static_cast<std::int32_t>(std::min<std::int64_t>(left, INT32_MAX)));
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
