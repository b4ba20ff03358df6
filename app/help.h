#pragma once
// The help window F1 opens beside the main one: the problem, what each
// scenario shows, how to read the graph, the aids and the keys, in Japanese.

#include <QWidget>

#include "core/problem.h"

class QTextBrowser;

namespace ichi {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* owner);
  // The text shown, as plain text.
  QString text() const;
  // The problem the window shows: its numbers and names in the help.
  void setProblem(const Problem& p);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QTextBrowser* browser_;
};

}  // namespace ichi
