// The teacher's aids on the desktop: the menu and its keys, the graph copied,
// saved and printed from the panel's marks, step back, pause and the views.
// The rules are the core's; this only shows and hears.

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>

#include "app/fonts.h"
#include "app/form1.h"
#include "app/help.h"
#include "app/gamen.h"
#include "app/printsupport.h"
#include "app/qttranslation.h"
#include "core/captions.h"
#include "core/statement.h"
#include "core/worksheet.h"

namespace ichi {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// QMenu sets what follows a tab in an item's text in its shortcut column. The key is only shown
// this way: the actions get no shortcut of their own, and the presses are heard in teacherKey().
QString menuText(const menu::Row& r) { return r.key.empty() ? qs(r.name) : qs(r.name) + QLatin1Char('\t') + qs(r.key); }

}  // namespace

// ---- The menu and its keys ------------------------------------------------------

void Form1::contextMenuEvent(QContextMenuEvent* e) {
  openTeacherMenu(e->globalPos());
  e->accept();
}

bool Form1::event(QEvent* e) {
  if (e->type() == QEvent::Gesture) {
    auto* g = static_cast<QGestureEvent*>(e);
    // gesture() gives null when the event carries no tap-and-hold, so `hold` is tested before its
    // state. Waiting for GestureFinished opens the menu once per press, not at each stage of the
    // gesture.
    if (auto* hold = static_cast<QTapAndHoldGesture*>(g->gesture(Qt::TapAndHoldGesture));
        hold && hold->state() == Qt::GestureFinished) {
      // hotSpot() is already in screen coordinates, which openTeacherMenu() expects, so nothing is
      // mapped here.
      openTeacherMenu(hold->hotSpot().toPoint());
      g->accept(hold);
      return true;
    }
  }
  return QWidget::event(e);
}

// The menu is built at the first opening and kept; what is greyed out or ticked is read afresh
// from the program at each opening, so it may go stale while the menu is closed.
void Form1::openTeacherMenu(const QPoint& globalPos) {
  if (quitting_) return;
  if (!menu_) {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("teacherMenu"));
    menu_->setFont(japaneseFont(12));
    for (const menu::Row& r : menu::items()) {
      if (r.pageOnly) {  // a page hands itself out; the desktop has its files
        // A skipped row still leaves its separator, so the groups around it stay apart. Should two
        // separators meet, QMenu shows them as one.
        if (r.separatorAfter) menu_->addSeparator();
        continue;
      }
      QAction* a = menu_->addAction(menuText(r));
      // The item's id travels in the action's data, from which the loop below finds out which
      // action it has in hand.
      a->setData(static_cast<int>(r.id));
      a->setCheckable(r.toggles);
      const menu::Item id = r.id;
      // Qt has already flipped a checkable action's tick when triggered() comes. act() ignores
      // that tick and flips the program's own state, which the next opening shows. The
      // setChecked() calls below do not emit triggered(), so refreshing the ticks runs nothing.
      connect(a, &QAction::triggered, this, [this, id] { act(id); });
      if (r.separatorAfter) menu_->addSeparator();
    }
  }
  const PanelView& v = program_.panel().view();
  for (QAction* a : menu_->actions()) {
    // A separator carries no id: its data would read as 0 and could pass for a real item.
    if (a->isSeparator()) continue;
    switch (static_cast<menu::Item>(a->data().toInt())) {
      case menu::Item::Back: a->setEnabled(program_.canStepBack()); break;
      case menu::Item::Pause: a->setEnabled(program_.depth() > 0); break;
      case menu::Item::Colour: a->setChecked(v.colour); break;
      case menu::Item::Answers: a->setChecked(v.answers); break;
      case menu::Item::FineGrid: a->setChecked(v.fineGrid); break;
      case menu::Item::Predict: a->setChecked(program_.predictions().drawing()); break;
      case menu::Item::ComparePrediction: a->setChecked(v.compare); break;
      case menu::Item::CopyPredictionLink: a->setEnabled(program_.predictionLink().has_value()); break;
      default: break;
    }
  }
  // Not exec(): the window's own event loop serves the menu too.
  menu_->popup(globalPos);
}

