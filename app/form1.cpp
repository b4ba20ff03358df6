/*
 * Assembles the window from its parts and passes events between them. The constructor builds the
 * scene and the controls first, then the driver, then the helpers that work on the finished
 * window. Clicks, keys and menu items that steer the program go through driver_, which sets the
 * deadline timer again after each call, while plain reads go straight to program_. A key arrives
 * in perform(), which hands menu items on to act(); act() offers them to the problem files and the
 * predictions before handling them itself. Once the driver is quitting, these entry points do
 * nothing.
 */
#include "app/form1.h"

#include <QApplication>
#include <QLabel>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

#include "app/controls.h"
#include "app/driver.h"
#include "app/fonts.h"
#include "app/fromcore.h"
#include "app/gamen.h"
#include "app/graphexport.h"
#include "app/help.h"
#include "app/icon.h"
#include "app/predictions.h"
#include "app/printing.h"
#include "app/problemfiles.h"
#include "app/teachermenu.h"
#include "core/captions.h"
#include "core/problemfile.h"

namespace ichi {

// The header repeats this constant without including printing.h; the build stops if the two values
// ever differ.
static_assert(Form1::kPageGraphTop == Printing::kPageGraphTop);

// ---- Construction ----------------------------------------------------------

Form1::Form1() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(qs(layout::kCaption));
  setFont(japaneseFont(layout::kDefaultPoints));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAcceptDrops(true);
  scene_.build();
  // The driver does not exist yet at this point, because it needs the paused label that this build
  // makes. The handler therefore looks driver_ up at each click and ignores a click while it is
  // null.
  controls_.build(*this, [this](Button b) {
    if (driver_) driver_->click(b);
  });
  gamen()->setPicture(program_.panel().picture());
  // The last argument but one is what quit() runs at its end, after the program has been told to
  // end and the timer has been stopped.
  driver_ = new ProgramDriver(program_, board_, controls_.pausedLabel(), [this] {
    hide();
    QCoreApplication::exit(0);
  }, this);
  files_ = new ProblemFiles(*this);
  export_ = new GraphExport(*this, *gamen(), program_);
  printing_ = new Printing(*this, *gamen(), program_);
  setGeometry(layout::kOpenX, layout::kOpenY, layout::kClientWidth, layout::kClientHeight);
  // Called directly and not through the driver, so this call sets no deadline timer.
  program_.startUp();
  // A long press anywhere on a touch screen opens the teacher's menu.
  setAttribute(Qt::WA_AcceptTouchEvents);
  // Without this grab Qt would not send the gesture events that event() looks for.
  grabGesture(Qt::TapAndHoldGesture);
  // Every key of the program, before any control sees it.
  menu_ = new TeacherMenu(*this, program_, [this](const keys::Action& a) { perform(a); });
  // After the key filter: drawing a prediction takes its keys before it.
  predictions_ = new Predictions(*this, *gamen(), program_, *driver_);
}

QLabel* Form1::predictionNote() const { return predictions_->note(); }
QWidget* Form1::comparisonWindow() const { return predictions_->comparisonWindow(); }
QLabel* Form1::comparisonText() const { return predictions_->comparisonText(); }
QWidget* Form1::classWindow() const { return predictions_->classWindow(); }
QPlainTextEdit* Form1::classInput() const { return predictions_->classInput(); }
QLabel* Form1::classText() const { return predictions_->classText(); }
void Form1::overlayClass(const QString& pasted) { predictions_->overlayClass(pasted); }

// The menu is deleted by hand because Qt's clean-up of child objects runs only after the members,
// program_ among them, are destroyed.
Form1::~Form1() {
  // No key goes to the program once it is going.
  delete menu_;
  menu_ = nullptr;
}

// Null when the button is of another class; 終了 is a QPushButton and is fetched by end() instead.
ColorButton* Form1::colour(Button b) const { return qobject_cast<ColorButton*>(button(b)); }

QPushButton* Form1::end() const { return qobject_cast<QPushButton*>(button(Button::end)); }

// ---- Problems ------------------------------------------------------------------

