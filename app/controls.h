#pragma once
// The two home-made windowed controls: a push button that shows its own
// background colour with a classic raised bevel, and a frame with a coloured
// caption on its top edge. Both paint themselves so their colours are exact.

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

class QPainter;

namespace ichi {

// A 1-px frame `inset` pixels inside `r`: top and left edges in `topLeft`,
// bottom and right ones in `bottomRight`. It fills whole pixels rather than
// stroking through pixel corners, so at any device pixel ratio it stays one
// logical pixel wide and lies exactly where it lies at ratio 1.
void paintEdge(QPainter& p, const QRect& r, int inset, const QColor& topLeft, const QColor& bottomRight);

class ColorButton : public QAbstractButton {
  Q_OBJECT
 public:
  ColorButton(const QString& caption, const QColor& background, QWidget* parent);
  QColor background() const { return background_; }
  QSize sizeHint() const override { return size(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor background_;
};

class CaptionFrame : public QWidget {
  Q_OBJECT
 public:
  CaptionFrame(const QString& caption, const QColor& background, const QColor& captionColor,
               QWidget* parent);
  QString caption() const { return caption_; }
  QColor background() const { return background_; }
  QColor captionColor() const { return captionColor_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString caption_;
  QColor background_;
  QColor captionColor_;
};

}  // namespace ichi