// Menu and keys both end here. The problem's and the prediction's items get the first look and end
// the call if they take it. Of the rest, the cases that return leave the view alone, while those
// that break go on to setView() and arm(); Back and Pause pass the view on as it was read.
void Form1::act(menu::Item item) {
  if (quitting_) return;
  if (actOnProblem(item) || actOnPrediction(item)) return;
  PanelView v = program_.panel().view();
  switch (item) {
    case menu::Item::Copy: copyGraph(); return;
    case menu::Item::Save: askSave(); return;
    case menu::Item::Print: askPrint(false); return;
    case menu::Item::PrintBlank: askPrint(true); return;
    case menu::Item::PrintWorksheet: askPrintWorksheet(false); return;
    case menu::Item::PrintAnswerKey: askPrintWorksheet(true); return;
    case menu::Item::Back: program_.stepBack(); break;
    case menu::Item::Pause: program_.togglePause(); break;
    case menu::Item::Colour: v.colour = !v.colour; break;
    case menu::Item::Answers: v.answers = !v.answers; break;
    case menu::Item::FineGrid: v.fineGrid = !v.fineGrid; break;
    case menu::Item::Help: showHelp(); return;
    default: return;  // the problem's items, above, and the page's own
  }
  program_.setView(v);
  // An open help follows the switch: the crossing minutes once the answers show.
  if (help_) help_->setShowAnswers(v.answers);
  arm();
}

// Returns true when the key is the program's, even if nothing is done for it. The modifiers are
// compared whole, so Ctrl+Shift+C is not Ctrl+C; the keypad flag is taken out first because it
// says where a key sits, not what is held with it.
bool Form1::teacherKey(const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  const int k = key->key();
  if ((k == Qt::Key_F10 && mods == Qt::ShiftModifier) || k == Qt::Key_Menu) {
    const QWidget* at = QApplication::focusWidget();
    // The menu opens over the middle of the focused control, or of the whole window when the focus
    // is nowhere or in another window.
    if (!at || at->window() != this) at = this;
    openTeacherMenu(at->mapToGlobal(at->rect().center()));
    return true;
  }
  if (mods == Qt::ControlModifier && (k == Qt::Key_C || k == Qt::Key_S || k == Qt::Key_P)) {
    // Text selected in a box is copied as text, as in any box.
    if (k == Qt::Key_C) {
      const QWidget* focus = QApplication::focusWidget();
      const auto* edit = qobject_cast<const QLineEdit*>(focus);
      // For a combo box the focus widget can be the combo itself, so its edit field is asked
      // instead; lineEdit() is null when the combo is not editable, and the graph is copied then.
      if (const auto* combo = qobject_cast<const QComboBox*>(focus)) edit = combo->lineEdit();
      if (edit && edit->hasSelectedText()) return false;
    }
    // A held key is still taken but acts only once; otherwise its repeats would ask for one dialog
    // after another.
    if (!key->isAutoRepeat()) act(k == Qt::Key_C ? menu::Item::Copy : k == Qt::Key_S ? menu::Item::Save : menu::Item::Print);
    return true;
  }
  if (k == Qt::Key_P && mods == Qt::NoModifier) {
    // Repeats are swallowed here too, or holding P would switch the pause on and off.
    if (!key->isAutoRepeat()) act(menu::Item::Pause);
    return true;
  }
  return false;
}

// ---- The graph as a picture -------------------------------------------------------

QImage Form1::graphImage(qreal scale) const {
  // At scale 2 the graph's 521 units become 1042 pixels across. A new QImage holds undefined
  // pixels, hence the fill before any painting.
  QImage image(gamen_->innerSize() * scale, QImage::Format_RGB32);
  image.fill(gamen_->background());
  QPainter p(&image);
  p.scale(scale, scale);
  gamen_->paintShown(p, false);
  // The painter has to let go of the image before the image is handed out.
  p.end();
  return image;
}

// Empty when the writing failed; copyGraph() then offers the bitmap alone, and saveGraph() reports
// failure.
QByteArray Form1::graphSvg() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const PrintedHeader header = printedHeader(program_.problem(), program_.shownCaption(), false);
  const bool written = writeSvg(buffer, gamen_->innerSize(), qs(header.title), qs(header.shows),
                                [this](QPainter& p) { gamen_->paintShown(p, false); });
  return written ? bytes : QByteArray();
}

void Form1::copyGraph() {
  // Twice the window's own pixels, so a slide or a sheet stays sharp.
  const qreal scale = 2 * std::max<qreal>(1, devicePixelRatioF());
  auto* data = new QMimeData;
  data->setImageData(graphImage(scale));
  const QByteArray svg = graphSvg();
  if (!svg.isEmpty()) data->setData(QStringLiteral("image/svg+xml"), svg);
  // The clipboard takes ownership of `data`, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
}

bool Form1::saveGraph(const QString& path) const {
  if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
    QFile f(path);
    const QByteArray svg = graphSvg();
    // The order matters: opening for writing empties an existing file, so a drawing that failed is
    // caught first. The flush brings out errors, such as a full disk, that buffered writing would
    // hide until the file closes.
    return !svg.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(svg) == svg.size() && f.flush();
  }
  // Light compression: the file is written in a fraction of the time.
  return graphImage(2 * std::max<qreal>(1, devicePixelRatioF())).save(path, "PNG", 80);
}

