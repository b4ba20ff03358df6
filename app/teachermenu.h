#pragma once
// The teacher's menu (a right-click anywhere, a long press on a touch
// screen, Shift+F10, the menu key) and every key of the window, both from
// the core's tables: the menu's items with their keys, greyed out and
// ticked as the core says, and each key pressed anywhere in the program
// named for the core's key table, which says whether it is the program's
// and what it does. This only shows and hears; what an item does is the
// window's.

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

#include "core/keys.h"

class QKeyEvent;
class QMenu;
class QPoint;
class QWidget;

namespace ichi {

class Program;

class TeacherMenu : public QObject {
 public:
  // Over `window`, as `program` stands; what an item or a key does goes to `perform`.
  TeacherMenu(QWidget& window, const Program& program, std::function<void(const keys::Action&)> perform);

  // Null until it first opens.
  QMenu* menu() const { return menu_; }
  void open(const QPoint& globalPos);
  // By the control that has the keyboard's focus, as Shift+F10 opens it.
  void openByKeyboard();

 protected:
  // Every key, before any control sees it: the focused one would take PageDown itself.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Where the keyboard is, for the key table; false: not in the program.
  bool focusOf(const QWidget& to, keys::Focus& out) const;

  QWidget& window_;
  const Program& program_;
  std::function<void(const keys::Action&)> perform_;
  QMenu* menu_ = nullptr;
};

// A Qt key as the key table names it, the page's name for it ("PageDown",
// "P", "F10", "ContextMenu", " ", "7"); empty for a key it cannot know; and
// the modifiers held.
std::string keyName(const QKeyEvent& key);
std::uint8_t modsOf(const QKeyEvent& key);

}  // namespace ichi
