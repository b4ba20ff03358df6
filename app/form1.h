#pragma once
// The one window, built from the core's layout rows: every named control, the
// road map drawn as a stacking list of scene items, and the graph panel. It
// is the program's board (what the rules move, draw and read) and it drives
// the program from its own event loop: every click goes to the program, and
// one single-shot timer stands at the deadline the program waits for. No
// event loop is ever entered again from inside a handler.

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "app/scene.h"
#include "core/board.h"
#include "core/layout.h"
#include "core/menu.h"
#include "core/problem.h"
#include "core/problemfile.h"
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
class Gamen;
class HelpWindow;
class ProblemEditor;
class ShelfWindow;

class Form1 : public QWidget, public Board {
  Q_OBJECT
 public:
  Form1();
  ~Form1() override;

  // Controls, by the ids of the layout.
  QAbstractButton* button(Button b) const { return buttons_[static_cast<int>(b)]; }
  QCheckBox* check(CheckBox c) const { return checks_[static_cast<int>(c)]; }
  QLineEdit* text(TextBox t) const { return texts_[static_cast<int>(t)]; }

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
  CaptionFrame* Frame1() const { return frames_[0]; }
  CaptionFrame* Frame2() const { return frames_[1]; }
  QCheckBox* sen() const { return check(CheckBox::GraphLine); }
  QCheckBox* iti() const { return check(CheckBox::PositionGuides); }
  QCheckBox* atai2() const { return check(CheckBox::PositionValue); }
  QCheckBox* jikan() const { return check(CheckBox::TimeGuide); }
  QCheckBox* atai() const { return check(CheckBox::TimeValue); }
  QLineEdit* Text1() const { return text(TextBox::Clock); }
  QLineEdit* Text2() const { return text(TextBox::TimeValue); }
  QLineEdit* Text3() const { return text(TextBox::FirstValue); }
  QLineEdit* Text4() const { return text(TextBox::SecondValue); }
  QComboBox* Combo1() const { return combo_; }
  Gamen* gamen() const { return gamen_; }

  // The help window F1 opens; null until then.
  HelpWindow* help() const { return help_; }

  // The rules this window shows, and the graph panel as they draw on it.
  const Program& program() const { return program_; }
  Panel& panel() { return program_.panel(); }

  // Opens the problem in a file (the command line, a dropped file, a menu).
  // A file that is not a good problem changes nothing: the message says why,
  // in a message box and on stderr with the file's name. Whether it opened.
  bool openProblemFile(const QString& path);
  // The same for a problem file's text the program carries (the shelf's),
  // `name` standing for the file's path.
  bool openProblemText(std::string_view text, const QString& name);
  // Another problem, one that checkProblem accepts: every run stops and the
  // window shows the problem's start-up picture and names.
  void setProblem(const Problem& p);
  // Why the last problem file did not open; empty once one has opened.
  const QString& problemError() const { return problemError_; }
  // 「問題を作る」, beside the window; made at the first call, then raised.
  ProblemEditor* openProblemEditor();
  ProblemEditor* problemEditor() const { return editor_; }
  // The teacher's menu (right-click anywhere, Shift+F10, the menu key):
  // null until it first opens. Its items come from the core's table.
  QMenu* teacherMenu() const { return menu_; }
  void openTeacherMenu(const QPoint& globalPos);
  void act(menu::Item item);
  // 「一時停止中」 beside the clock, shown only while paused.
  QLabel* pausedLabel() const { return pausedLabel_; }

  // The pupils' predictions (the core's rules, app/predictions.cpp): the
  // note under the graph while drawing is on, 「予想と比べる」's window of
  // texts and 「みんなの予想」's window; null until first shown.
  QLabel* predictionNote() const { return predictionNote_; }
  QWidget* comparisonWindow() const { return comparisonWindow_; }
  QLabel* comparisonText() const { return comparisonText_; }
  QWidget* classWindow() const { return classWindow_; }
  QPlainTextEdit* classInput() const { return classInput_; }
  QLabel* classText() const { return classText_; }
  // The pasted links read and laid over the graph (the window's 重ねる).
  void overlayClass(const QString& pasted);

