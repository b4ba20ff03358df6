#pragma once
// The graph panel as a picture: copied (PNG at twice the window's pixels or
// more, and SVG), saved as PNG or SVG, both painted from the panel's
// picture as the window shows it.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

class QWidget;

namespace ichi {

class Gamen;
class Program;

class GraphExport : public QObject {
 public:
  // The panel of `window`; its dialogs and messages stand over `window`.
  GraphExport(QWidget& window, const Gamen& gamen, const Program& program);

  // The graph panel as shown, at `scale` times its size, and as SVG drawn
  // as vectors from the same picture.
  QImage image(qreal scale) const;
  QByteArray svg() const;
  // Ctrl+C: PNG at twice the window's pixels or more, and SVG.
  void copy() const;
  // PNG or SVG by the name's ending; false when it could not be written.
  bool save(const QString& path) const;
  // 保存 (Ctrl+S): a file dialog, not modal; a message when the file could not be written.
  void askSave();

 private:
  qreal copyScale() const;  // twice the window's pixels, so a slide or a sheet stays sharp

  QWidget& window_;
  const Gamen& gamen_;
  const Program& program_;
};

}  // namespace ichi
