#pragma once
// Printing and SVG pictures, from a module of their own that is loaded the
// first time either is used: linking Qt's print and SVG libraries into the
// program would load them at every start, for aids a teacher rarely uses.

#include <QIODevice>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

namespace ichi {

// The picture `paint` draws, `size` pixels, as an SVG document into `out`;
// false when the module cannot be loaded.
bool writeSvg(QIODevice& out, QSize size, const QString& title, const QString& description,
              const std::function<void(QPainter&)>& paint);

// The print dialog over `parent`, titled `title`; once accepted, `print` gets
// the printer (one for the whole session, so its settings stay). False when
// the module cannot be loaded.
bool askPrint(QWidget* parent, const QString& title, const std::function<void(QPagedPaintDevice&)>& print);

// Why the module could not be loaded, in Japanese; empty once it is.
QString printSupportError();

}  // namespace ichi
