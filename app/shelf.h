#pragma once
// 「問題集から選ぶ…」: the program's ready problems by title, each with its
// text and a small graph, and a button that starts the one chosen. The
// problems are files carried in the program, read by the core's reader.

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "core/problem.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace ichi {

class Form1;
class ProblemPreview;

// The shelf's problems, in the order of their files' names; a file the
// reader refuses is left off. Each file as the program carries it, in the
// same order: the shelf opens a problem as a file is opened.
const std::vector<Problem>& shelfProblems();
struct ShelfFile {
  QString name;
  std::string text;
};
const std::vector<ShelfFile>& shelfFiles();

class ShelfWindow : public QWidget {
 public:
  explicit ShelfWindow(Form1* window);

  QListWidget* list() const { return list_; }
  QLabel* text() const { return text_; }
  ProblemPreview* preview() const { return preview_; }
  QPushButton* startButton() const { return start_; }

 private:
  void chosen(int row);

  Form1* window_;
  QListWidget* list_;
  QLabel* text_;
  ProblemPreview* preview_;
  QPushButton* start_;
};

}  // namespace ichi
