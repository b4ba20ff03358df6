// Loaded by the program on the first print or SVG picture (printsupport.cpp):
// the only code that needs Qt's print and SVG libraries.

#include <QPrintDialog>
#include <QPrinter>
#include <QSvgGenerator>
#include <QWidget>

#include "app/printmodule.h"

extern "C" Q_DECL_EXPORT bool ichi_print_write_svg(QIODevice* out, QSize size, const QString* title,
                                                   const QString* description,
                                                   const std::function<void(QPainter&)>* paint) {
  QSvgGenerator svg;
  svg.setOutputDevice(out);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(*title);
  svg.setDescription(*description);
  QPainter p(&svg);
  if (!p.isActive()) return false;
  (*paint)(p);
  return p.end();
}

extern "C" Q_DECL_EXPORT bool ichi_print_ask(QWidget* parent, const QString* title,
                                             const std::function<void(QPagedPaintDevice&)>* print) {
  // One printer for the session: the dialog opens with the last choices.
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  auto* dialog = new QPrintDialog(printer, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(QStringLiteral("printDialog"));
  dialog->setWindowTitle(*title);
  const std::function<void(QPagedPaintDevice&)> job = *print;
  QObject::connect(dialog, &QDialog::accepted, parent, [job] { job(*printer); });
  dialog->open();
  return true;
}
