/*
 * Paints single A4 pages with QPainter and offers them through the print dialog. The two ask
 * methods pass a closure to ichi::askPrint; once the dialog is accepted the closure receives the
 * printer, and the print method sets up the page, opens a painter and calls its paint method. The
 * paint methods take only a painter and a scale, so they do not depend on a printer. Problem and
 * caption are read from the program while painting, not when the dialog opens.
 */
#include "app/printing.h"

#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <cmath>

#include "app/fonts.h"
#include "app/fromcore.h"
#include "app/gamen.h"
#include "app/printsupport.h"
#include "app/qttranslation.h"
#include "core/captions.h"
#include "core/program.h"
#include "core/statement.h"
#include "core/worksheet.h"

namespace ichi {
namespace {

// An inch is 25.4 mm and holds 72 points, so 10 points are about 3.53 mm.
constexpr double kMmPerPoint = 25.4 / 72;

}  // namespace

// The window is also the QObject parent, so it deletes this object. The graph and the program are
// held by reference and must outlive a dialog that is still open.
Printing::Printing(QWidget& window, const Gamen& gamen, const Program& program)
    : QObject(&window), window_(window), gamen_(gamen), program_(program) {}

// ---- The graph on a page ------------------------------------------------------------

void Printing::printGraph(QPagedPaintDevice& printer, bool blank) const {
  // Size and orientation have to be set before the painter begins, as the page being painted no
  // longer changes. They replace the paper chosen in the dialog.
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  QPainter p(&printer);
  if (!p.isActive()) return;
  // A printer's logical resolution is the one it prints at.
  paintPage(p, printer.pageLayout().paintRectPixels(printer.logicalDpiX()).width(), blank);
}

void Printing::paintPage(QPainter& p, double pageWidth, bool blank) const {
  // The page as 560 units across: the graph's 521 with a margin.
  const double unit = pageWidth / 560.0;
  // Until the restore, coordinates are in page units: with a pageWidth of 1120, one unit is 2
  // device pixels.
  p.save();
  p.scale(unit, unit);
  const PrintedHeader header = printedHeader(program_.problem(), program_.shownCaption(), blank);
  p.setPen(Qt::black);
  p.setFont(japaneseFont(20, true));
  p.drawText(QRectF(0, 0, 560, 36), Qt::AlignHCenter | Qt::AlignVCenter, qs(header.title));
  p.setFont(japaneseFont(12));
  p.drawText(QRectF(0, 40, 560, 24), Qt::AlignHCenter | Qt::AlignVCenter, qs(header.shows));
  p.drawText(QRectF(0, 66, 560, 22), Qt::AlignHCenter | Qt::AlignVCenter, qs(header.axes));
  // The origin moves to the graph's top left corner, so y below counts from there and not from the
  // page's top. A graph 521 wide is shifted by 19.5.
  p.translate((560 - gamen_.innerSize().width()) / 2.0, kPageGraphTop);
  if (blank)
    gamen_.paintBlank(p, true);
  else
    gamen_.paintShown(p, true);
  p.setPen(QPen(Qt::black, 1));
  // Without this, a brush left behind by the graph's painting would fill the frame and cover the
  // graph.
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(QPointF(0, 0), QSizeF(gamen_.innerSize())));
  // Below the graph, the problem's text.
  p.setPen(Qt::black);
  p.setFont(japaneseFont(10));
  double y = gamen_.innerSize().height() + 14;
  for (const std::string& para : statementParagraphs(program_.problem())) {
    const QRectF box(0, y, gamen_.innerSize().width(), 400);
    // Measured with the font and flags of the drawing below, so the height is the one drawn. The
    // foot test adds kPageGraphTop because y starts at the graph: a paragraph at y 600 and 90 high
    // ends at 96 + 600 + 90 = 786, past 784, and the loop stops there, so no later paragraph is
    // printed after a gap.
    const QRectF used = p.boundingRect(box, Qt::AlignLeft | Qt::TextWordWrap, qs(para));
    // The page is 560 × 792 units; what would run past its foot is left off.
    if (kPageGraphTop + y + used.height() > 792 - 8) break;
    p.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, qs(para));
    y += used.height() + 3;
  }
  p.restore();
}

