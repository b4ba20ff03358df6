/*
 * Builds and shows the teacher's menu, and catches key presses throughout the application before
 * the widgets get them. Both ways end in perform_: a picked item calls it from its triggered
 * signal, while a key press goes through eventFilter(), which finds where the keyboard is with
 * focusOf(), names the key with keyName() and modsOf(), and performs what keys::answer() returns.
 * The two share menu_, which stays null until open() first builds it, so the key path tests it
 * before use.
 */
#include "app/teachermenu.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "app/fonts.h"
#include "app/fromcore.h"
#include "app/help.h"
#include "core/program.h"

namespace ichi {
namespace {

QString menuText(const menu::Row& r) {
  const std::string key = keys::shown(r.id);
  return key.empty() ? qs(r.name) : qs(r.name) + QLatin1Char('\t') + qs(key);
}

// Whether `w` is the window or lies in it, or in one of its own windows.
bool within(const QWidget* w, const QWidget& window) {
  // parentWidget() also leads from a dialog to the window it belongs to, so a separate window with
  // `window` among its parents counts as inside.
  for (; w; w = w->parentWidget())
    if (w == &window) return true;
  return false;
}

}  // namespace

std::string keyName(const QKeyEvent& e) {
  // The names the page's keys have (KeyboardEvent.key), for the Qt keys
  // that the table or a box's editing knows.
  static const std::pair<int, const char*> named[] = {
      {Qt::Key_PageDown, "PageDown"},   {Qt::Key_PageUp, "PageUp"},     {Qt::Key_Escape, "Escape"},
      {Qt::Key_Menu, "ContextMenu"},    {Qt::Key_Backspace, "Backspace"}, {Qt::Key_Delete, "Delete"},
      {Qt::Key_Left, "ArrowLeft"},      {Qt::Key_Right, "ArrowRight"},  {Qt::Key_Up, "ArrowUp"},
      {Qt::Key_Down, "ArrowDown"},      {Qt::Key_Home, "Home"},         {Qt::Key_End, "End"},
      {Qt::Key_Return, "Enter"},        {Qt::Key_Enter, "Enter"},       {Qt::Key_Tab, "Tab"},
      {Qt::Key_Backtab, "Tab"},         {Qt::Key_Space, " "},
  };
  const int k = e.key();
  // Letters go by key code, not by text: with Ctrl held, C types a control character, and without
  // Shift a small letter. Either way the name is "C".
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return std::string(1, static_cast<char>('A' + (k - Qt::Key_A)));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F35) return "F" + std::to_string(k - Qt::Key_F1 + 1);
  // Qt reports Shift+Tab as a key of its own, Backtab; it is named "Tab" too, and modsOf() tells
  // of the Shift.
  for (const auto& [key, name] : named)
    if (k == key) return name;
  // Any other key that types: its character.
  const QString t = e.text();
  return t.size() == 1 && t.at(0).isPrint() ? t.toStdString() : std::string();
}

// Other modifiers, such as the keypad flag, are dropped, so a 7 on the keypad asks the table the
// same as any other 7.
std::uint8_t modsOf(const QKeyEvent& e) {
  const Qt::KeyboardModifiers m = e.modifiers();
  return static_cast<std::uint8_t>((m & Qt::ControlModifier ? keys::kCtrl : 0) | (m & Qt::ShiftModifier ? keys::kShift : 0) |
                                   (m & Qt::AltModifier ? keys::kAlt : 0));
}

TeacherMenu::TeacherMenu(QWidget& window, const Program& program, std::function<void(const keys::Action&)> perform)
    : QObject(&window), window_(window), program_(program), perform_(std::move(perform)) {
  QApplication::instance()->installEventFilter(this);
}

void TeacherMenu::open(const QPoint& globalPos) {
  if (!menu_) {
    menu_ = new QMenu(&window_);
    menu_->setObjectName(QStringLiteral("teacherMenu"));
    menu_->setFont(japaneseFont(12));
    for (const menu::Row& r : menu::items()) {
      if (r.pageOnly) {  // a page hands itself out; the desktop has its files
        if (r.separatorAfter) menu_->addSeparator();
        continue;
      }
      QAction* a = menu_->addAction(menuText(r));
      a->setData(static_cast<int>(r.id));
      a->setCheckable(r.toggles);
      const menu::Item id = r.id;
      connect(a, &QAction::triggered, this, [this, id] { perform_({keys::Does::Item, id}); });
      if (r.separatorAfter) menu_->addSeparator();
    }
  }
  for (QAction* a : menu_->actions()) {
    if (a->isSeparator()) continue;
    const auto id = static_cast<menu::Item>(a->data().toInt());
    // Refreshed at each opening. setChecked() does not emit triggered(), so setting a tick
    // performs nothing.
    a->setEnabled(menu::enabled(id, program_));
    if (a->isCheckable()) a->setChecked(menu::checked(id, program_));
  }
  // Not exec(): the window's own event loop serves the menu too.
  menu_->popup(globalPos);
}

void TeacherMenu::openByKeyboard() {
  const QWidget* at = QApplication::focusWidget();
  if (!at || at->window() != &window_) at = &window_;
  open(at->mapToGlobal(at->rect().center()));
}

bool TeacherMenu::focusOf(const QWidget& to, keys::Focus& out) const {
  const QWidget* top = to.window();
  // Tested before within(): the menu is a window of its own with window_ as parent, and would
  // otherwise count as a dialog.
  if (menu_ && top == menu_) return out = keys::Focus::Menu, true;
  if (top == &window_) {
    const QWidget* focus = QApplication::focusWidget();
    const auto* edit = qobject_cast<const QLineEdit*>(focus);
    if (const auto* combo = qobject_cast<const QComboBox*>(focus)) edit = combo->lineEdit();
    out = !edit ? keys::Focus::Window : edit->hasSelectedText() ? keys::Focus::Selection : keys::Focus::TextBox;
    return true;
  }
  if (!within(top, window_)) return false;
  out = qobject_cast<const HelpWindow*>(top) ? keys::Focus::Help : keys::Focus::Dialog;
  return true;
}

bool TeacherMenu::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* widget = qobject_cast<QWidget*>(watched);
  keys::Focus focus;
  // `focus` has no value until focusOf() returns true. Objects that are not widgets are let
  // through.
  if (!widget || !focusOf(*widget, focus)) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const std::string name = keyName(*key);
  if (name.empty()) return false;
  const keys::Answer a = keys::answer({name, modsOf(*key), key->isAutoRepeat()}, focus, program_, keys::Screen::Desktop);
  if (!a.taken) return false;
  // Hidden first, so that the popup has given up the keyboard before the action starts.
  if (a.closeMenu && menu_) menu_->hide();
  if (a.act) perform_(*a.act);
  // A taken key goes no further, even when there is no action for it.
  return true;
}

}  // namespace ichi
