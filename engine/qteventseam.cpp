#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimerEvent>
#include <chrono>

#include "engine/eventseam.h"

namespace ichi {

std::uint32_t QtEventSeam::tickCount() {
  // CLOCK_MONOTONIC in milliseconds, the clock Qt's timers run on, so the
  // timer that ends a wait and the tick count that ends a pause agree.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void QtEventSeam::servePending() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtEventSeam::serveWaiting(std::int32_t maxMs) {
  // A precise timer wakes the blocked dispatcher at the deadline; an event
  // arriving first wakes it sooner. Either way one pass is served.
  auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
  if (!dispatcher) return;
  // The timer fires once. A click served in this pass may start a whole
  // nested run; a repeating timer would keep waking that run's waits at this
  // wait's interval for as long as it lasts.
  class Wake : public QObject {
   public:
    int id = 0;

   protected:
    void timerEvent(QTimerEvent* e) override {
      killTimer(e->timerId());
      id = 0;
    }
  } wake;
  if (maxMs >= 0) wake.id = wake.startTimer(std::chrono::milliseconds(maxMs), Qt::PreciseTimer);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (wake.id) wake.killTimer(wake.id);
}

}  // namespace ichi
