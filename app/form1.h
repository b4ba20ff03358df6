#pragma once
// The one window, wired together from its parts, one a job: its named
// controls and the road map's scene, built from the core's layout rows
// (windowcontrols, scene); the board the core calls (windowboard); the
// driver, with the one deadline timer (driver); problem files, the shelf
// and the editor (problemfiles); the teacher's menu and every key
// (teachermenu); copy and save (graphexport); the printed pages (printing).
// The window keeps the wiring between them, what a menu item or a key does,
// and the controls by their layout names. No event loop is ever entered
// again from inside a handler.

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "app/deadlinetimer.h"
#include "app/scene.h"
#include "app/windowboard.h"
#include "app/windowcontrols.h"
#include "core/keys.h"
#include "core/layout.h"
#include "core/menu.h"
#include "core/problem.h"
#include "core/program.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPagedPaintDevice;
class QPlainTextEdit;
class QPushButton;

namespace ichi {

class CaptionFrame;
class ColorButton;
class ProgramDriver;
class Gamen;
class GraphExport;
class HelpWindow;
class Predictions;
class Printing;
class ProblemEditor;
class ProblemFiles;
class ShelfWindow;
class TeacherMenu;

class Form1 : public QWidget {
  Q_OBJECT
 public:
  Form1();
  ~Form1() override;

  // Controls, by the ids of the layout.
  QAbstractButton* button(Button b) const { return controls_.button(b); }
  QCheckBox* check(CheckBox c) const { return controls_.check(c); }
  QLineEdit* text(TextBox t) const { return controls_.text(t); }

  // And by their names.
  ColorButton* a1() const { return colour(Button::a1); }
  ColorButton* ab1() const { return colour(Button::ab1); }
  ColorButton* b1() const { return colour(Button::b1); }
  ColorButton* bus1() const { return colour(Button::bus1); }
  ColorButton* abus1() const { return colour(Button::abus1); }
  ColorButton* a2() const { return colour(Button::a2); }
  ColorButton* ab2() const { return colour(Button::ab2); }
  ColorButton* b2() const { return colour(Button::b2); }
  ColorButton* bus2() const { return colour(Button::bus2); }
  ColorButton* abus2() const { return colour(Button::abus2); }
  ColorButton* tugihe() const { return colour(Button::tugihe); }
  ColorButton* syoki() const { return colour(Button::syoki); }
  QPushButton* end() const;
  CaptionFrame* Frame1() const { return controls_.frame(0); }
  CaptionFrame* Frame2() const { return controls_.frame(1); }
  QCheckBox* sen() const { return check(CheckBox::GraphLine); }
  QCheckBox* iti() const { return check(CheckBox::PositionGuides); }
  QCheckBox* atai2() const { return check(CheckBox::PositionValue); }
  QCheckBox* jikan() const { return check(CheckBox::TimeGuide); }
  QCheckBox* atai() const { return check(CheckBox::TimeValue); }
  QLineEdit* Text1() const { return text(TextBox::Clock); }
  QLineEdit* Text2() const { return text(TextBox::TimeValue); }
  QLineEdit* Text3() const { return text(TextBox::FirstValue); }
  QLineEdit* Text4() const { return text(TextBox::SecondValue); }
  QComboBox* Combo1() const { return controls_.combo(); }
  Gamen* gamen() const { return controls_.gamen(); }
  // 「一時停止中」 beside the clock, shown only while paused.
  QLabel* pausedLabel() const { return controls_.pausedLabel(); }

  // The help window F1 opens; null until then.
  HelpWindow* help() const { return help_; }

  // The rules this window shows, and the graph panel as they draw on it.
  const Program& program() const { return program_; }
  Panel& panel() { return program_.panel(); }

