#include <QApplication>

#include "app/application.h"
#include "app/form1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ichi::prepareApplication(app);
  ichi::Form1 window;
  window.show();
  // ichijikansu FILE.json: that problem; a bad file leaves the window's own.
  const QStringList args = QCoreApplication::arguments();
  if (args.size() > 1) window.openProblemFile(args.at(1));
  return app.exec();
}
