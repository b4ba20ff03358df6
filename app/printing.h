#pragma once
// The printed pages: the graph on white on one A4 page (its title, the
// scenario and minute it shows, the axes, the problem's text below; or the
// grid alone, for predictions), and the lesson's worksheet and its answer
// key (the core's page of placed boxes, in millimetres). Through Qt's print
// dialog, which prints to paper or to a PDF.

#include <QObject>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace ichi {

class Gamen;
class Program;

class Printing : public QObject {
 public:
  // The panel of `window`; the dialogs and messages stand over `window`.
  Printing(QWidget& window, const Gamen& gamen, const Program& program);

  // One A4 page: the title, the graph on white, which scenario and minute
  // it shows; a blank graph has the grid alone.
  void printGraph(QPagedPaintDevice& printer, bool blank) const;
  // The page itself, `pageWidth` device pixels across; the graph's top left
  // lies kPageGraphTop units down, centred, at pageWidth / 560 a pixel.
  void paintPage(QPainter& p, double pageWidth, bool blank) const;
  static constexpr double kPageGraphTop = 96;
  // 「ワークシートを印刷」 and 「解答つきで印刷」: the core's worksheet page of
  // the problem on one A4 page; with `answers`, the answer key.
  void printWorksheet(QPagedPaintDevice& printer, bool answers) const;
  // The same page at `dotsPerMm` device pixels a millimetre, from the paper's corner.
  void paintWorksheet(QPainter& p, double dotsPerMm, bool answers) const;

  // The print dialog for each (印刷, 白紙のグラフを印刷; the worksheet, its key).
  void askPrint(bool blank);
  void askPrintWorksheet(bool answers);

 private:
  void showError(const QString& title);
  void paintWorksheetGraph(QPainter& p, const QRectF& box) const;

  QWidget& window_;
  const Gamen& gamen_;
  const Program& program_;
};

}  // namespace ichi
