#pragma once
// The entry points of the print and SVG module (printmodule.cpp), as the
// program resolves them by name.

#include <QIODevice>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

extern "C" {
using PrintModuleSvg = bool (*)(QIODevice* out, QSize size, const QString* title, const QString* description,
                                const std::function<void(QPainter&)>* paint);
using PrintModuleAsk = bool (*)(QWidget* parent, const QString* title,
                                const std::function<void(QPagedPaintDevice&)>* print);
}
