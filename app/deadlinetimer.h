#pragma once
// The one single-shot timer that ends a run's pause, to the nanosecond
// where the system allows it. Qt's timers count whole milliseconds from the
// moment the event loop goes to sleep, so a deadline part-way through a
// millisecond came up to a millisecond late, and a run at speed 10 lost
// that much every minute. On Linux a timerfd, watched by the event loop
// like any file, becomes readable at the instant asked for, however long
// the loop was busy before it slept; elsewhere a precise QTimer stands in,
// rounded up so that it never fires early.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

class QSocketNotifier;

namespace ichi {

class DeadlineTimer : public QObject {
 public:
  explicit DeadlineTimer(std::function<void()> fired, QObject* parent = nullptr);
  ~DeadlineTimer() override;
  DeadlineTimer(const DeadlineTimer&) = delete;
  DeadlineTimer& operator=(const DeadlineTimer&) = delete;

  // Fires once, `in` from now; 0 or less: on the next pass of events, after
  // the events already posted (the minute's repaint shows first).
  void start(std::chrono::nanoseconds in);
  void stop();
  bool isActive() const { return active_; }
  // What the last start() asked for (tests look at it).
  std::chrono::nanoseconds interval() const { return interval_; }

 private:
  void expired();

  std::function<void()> fired_;
  QTimer soon_;  // the zero wait, and the whole-ms stand-in
  int fd_ = -1;  // the timerfd, or -1
  QSocketNotifier* notifier_ = nullptr;
  bool active_ = false;
  std::chrono::nanoseconds interval_{0};
};

}  // namespace ichi
