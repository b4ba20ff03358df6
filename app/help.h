#pragma once
// The help window F1 opens beside the main one: the problem, what each
// scenario shows, how to read the graph, the aids and the keys, in Japanese.

#include <QWidget>

class QTextBrowser;

namespace ichi {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* owner);
  // The text shown, as plain text.
  QString text() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QTextBrowser* browser_;
};

}  // namespace ichi
