/*
 * Turns the graph panel, as it is shown, into pictures for the clipboard and for files. Pixels and
 * vectors both come from Gamen::paintShown, once onto an image and once through writeSvg, so the
 * two agree in content. Copying and saving build on these two renderings, and the save dialog
 * hands its chosen path to save().
 */
#include "app/graphexport.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <algorithm>

#include "app/fromcore.h"
#include "app/gamen.h"
#include "app/printsupport.h"
#include "app/qttranslation.h"
#include "core/captions.h"
#include "core/program.h"

namespace ichi {

GraphExport::GraphExport(QWidget& window, const Gamen& gamen, const Program& program)
    : QObject(&window), window_(window), gamen_(gamen), program_(program) {}

// A ratio of 1.5 gives 3; a ratio below 1 counts as 1, so the scale is at least 2.
qreal GraphExport::copyScale() const { return 2 * std::max<qreal>(1, window_.devicePixelRatioF()); }

QImage GraphExport::image(qreal scale) const {
  QImage image(gamen_.innerSize() * scale, QImage::Format_RGB32);
  image.fill(gamen_.background());
  QPainter p(&image);
  // The painter is scaled, not a finished image, so lines and text are drawn at the full
  // resolution.
  p.scale(scale, scale);
  gamen_.paintShown(p, false);
  p.end();
  return image;
}

QByteArray GraphExport::svg() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const PrintedHeader header = printedHeader(program_.problem(), program_.shownCaption(), false);
  const bool written = writeSvg(buffer, gamen_.innerSize(), qs(header.title), qs(header.shows),
                                [this](QPainter& p) { gamen_.paintShown(p, false); });
  // Empty bytes mean failure: copy() then leaves the SVG out, and save() returns false.
  return written ? bytes : QByteArray();
}

void GraphExport::copy() const {
  auto* data = new QMimeData;
  data->setImageData(image(copyScale()));
  const QByteArray vectors = svg();
  if (!vectors.isEmpty()) data->setData(QStringLiteral("image/svg+xml"), vectors);
  // The clipboard takes ownership of the data, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
}

bool GraphExport::save(const QString& path) const {
  if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
    QFile f(path);
    const QByteArray vectors = svg();
    // The emptiness test comes before open(), which would truncate an existing file; flush()
    // brings out write errors still held in the buffer.
    return !vectors.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(vectors) == vectors.size() && f.flush();
  }
  // Light compression: the file is written in a fraction of the time.
  return image(copyScale()).save(path, "PNG", 80);
}

void GraphExport::askSave() {
  useQtJapanese();
  auto* dialog = new QFileDialog(&window_, QStringLiteral("グラフを保存"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(QStringLiteral("saveDialog"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setNameFilters({QStringLiteral("PNG 画像 (*.png)"), QStringLiteral("SVG 画像 (*.svg)")});
  dialog->selectFile(QStringLiteral("グラフ.png"));
  connect(dialog, &QFileDialog::fileSelected, this, [this, dialog](QString path) {
    if (!path.contains(QLatin1Char('.'))) {
      path += dialog->selectedNameFilter().contains(QLatin1String("svg")) ? QLatin1String(".svg") : QLatin1String(".png");
    }
    if (save(path)) return;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("保存"),
                                QStringLiteral("グラフを保存できませんでした。\n%1").arg(path), QMessageBox::Ok, &window_);
    box->setTextFormat(Qt::PlainText);  // a file's name, never markup
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  });
  // Returns at once; the choice arrives later through fileSelected.
  dialog->open();
}

}  // namespace ichi
