#pragma once
// The help window F1 opens beside the main one: the problem, what each
// scenario shows, how to read the graph, the aids and the keys, in Japanese,
// from the text the page shows too.

#include <QWidget>

#include "core/problem.h"

class QTextBrowser;

namespace ichi {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // With `showAnswers`, the help also gives the minutes the lines cross at.
  HelpWindow(QWidget* owner, const Problem& problem, bool showAnswers);
  // The text shown, as plain text.
  QString text() const;
  // The problem the window shows: its numbers and names in the help.
  void setProblem(const Problem& p);
  void setShowAnswers(bool on);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QTextBrowser* browser_;
  Problem problem_;
  bool showAnswers_;
};

}  // namespace ichi
