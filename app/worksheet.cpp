// The lesson's paper on the desktop: the core's worksheet page (its texts,
// rule lines, boxes and the graph's box, in millimetres) painted where it
// says, on a printer or a PDF through Qt's print, or on an image.

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <cmath>

#include "app/fonts.h"
#include "app/form1.h"
#include "app/gamen.h"
#include "app/printsupport.h"
#include "core/worksheet.h"

namespace ichi {
namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

constexpr double kMmPerPoint = 25.4 / 72;

}  // namespace

void Form1::printWorksheet(QPagedPaintDevice& printer, bool answers) const {
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  QPainter p(&printer);
  if (!p.isActive()) return;
  // The page's millimetres are the paper's, from its corner: the painter
  // starts at the printer's margins.
  const QPageLayout layout = printer.pageLayout();
  const int dpi = printer.logicalDpiX();
  const QRect full = layout.fullRectPixels(dpi), paint = layout.paintRectPixels(dpi);
  p.translate(full.topLeft() - paint.topLeft());
  paintWorksheet(p, full.width() / sheet::Page::kWidth, answers);
}

void Form1::paintWorksheet(QPainter& p, double dotsPerMm, bool answers) const {
  const sheet::Page page = sheet::worksheet(program_.problem(), answers);
  const double k = dotsPerMm;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  for (const sheet::Item& it : page.items) {
    const QRectF box(it.x * k, it.y * k, it.w * k, it.h * k);
    switch (it.kind) {
      case sheet::Item::Kind::Text: {
        QFont f = japaneseFont(10, it.bold);
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(it.points * kMmPerPoint * k))));
        p.setFont(f);
        p.setPen(it.answer ? QColor(0xC0, 0, 0) : QColor(Qt::black));
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine, qs(it.text));
        break;
      }
      case sheet::Item::Kind::Rule:
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.25 * k));
        p.drawLine(QPointF(box.left(), box.top()), QPointF(box.right(), box.top()));
        break;
      case sheet::Item::Kind::Box: {
        p.setPen(QPen(Qt::black, 0.3 * k));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        QFont f = japaneseFont(10);
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(it.points * kMmPerPoint * k))));
        p.setFont(f);
        p.drawText(box.adjusted(1.5 * k, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, qs(it.text));
        break;
      }
      case sheet::Item::Kind::Graph:
        paintWorksheetGraph(p, box);
        break;
    }
  }
  p.restore();
}

// The worksheet's graph: the blank grid at the problem's scale, fitted into
// `box`. The one place that paints it, so that what paints the panel can change.
void Form1::paintWorksheetGraph(QPainter& p, const QRectF& box) const {
  const QSizeF inner = gamen_->innerSize();
  const double s = std::min(box.width() / inner.width(), box.height() / inner.height());
  p.save();
  p.translate(box.topLeft());
  p.scale(s, s);
  gamen_->paintBlank(p, true);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(QPointF(0, 0), inner));
  p.restore();
}

void Form1::askPrintWorksheet(bool answers) {
  const QString title = answers ? QStringLiteral("解答つきで印刷") : QStringLiteral("ワークシートを印刷");
  if (ichi::askPrint(this, title, [this, answers](QPagedPaintDevice& printer) { printWorksheet(printer, answers); }))
    return;
  showPrintError(title);
}

}  // namespace ichi
