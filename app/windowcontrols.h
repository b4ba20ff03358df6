#pragma once
// The window's named controls, built from the layout rows as children of the
// window (which owns them): the two frames, the graph panel, the buttons,
// the check boxes, the value boxes, the speed box, and 「一時停止中」 beside
// the clock. Tab goes through them in the layout's focus order.

#include <array>
#include <functional>

#include "core/captions.h"
#include "core/layout.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace ichi {

class CaptionFrame;
class Gamen;

class WindowControls {
 public:
  // Into `window`; a click on a button goes to `clicked`.
  void build(QWidget& window, std::function<void(Button)> clicked);

  QAbstractButton* button(Button b) const { return buttons_[static_cast<int>(b)]; }
  QCheckBox* check(CheckBox c) const { return checks_[static_cast<int>(c)]; }
  QLineEdit* text(TextBox t) const { return texts_[static_cast<int>(t)]; }
  CaptionFrame* frame(int i) const { return frames_[static_cast<std::size_t>(i)]; }
  QComboBox* combo() const { return combo_; }
  Gamen* gamen() const { return gamen_; }
  QLabel* pausedLabel() const { return pausedLabel_; }

  // A problem's names on the buttons, for the eye and for screen readers.
  void setNames(const Captions& c);

 private:
  void chainFocus(QWidget& window);

  std::array<QAbstractButton*, 13> buttons_{};
  std::array<CaptionFrame*, 2> frames_{};
  std::array<QCheckBox*, 5> checks_{};
  std::array<QLineEdit*, 4> texts_{};
  QComboBox* combo_ = nullptr;
  Gamen* gamen_ = nullptr;
  QLabel* pausedLabel_ = nullptr;
};

}  // namespace ichi