void Form1::askSave() {
  useQtJapanese();
  auto* dialog = new QFileDialog(this, QStringLiteral("グラフを保存"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(QStringLiteral("saveDialog"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setNameFilters({QStringLiteral("PNG 画像 (*.png)"), QStringLiteral("SVG 画像 (*.svg)")});
  dialog->selectFile(QStringLiteral("グラフ.png"));
  // open() below returns at once, so the saving happens here, when a file has been chosen.
  // Cancelling emits no fileSelected(), and the dialog deletes itself either way.
  connect(dialog, &QFileDialog::fileSelected, this, [this, dialog](QString path) {
    if (!path.contains(QLatin1Char('.'))) {
      path += dialog->selectedNameFilter().contains(QLatin1String("svg")) ? QLatin1String(".svg") : QLatin1String(".png");
    }
    if (saveGraph(path)) return;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("保存"),
                                QStringLiteral("グラフを保存できませんでした。\n%1").arg(path), QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);  // a file's name, never markup
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  });
  dialog->open();
}

// ---- Printing ---------------------------------------------------------------------

void Form1::printGraph(QPagedPaintDevice& printer, bool blank) const {
  // Size and orientation are set before the painter starts, since they must be in place for the
  // first page.
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  QPainter p(&printer);
  if (!p.isActive()) return;
  // A printer's logical resolution is the one it prints at.
  paintPage(p, printer.pageLayout().paintRectPixels(printer.logicalDpiX()).width(), blank);
}

void Form1::paintPage(QPainter& p, double pageWidth, bool blank) const {
  // The page as 560 units across: the graph's 521 with a margin.
  const double unit = pageWidth / 560.0;
  // Scale, translation, pen and font are all undone by the restore at the end, so the caller's
  // painter comes back as it was.
  p.save();
  p.scale(unit, unit);
  const PrintedHeader header = printedHeader(program_.problem(), program_.shownCaption(), blank);
  p.setPen(Qt::black);
  p.setFont(japaneseFont(20, true));
  p.drawText(QRectF(0, 0, 560, 36), Qt::AlignHCenter | Qt::AlignVCenter, qs(header.title));
  p.setFont(japaneseFont(12));
  p.drawText(QRectF(0, 40, 560, 24), Qt::AlignHCenter | Qt::AlignVCenter, qs(header.shows));
  p.drawText(QRectF(0, 66, 560, 22), Qt::AlignHCenter | Qt::AlignVCenter, qs(header.axes));
  // Centres the graph: (560 - 521) / 2 leaves 19.5 units on each side. From here on, coordinates
  // count from the graph's top left corner, not the page's.
  p.translate((560 - gamen_->innerSize().width()) / 2.0, kPageGraphTop);
  if (blank)
    gamen_->paintBlank(p, true);
  else
    gamen_->paintShown(p, true);
  p.setPen(QPen(Qt::black, 1));
  // Without this, a brush left over from painting the graph would fill the frame and cover it.
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(QPointF(0, 0), QSizeF(gamen_->innerSize())));
  // Below the graph, the problem's text.
  p.setPen(Qt::black);
  p.setFont(japaneseFont(10));
  double y = gamen_->innerSize().height() + 14;
  for (const std::string& para : statementParagraphs(program_.problem())) {
    const QRectF box(0, y, gamen_->innerSize().width(), 400);
    // Measured with the same flags and font as the drawing, to know the height before anything is
    // printed. As `y` counts from the graph's top, kPageGraphTop is added to compare it with the
    // page's foot at 784. The first paragraph that does not fit ends the loop, so no later,
    // shorter one is printed out of its place.
    const QRectF used = p.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, qs(para));
    // The page is 560 × 792 units; what would run past its foot is left off.
    if (kPageGraphTop + y + used.height() > 792 - 8) break;
    p.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, qs(para));
    y += used.height() + 3;
  }
  p.restore();
}

void Form1::askPrint(bool blank) {
  const QString title = blank ? QStringLiteral("白紙のグラフを印刷") : QStringLiteral("印刷");
  useQtJapanese();
  // The `ichi::` is needed: inside the class, the member askPrint() hides the free function of
  // that name.
  if (ichi::askPrint(this, title, [this, blank](QPagedPaintDevice& printer) { printGraph(printer, blank); })) return;
  showPrintError(title);
}

void Form1::showPrintError(const QString& title) {
  auto* box = new QMessageBox(QMessageBox::Warning, title, printSupportError(), QMessageBox::Ok, this);
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace ichi
