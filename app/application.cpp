#include "app/application.h"

#include <QApplication>
#include <QStyleFactory>
#include <fontconfig/fontconfig.h>
#include <thread>

#include "app/fonts.h"
#include "app/form1.h"

namespace ichi {

void prepareApplication(QApplication& app) {
  // One look on every desktop: the layout is fixed in pixels and its colours
  // are the program's own, so the desktop theme must not restyle controls.
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  app.setFont(japaneseFont(9));
  app.setApplicationName(QStringLiteral("ichijikansu"));
  // No display name: the window system would append it to the caption,
  // which must read exactly "３.１次関数 (by Rivelo)".
  // Ties the window to the installed desktop entry (its icon in the dock);
  // the window sets its own icon too, for window systems that take it from
  // the window.
  app.setDesktopFileName(QStringLiteral("ichijikansu"));
}

int runProgram(int argc, char** argv, const std::function<void(QWidget&)>& beforeShow) {
  // Fontconfig reads its configuration and font caches once, a good part of
  // the start-up; it does so on a thread while the application connects to
  // the window system, and before any font is asked for.
  std::thread fontconfig([] { FcInit(); });
  QApplication app(argc, argv);
  fontconfig.join();
  prepareApplication(app);
  Form1 window;
  if (beforeShow) beforeShow(window);
  window.show();
  // ichijikansu FILE.json: that problem; a bad file leaves the window's own.
  const QStringList args = QCoreApplication::arguments();
  if (args.size() > 1) window.openProblemFile(args.at(1));
  return app.exec();
}

}  // namespace ichi