void Form1::setProblem(const Problem& p) {
  // A problem that checkProblem objects to is dropped without a message, and the window keeps the
  // one it has.
  if (driver_->quitting() || !checkProblem(p).empty()) return;
  // The program changes first, and through the driver, so that a deadline of the old problem's run
  // does not stay armed. Capturing p by reference is enough, since call() runs the function before
  // it returns.
  driver_->call([&p](Program& program) { program.setProblem(p); });
  if (help_) help_->setProblem(p);
  setWindowTitle(qs(windowCaption(p)));
  const Captions c = captionsFor(p);
  controls_.setNames(c);
  scene_.setNames(c);
  // The scene is painted by the window itself and not by child widgets, so its new names need a
  // repaint to show.
  update();
}

bool Form1::openProblemFile(const QString& path) { return files_->openFile(path); }
bool Form1::openProblemText(std::string_view text, const QString& name) { return files_->openText(text, name); }
const QString& Form1::problemError() const { return files_->error(); }
QFileDialog* Form1::askProblemFile() { return files_->askFile(); }
ProblemEditor* Form1::openProblemEditor() { return files_->openEditor(); }
ProblemEditor* Form1::problemEditor() const { return files_->editor(); }
ShelfWindow* Form1::openShelf() { return files_->openShelf(); }
ShelfWindow* Form1::shelf() const { return files_->shelf(); }
bool Form1::actOnProblem(menu::Item item) { return files_->act(item); }

void Form1::dragEnterEvent(QDragEnterEvent* e) {
  // Qt delivers the drop only if the entering drag was accepted here.
  if (ProblemFiles::accepts(*e->mimeData())) e->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* e) {
  if (!ProblemFiles::accepts(*e->mimeData())) return;
  e->acceptProposedAction();
  files_->drop(*e->mimeData());
}

// ---- The menu, the keys, the help ------------------------------------------------

QMenu* Form1::teacherMenu() const { return menu_->menu(); }

void Form1::openTeacherMenu(const QPoint& globalPos) {
  if (!driver_->quitting()) menu_->open(globalPos);
}

void Form1::contextMenuEvent(QContextMenuEvent* e) {
  openTeacherMenu(e->globalPos());
  e->accept();
}

bool Form1::event(QEvent* e) {
  if (e->type() == QEvent::Gesture) {
    auto* g = static_cast<QGestureEvent*>(e);
    // A long press reports several states; only the finished one opens the menu, so one press
    // opens it once. Other gestures and states fall through to QWidget.
    if (auto* hold = static_cast<QTapAndHoldGesture*>(g->gesture(Qt::TapAndHoldGesture));
        hold && hold->state() == Qt::GestureFinished) {
      // A gesture's hot spot is in screen coordinates, as openTeacherMenu expects, so it needs no
      // mapping.
      openTeacherMenu(hold->hotSpot().toPoint());
      g->accept(hold);
      return true;
    }
  }
  return QWidget::event(e);
}

void Form1::perform(const keys::Action& a) {
  if (driver_->quitting()) return;
  switch (a.does) {
    case keys::Does::Next:
      // As a click: whoever listens to 次 hears it.
      if (tugihe()->isEnabled()) tugihe()->click();
      return;
    case keys::Does::Stop: driver_->call([](Program& p) { p.stop(); }); return;
    case keys::Does::OpenMenu: menu_->openByKeyboard(); return;
    case keys::Does::Item: act(a.item); return;
    case keys::Does::SaveSvg: return;  // the page's
    case keys::Does::Draw: driver_->call([&a](Program& p) { p.predictionKey(a.draw, a.longer); }); return;
  }
}

void Form1::act(menu::Item item) {
  // The order matters: act() of the files and of the predictions returns true when it has taken
  // the item, and only what both leave reaches the switch below.
  if (driver_->quitting() || files_->act(item) || predictions_->act(item)) return;
  // A copy of the current view. The three switches flip one field of it and break, to reach
  // setView below; with colour on and answers off, Colour gives colour off and answers still off.
  // The other cases return, so they leave the view alone.
  PanelView v = program_.panel().view();
  switch (item) {
    case menu::Item::Copy: export_->copy(); return;
    case menu::Item::Save: export_->askSave(); return;
    case menu::Item::Print: printing_->askPrint(false); return;
    case menu::Item::PrintBlank: printing_->askPrint(true); return;
    case menu::Item::PrintWorksheet: printing_->askPrintWorksheet(false); return;
    case menu::Item::PrintAnswerKey: printing_->askPrintWorksheet(true); return;
    case menu::Item::Back: driver_->call([](Program& p) { p.stepBack(); }); return;
    case menu::Item::Pause: driver_->call([](Program& p) { p.togglePause(); }); return;
    case menu::Item::Help: showHelp(); return;
    case menu::Item::Colour: v.colour = !v.colour; break;
    case menu::Item::Answers: v.answers = !v.answers; break;
    case menu::Item::FineGrid: v.fineGrid = !v.fineGrid; break;
    default: return;  // the problem's items, above, and the page's own
  }
  driver_->call([&v](Program& p) { p.setView(v); });
  // An open help follows the switch: the crossing minutes once the answers show.
  if (help_) help_->setShowAnswers(v.answers);
}

