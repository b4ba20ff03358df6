#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include "engine/eventseam.h"

namespace ichi {

std::uint32_t QtEventSeam::tickCount() {
  // CLOCK_MONOTONIC in milliseconds, the same clock QElapsedTimer uses.
  static const QElapsedTimer origin = [] { QElapsedTimer t; t.start(); return t; }();
  return static_cast<std::uint32_t>(origin.msecsSinceReference());
}

void QtEventSeam::servePending() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtEventSeam::serveWaiting(std::int32_t maxMs) {
  // A precise timer wakes the blocked dispatcher at the deadline; an event
  // arriving first wakes it sooner. Either way one pass is served.
  auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
  if (!dispatcher) return;
  class Wake : public QObject {
   protected:
    void timerEvent(QTimerEvent*) override {}
  } wake;
  const int id = maxMs >= 0 ? wake.startTimer(std::chrono::milliseconds(maxMs), Qt::PreciseTimer) : 0;
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (id) wake.killTimer(id);
}

}  // namespace ichi