  // The graph panel as shown, at `scale` times its size, and as SVG drawn
  // as vectors from the same marks.
  QImage graphImage(qreal scale) const;
  QByteArray graphSvg() const;
  // Ctrl+C: PNG at twice the window's pixels or more, and SVG.
  void copyGraph();
  // PNG or SVG by the name's ending; false when it could not be written.
  bool saveGraph(const QString& path) const;
  // One A4 page: the title, the graph on white, which scenario and minute
  // it shows; a blank graph has the grid alone.
  void printGraph(QPagedPaintDevice& printer, bool blank) const;
  // The page itself, `pageWidth` device pixels across; the graph's top left
  // lies kPageGraphTop units down, centred, at pageWidth / 560 a pixel.
  void paintPage(QPainter& p, double pageWidth, bool blank) const;
  static constexpr double kPageGraphTop = 96;
  // 「ワークシートを印刷」 and 「解答つきで印刷」: the core's worksheet page of
  // the problem on one A4 page; with `answers`, the answer key.
  void printWorksheet(QPagedPaintDevice& printer, bool answers) const;
  // The same page at `dotsPerMm` device pixels a millimetre, from the paper's corner.
  void paintWorksheet(QPainter& p, double dotsPerMm, bool answers) const;
  // 「問題集から選ぶ…」, beside the window; made at the first call, then raised.
  ShelfWindow* openShelf();
  ShelfWindow* shelf() const { return shelf_; }
  // 問題を開く… (Ctrl+O): a file dialog for .json, not modal; the chosen
  // file opens as the command line's does. The dialog, for tests.
  QFileDialog* askProblemFile();
  // The menu's problem items (問題を開く…, 問題を作る…, 元の問題に戻す);
  // false for any other item, which is left to the caller.
  bool actOnProblem(menu::Item item);

  // Where the tick count comes from: CLOCK_MONOTONIC in milliseconds unless
  // a test puts a virtual clock in its place.
  void setTickSource(std::function<std::uint32_t()> source);
  // The timer that stands at the program's next deadline (tests look at it).
  const QTimer& deadline() const { return timer_; }

  // The window's scene, in stacking order from the bottom up.
  const std::vector<SceneItem>& scene() const { return scene_; }
  const SceneItem* sceneItem(const QString& name) const;
  double markerTop(Object o) const;
  QLineF guide(Guide g) const;

  // The board.
  std::uint32_t tickCount() override;
  void setMarkerTop(Object o, double top) override;
  double markerLeft(Object o) override;
  void setGuide(Guide g, double x1, double x2, double y1, double y2) override;
  void setText(TextBox t, std::string_view text) override;
  void moveText(TextBox t, int left, int top) override;
  bool isChecked(CheckBox c) override;
  std::string speedText() override;
  void setNextEnabled(bool enabled) override;
  void panelChanged(Picture& picture) override;
  TextMetrics* panelMetrics() override;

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
  // A presenter remote's PageDown presses 次, whichever control has the focus;
  // Esc stops every run; F1 opens the help window.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildScene();
  void buildControls();
  void chainFocus();
  void clicked(Button b);
  void quit();
  void arm();  // the timer at the program's next deadline, or none
  ColorButton* colour(Button b) const;
  SceneItem& item(int index) { return scene_[static_cast<std::size_t>(index)]; }
  void moveItem(SceneItem& it, const std::function<void(SceneItem&)>& change);
  void showHelp();
  void askSave();
  void askPrint(bool blank);
  void askPrintWorksheet(bool answers);
  void showPrintError(const QString& title);
  void paintWorksheetGraph(QPainter& p, const QRectF& box) const;
  // A problem as read from a file: shown, or its message, the problem
  // staying as it was.
  bool openRead(const ProblemOrError& r, const QString& path);
  bool teacherKey(const QKeyEvent* key);  // a key of the teacher's menu, acted on
  bool predictionKey(const QKeyEvent* key);      // Y, and the arrows, Enter and Backspace while drawing
  bool predictionPress(QObject* watched, const QEvent* e);  // a press on the graph while drawing
  bool actOnPrediction(menu::Item item);  // the menu's prediction items; false for any other
  void buildPredictionNote();
  void showPredictions();  // the note and the comparison as the program has them now
  void copyPredictionLink();
  void openClassWindow();

  std::vector<SceneItem> scene_;     // bottom first
  std::array<int, 3> markerItem_{};  // Shape1(i) in scene_, by Object
  std::array<int, 3> roadGuideItem_{};  // Line3(0), Line4(0), Line5(0) in scene_

  std::array<QAbstractButton*, 13> buttons_{};
  std::array<CaptionFrame*, 2> frames_{};
  std::array<QCheckBox*, 5> checks_{};
  std::array<QLineEdit*, 4> texts_{};
  QComboBox* combo_ = nullptr;
  Gamen* gamen_ = nullptr;
  HelpWindow* help_ = nullptr;
  ProblemEditor* editor_ = nullptr;
  ShelfWindow* shelf_ = nullptr;
  QMenu* menu_ = nullptr;
  QLabel* pausedLabel_ = nullptr;
  QLabel* predictionNote_ = nullptr;
  QWidget* comparisonWindow_ = nullptr;
  QLabel* comparisonText_ = nullptr;
  QWidget* classWindow_ = nullptr;
  QPlainTextEdit* classInput_ = nullptr;
  QLabel* classText_ = nullptr;

  std::function<std::uint32_t()> ticks_;
  QTimer timer_;
  QString problemError_;
  bool quitting_ = false;
  bool holdingNextFocus_ = false;  // the window keeps 次's focus while 次 is disabled
  bool iconSet_ = false;
  Program program_{*this};
};

}  // namespace ichi
