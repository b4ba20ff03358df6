#pragma once
// 「問題を作る」: a window beside the main one where a teacher types a
// problem (the title, the road, the span, each traveller's name and points,
// with shortcuts for a walk from one end and a stop), sees its graph at once,
// and puts it on the window, saves it, or brings back the window's own. What
// is typed is read and checked by the core as a file is.

#include <QWidget>
#include <array>

#include "core/problemedit.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ichi {

class Form1;

// The graph of the typed problem, small: each traveller's timetable in its
// marker's colour, minutes across and metres up.
class ProblemPreview : public QWidget {
 public:
  // `size` px square: the panel's 400 and a margin unless told.
  explicit ProblemPreview(QWidget* parent, int size = 424);
  void setProblem(const std::optional<Problem>& p);
  const std::optional<Problem>& problem() const { return problem_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::optional<Problem> problem_;
};

class ProblemEditor : public QWidget {
 public:
  explicit ProblemEditor(Form1* window);

  void setForm(const ProblemForm& f);
  ProblemForm form() const;
  // Writes the typed problem to `path`; false (and why, in the status line)
  // when it is not a good problem or the file cannot be written.
  bool saveTo(const QString& path);

  QLineEdit* titleEdit() const { return title_; }
  QLineEdit* roadEdit() const { return road_; }
  QLineEdit* minutesEdit() const { return minutes_; }
  QLineEdit* topEdit() const { return top_; }
  QLineEdit* bottomEdit() const { return bottom_; }
  QLineEdit* clockEdit() const { return clock_; }
  QPlainTextEdit* textEdit() const { return text_; }
  // The statement as the worksheet and the help will print it.
  QLabel* statement() const { return statement_; }
  QLineEdit* nameEdit(int i) const { return lanes_[i].name; }
  QPlainTextEdit* pointsEdit(int i) const { return lanes_[i].points; }
  QLineEdit* setOffEdit(int i) const { return lanes_[i].setOff; }
  QComboBox* fromBox(int i) const { return lanes_[i].from; }
  QLineEdit* speedEdit(int i) const { return lanes_[i].speed; }
  QPushButton* walkButton(int i) const { return lanes_[i].walk; }
  QLineEdit* stopEdit(int i) const { return lanes_[i].stopMinutes; }
  QPushButton* stopButton(int i) const { return lanes_[i].stop; }
  QLabel* status() const { return status_; }
  QPushButton* applyButton() const { return apply_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* defaultButton() const { return default_; }
  ProblemPreview* preview() const { return preview_; }

 private:
  void changed();  // read what is typed, say what is wrong, redraw the preview
  void addWalk(int i);
  void addStop(int i);
  void showShortcut(int i, const Shortcut& s);
  void askWhereToSave();

  Form1* window_;
  QLineEdit *title_, *road_, *minutes_, *top_, *bottom_, *clock_;
  QPlainTextEdit* text_;
  QLabel* statement_;
  struct Lane {
    QLineEdit* name;
    QPlainTextEdit* points;
    QLineEdit* setOff;
    QComboBox* from;
    QLineEdit* speed;
    QPushButton* walk;
    QLineEdit* stopMinutes;
    QPushButton* stop;
  };
  std::array<Lane, 3> lanes_{};
  QLabel* status_;
  QPushButton *apply_, *save_, *default_;
  ProblemPreview* preview_;
  QFileDialog* saveDialog_ = nullptr;
  bool filling_ = false;
};

}  // namespace ichi
