#pragma once
// What a window shows on the screen right now: its backing store, not a fresh
// rendering, so stale or missing repaints show as they would to a pupil.

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace ichi::test {

// `area` in the window's coordinates; the whole window by default.
inline QImage onScreen(QWidget& window, const QRect& area = QRect()) {
  // A newly shown child is polished, laid out and painted over several passes.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const QRect r = area.isNull() ? window.rect() : area;
  // Qt's offscreen screen grabs a window's size in device pixels from its
  // top left, a quarter of the window at ratio 2: there the backing store
  // itself is read.
  if (window.devicePixelRatio() != 1 && window.backingStore())
    if (const auto* shown = dynamic_cast<const QImage*>(window.backingStore()->paintDevice())) {
      const qreal s = shown->devicePixelRatio();
      return shown->copy(QRect(r.topLeft() * s, r.size() * s)).convertToFormat(QImage::Format_RGB32);
    }
  return window.screen()
      ->grabWindow(window.winId(), r.x(), r.y(), r.width(), r.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace ichi::test