void Printing::askPrint(bool blank) {
  const QString title = blank ? QStringLiteral("白紙のグラフを印刷") : QStringLiteral("印刷");
  useQtJapanese();
  // True means that the dialog opened, not that a page was printed. The closure runs later, so it
  // copies `blank`.
  if (ichi::askPrint(&window_, title, [this, blank](QPagedPaintDevice& printer) { printGraph(printer, blank); })) return;
  showError(title);
}

void Printing::showError(const QString& title) {
  auto* box = new QMessageBox(QMessageBox::Warning, title, printSupportError(), QMessageBox::Ok, &window_);
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Returns at once, without an event loop of its own; the box deletes itself when closed.
  box->open();
}

// ---- The worksheet -------------------------------------------------------------------

void Printing::printWorksheet(QPagedPaintDevice& printer, bool answers) const {
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  QPainter p(&printer);
  if (!p.isActive()) return;
  // The page's millimetres are the paper's, from its corner: the painter
  // starts at the printer's margins.
  const QPageLayout layout = printer.pageLayout();
  const int dpi = printer.logicalDpiX();
  const QRect full = layout.fullRectPixels(dpi), paint = layout.paintRectPixels(dpi);
  // The offset is zero or negative: with a printable area starting 100 pixels in from the left, x
  // moves by -100 and 0 mm falls on the paper's edge.
  p.translate(full.topLeft() - paint.topLeft());
  paintWorksheet(p, full.width() / sheet::Page::kWidth, answers);
}

void Printing::paintWorksheet(QPainter& p, double dotsPerMm, bool answers) const {
  const sheet::Page page = sheet::worksheet(program_.problem(), answers);
  const double k = dotsPerMm;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Items are painted in list order, and painter state carries over from one to the next, so each
  // kind sets the pen, font and brush it relies on.
  for (const sheet::Item& it : page.items) {
    const QRectF box(it.x * k, it.y * k, it.w * k, it.h * k);
    switch (it.kind) {
      case sheet::Item::Kind::Text: {
        QFont f = japaneseFont(10, it.bold);
        // A pixel size ties the text to the page's millimetres and not to the device's own
        // resolution: 10 points at 8 dots a millimetre give 28 pixels. The minimum of 1 is there
        // because Qt refuses a pixel size of zero.
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(it.points * kMmPerPoint * k))));
        p.setFont(f);
        p.setPen(it.answer ? QColor(0xC0, 0, 0) : QColor(Qt::black));
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine, qs(it.text));
        break;
      }
      case sheet::Item::Kind::Rule:
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0.25 * k));
        // A rule uses only the top edge of its box; the height has no effect.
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
void Printing::paintWorksheetGraph(QPainter& p, const QRectF& box) const {
  const QSizeF inner = gamen_.innerSize();
  // The smaller ratio keeps the proportions and the whole graph inside: a 1000 × 800 box and a 500
  // × 500 graph give 2 and 1.6, so 1.6 is used and 200 stay free on the right.
  const double s = std::min(box.width() / inner.width(), box.height() / inner.height());
  p.save();
  p.translate(box.topLeft());
  p.scale(s, s);
  gamen_.paintBlank(p, true);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(QPointF(0, 0), inner));
  p.restore();
}

void Printing::askPrintWorksheet(bool answers) {
  const QString title = answers ? QStringLiteral("解答つきで印刷") : QStringLiteral("ワークシートを印刷");
  useQtJapanese();
  if (ichi::askPrint(&window_, title, [this, answers](QPagedPaintDevice& printer) { printWorksheet(printer, answers); }))
    return;
  showError(title);
}

}  // namespace ichi