  // Another problem, one that checkProblem accepts: every run stops and the
  // window shows the problem's start-up picture and names.
  void setProblem(const Problem& p);
  // Problems from files, the shelf and the editor (problemfiles.h).
  bool openProblemFile(const QString& path);
  bool openProblemText(std::string_view text, const QString& name);
  const QString& problemError() const;
  QFileDialog* askProblemFile();
  ProblemEditor* openProblemEditor();
  ProblemEditor* problemEditor() const;
  ShelfWindow* openShelf();
  ShelfWindow* shelf() const;
  // The menu's problem items; false for any other item, left to the caller.
  bool actOnProblem(menu::Item item);

  // The teacher's menu (right-click anywhere, a long press, Shift+F10, the
  // menu key): null until it first opens.
  QMenu* teacherMenu() const;
  void openTeacherMenu(const QPoint& globalPos);
  // What an item of the menu does, from the menu or its key.
  void act(menu::Item item);

  // The pupils' predictions (predictions.h): the note under the graph while
  // drawing, 「予想と比べる」's window of texts, 「みんなの予想」's window;
  // null until first shown.
  QLabel* predictionNote() const;
  QWidget* comparisonWindow() const;
  QLabel* comparisonText() const;
  QWidget* classWindow() const;
  QPlainTextEdit* classInput() const;
  QLabel* classText() const;
  // The pasted links read and laid over the graph (the window's 重ねる).
  void overlayClass(const QString& pasted);

  // The graph as a picture and on paper (graphexport.h, printing.h).
  QImage graphImage(qreal scale) const;
  QByteArray graphSvg() const;
  void copyGraph();
  bool saveGraph(const QString& path) const;
  void printGraph(QPagedPaintDevice& printer, bool blank) const;
  void paintPage(QPainter& p, double pageWidth, bool blank) const;
  static constexpr double kPageGraphTop = 96;
  void printWorksheet(QPagedPaintDevice& printer, bool answers) const;
  void paintWorksheet(QPainter& p, double dotsPerMm, bool answers) const;

  // Where the tick count comes from: CLOCK_MONOTONIC in milliseconds unless
  // a test puts a virtual clock in its place.
  void setTickSource(std::function<std::uint32_t()> source);
  // Or a clock finer than whole milliseconds, the tick count its milliseconds.
  void setClock(std::function<std::chrono::nanoseconds()> clock);
  // The timer that stands at the program's next deadline (tests look at it).
  const DeadlineTimer& deadline() const;

  // The window's scene, in stacking order from the bottom up.
  const std::vector<SceneItem>& scene() const { return scene_.items(); }
  const SceneItem* sceneItem(const QString& name) const { return scene_.item(name); }
  double markerTop(Object o) const { return scene_.markerTop(o); }
  QLineF guide(Guide g) const;

  // The board's calls, for tests that move things as the program would.
  void setMarkerTop(Object o, double top) { board_.setMarkerTop(o, top); }
  double markerLeft(Object o) { return board_.markerLeft(o); }
  void setGuide(Guide g, double x1, double x2, double y1, double y2);
  void setText(TextBox t, std::string_view text) { board_.setText(t, text); }
  void moveText(TextBox t, int left, int top) { board_.moveText(t, left, top); }

 public slots:
  // What the deadline timer does when it fires; a test with a virtual clock
  // calls it after moving the clock to the deadline.
  void wake();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool event(QEvent* e) override;  // a long press on a touch screen opens the menu

 private:
  ColorButton* colour(Button b) const;
  void perform(const keys::Action& a);  // a key's act, or a menu item's
  void showHelp();

  Scene scene_;
  WindowControls controls_;
  WindowBoard board_{*this, scene_, controls_};
  Program program_{board_};
  ProgramDriver* driver_ = nullptr;
  ProblemFiles* files_ = nullptr;
  TeacherMenu* menu_ = nullptr;
  GraphExport* export_ = nullptr;
  Printing* printing_ = nullptr;
  Predictions* predictions_ = nullptr;
  HelpWindow* help_ = nullptr;
  bool iconSet_ = false;
};

}  // namespace ichi
