#pragma once
// Where a problem comes from on the desktop: a file (the command line, a
// drop on the window, 問題を開く…), the shelf of ready problems, the editor,
// or the window's own problem again. A file that is not a good problem
// changes nothing: a message box and stderr say why, with the file's name.

#include <QObject>
#include <QString>
#include <string_view>

#include "core/menu.h"
#include "core/problemfile.h"

class QFileDialog;
class QMimeData;

namespace ichi {

class Form1;
class ProblemEditor;
class ShelfWindow;

class ProblemFiles : public QObject {
 public:
  // A good problem goes to `window`'s setProblem; the dialogs, windows and
  // messages stand over it.
  explicit ProblemFiles(Form1& window);

  // Whether it opened.
  bool openFile(const QString& path);
  // The same for a problem file's text the program carries (the shelf's),
  // `name` standing for the file's path.
  bool openText(std::string_view text, const QString& name);
  // Why the last problem file did not open; empty once one has opened.
  const QString& error() const { return error_; }

  // 問題を開く… (Ctrl+O): a file dialog for .json, not modal; the chosen
  // file opens as the command line's does. The dialog, for tests.
  QFileDialog* askFile();
  // 「問題を作る」 and 「問題集から選ぶ…」, beside the window; made at the
  // first call, then raised.
  ProblemEditor* openEditor();
  ProblemEditor* editor() const { return editor_; }
  ShelfWindow* openShelf();
  ShelfWindow* shelf() const { return shelf_; }

  // The menu's problem items (問題を開く…, 問題を作る…, 問題集から選ぶ…,
  // 元の問題に戻す); false for any other item, which is left to the caller.
  bool act(menu::Item item);

  // A drag over the window, and its drop: the first of its files, if local.
  static bool accepts(const QMimeData& data);
  void drop(const QMimeData& data);

 private:
  // A problem as read from a file: shown, or its message, the problem
  // staying as it was.
  bool openRead(const ProblemOrError& r, const QString& path);

  Form1& window_;
  ProblemEditor* editor_ = nullptr;
  ShelfWindow* shelf_ = nullptr;
  QString error_;
};

}  // namespace ichi
