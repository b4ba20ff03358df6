/*
 * Delivers a single pending callback from one of two sources, a timerfd or a QTimer, both of which
 * end in expired(). start() cancels whatever was pending and then arms one of them; active_ is the
 * shared flag that decides whether an expiry still counts.
 */
#include "app/deadlinetimer.h"

#include <QSocketNotifier>
#include <cstdint>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace ichi {

DeadlineTimer::DeadlineTimer(std::function<void()> fired, QObject* parent) : QObject(parent), fired_(std::move(fired)) {
  soon_.setSingleShot(true);
  soon_.setTimerType(Qt::PreciseTimer);
  connect(&soon_, &QTimer::timeout, this, &DeadlineTimer::expired);
#ifdef __linux__
  // CLOCK_MONOTONIC: the clock of the tick count (steady_clock) and of Qt's timers.
  fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ >= 0) {
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
      std::uint64_t expirations = 0;
      if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations) return;  // stopped meanwhile
      expired();
    });
  }
#endif
}

DeadlineTimer::~DeadlineTimer() {
#ifdef __linux__
  // Removed before the descriptor is closed, so the event loop does not watch a closed number;
  // QObject would delete this child only after the destructor's body.
  delete notifier_;
  if (fd_ >= 0) ::close(fd_);
#endif
}

void DeadlineTimer::start(std::chrono::nanoseconds in) {
  stop();
  active_ = true;
  interval_ = in;
  // A zero it_value would disarm the timerfd instead of firing it, so these waits go to the
  // QTimer.
  if (in <= std::chrono::nanoseconds::zero()) {
    soon_.start(0);
    return;
  }
#ifdef __linux__
  if (fd_ >= 0) {
    // it_interval stays zero, so it fires once; 1.5 s becomes tv_sec 1 and tv_nsec 500000000.
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(in.count() / 1000000000);
    spec.it_value.tv_nsec = static_cast<long>(in.count() % 1000000000);
    if (timerfd_settime(fd_, 0, &spec, nullptr) == 0) return;
  }
#endif
  soon_.start(std::chrono::ceil<std::chrono::milliseconds>(in));
}

void DeadlineTimer::stop() {
  active_ = false;
  soon_.stop();
#ifdef __linux__
  // Disarmed, and no longer readable if it had expired unseen.
  if (fd_ >= 0) {
    const itimerspec none{};
    timerfd_settime(fd_, 0, &none, nullptr);
  }
#endif
}

void DeadlineTimer::expired() {
  if (!active_) return;
  // Cleared before the callback, which may call start() again and must find its new wait still
  // active afterwards.
  active_ = false;
  if (fired_) fired_();
}

}  // namespace ichi
