#pragma once
// What the core calls on the desktop: the board of the window's scene and
// controls. The markers and the road's guide lines move in the scene (the
// window paints again what they covered), the boxes show the texts, the
// panel paints again what its picture says has changed; the tick count
// comes from CLOCK_MONOTONIC unless a test puts a virtual clock in its place.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/board.h"

class QWidget;

namespace ichi {

class Scene;
class WindowControls;

class WindowBoard final : public Board {
 public:
  WindowBoard(QWidget& window, Scene& scene, const WindowControls& controls);

  // Null: CLOCK_MONOTONIC in milliseconds, the clock Qt's timers run on.
  void setTickSource(std::function<std::uint32_t()> source);
  // The clock behind the tick count, finer than its whole milliseconds
  // (null: CLOCK_MONOTONIC); the tick count is this clock's milliseconds.
  void setClock(std::function<std::chrono::nanoseconds()> clock);
  // How long from now until the tick count reaches `at` (0 or less: it has).
  std::chrono::nanoseconds untilTick(std::uint32_t at);

  std::uint32_t tickCount() override;
  void setMarkerTop(Object o, double top) override;
  double markerLeft(Object o) override;
  void setGuide(Guide g, double x1, double x2, double y1, double y2) override;  // the road's
  void setText(TextBox t, std::string_view text) override;
  void moveText(TextBox t, int left, int top) override;
  bool isChecked(CheckBox c) override;
  std::string speedText() override;
  void setNextEnabled(bool enabled) override;
  void panelChanged(Picture& picture) override;
  TextMetrics* panelMetrics() override;

 private:
  QWidget& window_;
  Scene& scene_;
  const WindowControls& controls_;
  std::function<std::chrono::nanoseconds()> clock_;
  bool holdingNextFocus_ = false;  // the window keeps 次's focus while 次 is disabled
};

}  // namespace ichi
