#pragma once
// The speed box Combo1: an editable combo box 49 px wide. A long typed
// number is condensed to fit rather than scrolled ("1000" must not read as
// "000"); out of focus the text shows from its start; and the mouse wheel
// turns the speed only while the box has the keyboard focus, so a wheel
// turn on the way across the window changes nothing.

#include <QComboBox>

namespace ichi {

class SpeedBox : public QComboBox {
  Q_OBJECT
 public:
  explicit SpeedBox(QWidget* parent);

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void fitText();
};

}  // namespace ichi