void Form1::showHelp() {
  // The crossing minutes only once the teacher has shown the answers.
  const bool answers = program_.panel().view().answers;
  // Built at the first request and kept. A later request brings the same window up to date, since
  // the problem or the answers switch may have changed since it was last shown.
  if (!help_) {
    help_ = new HelpWindow(this, program_.problem(), answers);
  } else {
    help_->setShowAnswers(answers);
    help_->setProblem(program_.problem());
  }
  help_->show();
  // show() alone does nothing for a help window that is already visible behind this one.
  help_->raise();
  help_->activateWindow();
}

// ---- The graph as a picture and on paper -------------------------------------------

QImage Form1::graphImage(qreal scale) const { return export_->image(scale); }
QByteArray Form1::graphSvg() const { return export_->svg(); }
void Form1::copyGraph() { export_->copy(); }
bool Form1::saveGraph(const QString& path) const { return export_->save(path); }
void Form1::printGraph(QPagedPaintDevice& printer, bool blank) const { printing_->printGraph(printer, blank); }
void Form1::paintPage(QPainter& p, double pageWidth, bool blank) const { printing_->paintPage(p, pageWidth, blank); }
void Form1::printWorksheet(QPagedPaintDevice& printer, bool answers) const { printing_->printWorksheet(printer, answers); }
void Form1::paintWorksheet(QPainter& p, double dotsPerMm, bool answers) const {
  printing_->paintWorksheet(p, dotsPerMm, answers);
}

// ---- Driving the program -----------------------------------------------------

void Form1::setTickSource(std::function<std::uint32_t()> source) { driver_->setTickSource(std::move(source)); }

void Form1::setClock(std::function<std::chrono::nanoseconds()> clock) { driver_->setClock(std::move(clock)); }

const DeadlineTimer& Form1::deadline() const { return driver_->deadline(); }

void Form1::wake() { driver_->wake(); }

void Form1::closeEvent(QCloseEvent* e) {
  // Closing the window by its frame ends the program like 終了 does. Letting
  // it merely hide would leave a run waiting invisibly for 次 for ever.
  driver_->quit();
  // Accepted even when 終了 has already ended the program; quit() returns at once the second time.
  e->accept();
}

// ---- The scene ---------------------------------------------------------------

void Form1::paintEvent(QPaintEvent* e) {
  // The flag is set before the icon is queued, so further paints do not queue it again. With the
  // window as context, the queued call is dropped if the window is destroyed first.
  if (!iconSet_) {
    // The icon once the window shows: decoding its sizes would hold up the
    // first picture by more than a tenth of the whole start-up.
    iconSet_ = true;
    QTimer::singleShot(0, this, [this] { setWindowIcon(programIcon()); });
  }
  QPainter p(this);
  // The window is marked as painting itself opaquely, so Qt clears nothing beforehand; the exposed
  // area has to be filled before the scene goes over it.
  p.fillRect(e->rect(), rgb(layout::kWindowBackground));
  scene_.paint(p, e->rect());
}

QLineF Form1::guide(Guide g) const {
  // Guides live in two places: those of the road in the scene, the others as two-point items in
  // the panel's picture.
  if (isRoadGuide(g)) return scene_.roadGuide(g);
  const PictureItem& it = program_.panel().picture().guide(g);
  return QLineF(it.points[0].x, it.points[0].y, it.points[1].x, it.points[1].y);
}

// Both x values come before both y values, unlike QLineF in guide(): the arguments 10, 50, 20, 80
// name the ends (10, 20) and (50, 80).
void Form1::setGuide(Guide g, double x1, double x2, double y1, double y2) {
  if (isRoadGuide(g))
    board_.setGuide(g, x1, x2, y1, y2);
  else
    program_.panel().setGuide(g, x1, x2, y1, y2);  // the panel's are in its picture
}

}  // namespace ichi
