#pragma once
// The pupils' predictions on the desktop: presses on the graph go to the
// core's editor while drawing is on (its keys come through the core's key
// table), and the window shows its note under the graph, 「予想と比べる」's window
// of texts and 「みんなの予想」's window. The rules are the core's.

#include <QObject>

#include "core/menu.h"

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace ichi {

class Gamen;
class Program;
class ProgramDriver;

class Predictions : public QObject {
 public:
  Predictions(QWidget& window, Gamen& gamen, const Program& program, ProgramDriver& driver);

  // The menu's prediction items; false for any other.
  bool act(menu::Item item);
  // The note and the comparison as the program has them now.
  void show();
  // The pasted links read and laid over the graph (the window's 重ねる).
  void overlayClass(const QString& pasted);

  // Null until first shown.
  QLabel* note() const { return note_; }
  QWidget* comparisonWindow() const { return comparisonWindow_; }
  QLabel* comparisonText() const { return comparisonText_; }
  QWidget* classWindow() const { return classWindow_; }
  QPlainTextEdit* classInput() const { return classInput_; }
  QLabel* classText() const { return classText_; }

 protected:
  // Presses on the graph while drawing.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool press(const QEvent* e);
  void copyLink();
  void openClass();

  QWidget& window_;
  Gamen& gamen_;
  const Program& program_;
  ProgramDriver& driver_;
  QLabel* note_ = nullptr;
  QWidget* comparisonWindow_ = nullptr;
  QLabel* comparisonText_ = nullptr;
  QWidget* classWindow_ = nullptr;
  QPlainTextEdit* classInput_ = nullptr;
  QLabel* classText_ = nullptr;
};

}  // namespace ichi
