// The yardstick for the start-up figures: a minimal Qt Widgets program, a
// window of the program's size with one label in Japanese, measured the same
// way as the program.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "startup_probe.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(942, 605);
  QLabel label(QStringLiteral("１次関数の利用"), &window);
  label.move(8, 8);
  ichi::bench::FirstPaint probe(window);
  window.show();
  return app.exec();
}
