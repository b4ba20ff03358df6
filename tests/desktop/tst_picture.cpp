// Everything around the graph comes from the problem, read from what the
// window shows: over the table of problems the page checks too
// (tests/shared/problem_table.json: the built-in one, 3000 m in an hour,
// 2400 m in 72 minutes with fractional speeds, the largest a file may give) the axes' numbers and the edges' lines and numbers (from the SVG's
// texts and the pixels), the finer grid halfway between the problem's own
// grid lines, the colour key's names, the printed page's texts and the
// window's caption. Also: the key's entries stand apart whatever the names,
// and thin lines show at less than one device pixel a pixel.

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QPainter>
#include <QSvgGenerator>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>
#include <memory>

#include "app/form1.h"
#include "app/gamen.h"
#include "core/problemfile.h"
#include "support/drive.h"
#include "support/testmain.h"
#include "support/window.h"

using namespace ichi;

namespace {

// A text as an SVG shows it: where its frame lies on the picture (a digit's
// cell's middle, as the core sets digits), and its baseline.
struct SvgText {
  double x, y;
  QString text;
  QPointF frame;
};

std::vector<SvgText> svgTexts(const QByteArray& svg) {
  std::vector<SvgText> out;
  QXmlStreamReader xml(svg);
  std::vector<QTransform> stack{QTransform()};
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      QTransform t = stack.back();
      const QString m = xml.attributes().value(QStringLiteral("transform")).toString();
      if (m.startsWith(QLatin1String("matrix("))) {
        const QStringList v = m.mid(7, m.size() - 8).split(QLatin1Char(','));
        if (v.size() == 6)
          t = QTransform(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(),
                         v[5].toDouble()) *
              stack.back();
      }
      stack.push_back(t);
      if (xml.name() == QLatin1String("text")) {
        const QPointF at = t.map(QPointF(xml.attributes().value(QStringLiteral("x")).toDouble(),
                                         xml.attributes().value(QStringLiteral("y")).toDouble()));
        // One text drawn in several faces comes as several elements in one
        // frame: one text again.
        const QPointF frame = t.map(QPointF(0, 0));
        const QString text = xml.readElementText();
        if (!out.empty() && out.back().frame == frame && std::abs(out.back().y - at.y()) < 0.5)
          out.back().text += text;
        else
          out.push_back({frame.x(), at.y(), text, frame});
        stack.pop_back();
      }
    } else if (xml.isEndElement()) {
      stack.pop_back();
    }
  }
  return out;
}

// The numbers of a row or a column of texts: runs of digits set side by
// side, each with the middle of its digits' origins.
struct Label {
  QString text;
  double x, y;
};
std::vector<Label> labels(std::vector<SvgText> texts, double cell) {
  std::sort(texts.begin(), texts.end(), [](const SvgText& a, const SvgText& b) {
    return std::abs(a.y - b.y) > 2 ? a.y < b.y : a.x < b.x;
  });
  std::vector<Label> out;
  double lastX = -1e9, lastY = -1e9, firstX = 0;
  for (const SvgText& t : texts) {
    if (!out.empty() && std::abs(t.y - lastY) <= 2 && t.x - lastX <= cell * 1.5) {
      out.back().text += t.text;
      out.back().x = (firstX + t.x) / 2;
    } else {
      out.push_back({t.text, t.x, t.y});
      firstX = t.x;
    }
    lastX = t.x;
    lastY = t.y;
  }
  return out;
}

struct Row {
  QString name;
  QByteArray json;
  QList<QPair<QString, double>> minutes;  // the minute axis: number and the x of its line
  QList<QPair<QString, double>> metres;   // the metre labels: number and the y of its line
  QList<double> fineX, fineY;
  QStringList names;
  QString title;
};

// The table both screens check (tests/shared/problem_table.json).
QList<Row> table() {
  QFile f(QStringLiteral(ICHI_SHARED "/problem_table.json"));
  if (!f.open(QIODevice::ReadOnly)) qFatal("no %s", ICHI_SHARED "/problem_table.json");
  const QJsonArray rows = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("rows")).toArray();
  const auto numbered = [](const QJsonValue& v) {
    QList<QPair<QString, double>> out;
    for (const QJsonValue& p : v.toArray()) out.append({p.toArray().at(0).toString(), p.toArray().at(1).toDouble()});
    return out;
  };
  const auto numbers = [](const QJsonValue& v) {
    QList<double> out;
    for (const QJsonValue& x : v.toArray()) out.append(x.toDouble());
    return out;
  };
  QList<Row> out;
  for (const QJsonValue& v : rows) {
    const QJsonObject r = v.toObject();
    Row row;
    row.name = r.value(QStringLiteral("name")).toString();
    row.json = r.value(QStringLiteral("problem")).isNull()
                   ? QByteArray(writeProblem(defaultProblem()).c_str())
                   : QJsonDocument(r.value(QStringLiteral("problem")).toObject()).toJson();
    row.minutes = numbered(r.value(QStringLiteral("minutes")));
    row.metres = numbered(r.value(QStringLiteral("metres")));
    row.fineX = numbers(r.value(QStringLiteral("fineX")));
    row.fineY = numbers(r.value(QStringLiteral("fineY")));
    for (const QJsonValue& n : r.value(QStringLiteral("names")).toArray()) row.names << n.toString();
    row.title = r.value(QStringLiteral("title")).toString();
    out.append(row);
  }
  if (out.size() < 4) qFatal("%s: the table has %d rows", ICHI_SHARED "/problem_table.json", int(out.size()));
  return out;
}

const QRgb kGrid = qRgb(0, 0x80, 0), kFine = qRgb(0x9C, 0xCF, 0x9C);

// How many pixels of a column (or row) between two ends are `colour`.
int runOf(const QImage& img, int at, bool column, int from, int to, QRgb colour) {
  int n = 0;
  for (int i = from; i <= to; ++i) n += (column ? img.pixel(at, i) : img.pixel(i, at)) == colour;
  return n;
}

// Whether a line of `colour` runs along most of the graph within a pixel of `at`.
bool lineNear(const QImage& img, double at, bool column, QRgb colour) {
  for (int c = static_cast<int>(std::floor(at)) - 1; c <= static_cast<int>(std::ceil(at)) + 1; ++c)
    if (runOf(img, c, column, column ? 45 : 75, column ? 435 : 465, colour) > 300) return true;
  return false;
}

}  // namespace

class TstPicture : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;

  // The first two travellers' run to its end, their lines coloured.
  static void runColouredPair(Form1& f) {
    f.act(menu::Item::Colour);
    f.sen()->setChecked(true);
    f.Combo1()->setCurrentText(QStringLiteral("0"));
    test::Driver d(f);
    d.click(f.ab1());
  }

  bool open(const QByteArray& json) {
    const ProblemOrError r = readProblem(std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
    if (!r.problem) qWarning("%s", r.error.c_str());
    if (!r.problem) return false;
    f_->setProblem(*r.problem);
    return true;
  }

 private slots:
  void init() {
    f_ = test::shownWindow();
    QVERIFY(f_);
  }
  void cleanup() { f_.reset(); }

  void aroundTheGraph_data() {
    QTest::addColumn<int>("row");
    const QList<Row> rows = table();
    for (int i = 0; i < rows.size(); ++i) QTest::newRow(qPrintable(rows[i].name)) << i;
  }
  void aroundTheGraph() {
    QFETCH(int, row);
    const Row r = table()[row];
    Form1& f = *f_;
    QVERIFY(open(r.json));

    // The axes' numbers under and beside their lines, from the SVG's texts.
    const std::vector<SvgText> texts = svgTexts(f.graphSvg());
    std::vector<SvgText> axis, side;
    for (const SvgText& t : texts) {
      bool digits = !t.text.isEmpty();
      for (QChar c : t.text) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
      if (digits && t.y > 445 && t.y < 490) axis.push_back(t);
      if (digits && t.x < 69 && t.y < 440) side.push_back(t);
    }
    const std::vector<Label> minutes = labels(axis, 16);
    QCOMPARE(qsizetype(minutes.size()), r.minutes.size());
    for (std::size_t i = 0; i < minutes.size(); ++i) {
      QCOMPARE(minutes[i].text, r.minutes[i].first);
      QVERIFY2(std::abs(minutes[i].x - r.minutes[i].second) <= 7,
               qPrintable(QStringLiteral("%1 stands at %2, its line at %3").arg(minutes[i].text).arg(minutes[i].x).arg(r.minutes[i].second)));
    }
    std::vector<Label> metres = labels(side, 16);
    std::sort(metres.begin(), metres.end(), [](const Label& a, const Label& b) { return a.y > b.y; });
    QCOMPARE(qsizetype(metres.size()), r.metres.size());
    for (std::size_t i = 0; i < metres.size(); ++i) {
      QCOMPARE(metres[i].text, r.metres[i].first);
      // Its top 15 px above its line: the baseline lies within an em below that.
      QVERIFY2(metres[i].y > r.metres[i].second - 15 && metres[i].y < r.metres[i].second + 15,
               qPrintable(QStringLiteral("%1 at %2, its line at %3").arg(metres[i].text).arg(metres[i].y).arg(r.metres[i].second)));
    }

    // The edges' lines, and the finer grid where this problem's halves are.
    f.act(menu::Item::FineGrid);
    const QImage img = f.gamen()->renderPicture(1).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(runOf(img, 40, false, 70, 510, kGrid) > 400, "no line along the road's edge");
    QVERIFY2(runOf(img, 470, true, 10, 440, kGrid) > 400, "no line along the span's edge");
    for (double x : r.fineX) QVERIFY2(lineNear(img, x, true, kFine), qPrintable(QStringLiteral("no finer line at x %1").arg(x)));
    for (double y : r.fineY) QVERIFY2(lineNear(img, y, false, kFine), qPrintable(QStringLiteral("no finer line at y %1").arg(y)));
    int fineColumns = 0;
    for (int x = 71; x < 470; ++x) fineColumns += runOf(img, x, true, 45, 435, kFine) > 300;
    QCOMPARE(fineColumns, int(r.fineX.size()));  // and nowhere else

    // The key names the problem's travellers.
    runColouredPair(f);
    QStringList key;
    for (const SvgText& t : svgTexts(f.graphSvg()))
      if (t.y > 482 && t.y < 505) key << t.text;
    QCOMPARE(key, QStringList({r.names[0], r.names[1]}));

    // The printed page's texts and the window's caption.
    QByteArray page;
    QBuffer buffer(&page);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(1190, 1684));
    {
      QPainter p(&svg);
      f.paintPage(p, 1190, false);
    }
    QStringList header;
    for (const SvgText& t : svgTexts(page))
      if (t.y < 96 * 1190 / 560.0) header << t.text;
    QCOMPARE(header, QStringList({QStringLiteral("１次関数の利用　") + r.title,
                                  QStringLiteral("グラフ：%1・%2 自動　 %3 分").arg(r.names[0], r.names[1], r.minutes.last().first),
                                  QStringLiteral("横軸：%1が出発してからの時間（分）　縦軸：駅からの道のり（m）").arg(r.names[0])}));
    QCOMPARE(f.windowTitle(), row == 0 ? QStringLiteral("３.１次関数 (by Rivelo)") : r.title + QStringLiteral(" - ３.１次関数 (by Rivelo)"));
  }

  // Names as wide as four characters of a wide Latin face: each entry of
  // the key, its sample and its name, ends clear of the next one's sample.
  void keyEntriesStandApart() {
    Form1& f = *f_;
    QVERIFY(open(R"({"title": "", "road": 4000, "minutes": 80, "travellers": [
      {"name": "WWWW", "points": [[0, 4000], [80, 0]]},
      {"name": "MMMM", "points": [[0, 0], [80, 4000]]},
      {"name": "@@@@", "points": [[0, 2000]]}]})"));
    runColouredPair(f);
    const QImage img = f.gamen()->renderPicture(1).convertToFormat(QImage::Format_RGB32);
    // Along the key's row: where each sample (blue, vermillion) starts, and
    // the last ink of the name before it.
    const int sampleRow = 490;
    int secondSample = -1;
    for (int x = 100; x < 520 && secondSample < 0; ++x)
      if (img.pixel(x, sampleRow) == qRgb(0xD5, 0x5E, 0x00)) secondSample = x;
    QVERIFY(secondSample > 0);
    int lastInk = -1;
    for (int x = 140; x < secondSample; ++x)
      for (int y = 480; y < 502; ++y)
        if (qGray(img.pixel(x, y)) < 120) lastInk = x;
    QVERIFY(lastInk > 140);
    QVERIFY2(lastInk + 6 <= secondSample, qPrintable(QStringLiteral("the first name's ink reaches %1, the next sample starts at %2").arg(lastInk).arg(secondSample)));
  }

  // A name with full-width digits goes in the key like any other text: a
  // text split at every kind of digit, not only the digits set in cells,
  // would look for the end of its run for ever.
  void fullWidthDigitsInAName() {
    Form1& f = *f_;
    QVERIFY(open(R"({"title": "", "road": 4000, "minutes": 80, "travellers": [
      {"name": "１号", "points": [[0, 4000], [80, 0]]},
      {"name": "２号", "points": [[0, 0], [80, 4000]]},
      {"name": "バス", "points": [[0, 2000]]}]})"));
    runColouredPair(f);
    QStringList key;
    for (const SvgText& t : svgTexts(f.graphSvg()))
      if (t.y > 482 && t.y < 505) key << t.text;
    QCOMPARE(key, QStringList({QStringLiteral("１号"), QStringLiteral("２号")}));
  }

  // At less than one device pixel a pixel (a small copy, a print preview),
  // every grid line and every finer line still shows.
  void thinLinesShowAtLowRatios() {
    Form1& f = *f_;
    f.act(menu::Item::FineGrid);
    for (double scale : {0.75, 0.5}) {
      const QImage img = f.graphImage(scale).convertToFormat(QImage::Format_RGB32);
      for (int x : {95, 145, 195, 245, 295, 345, 395, 445}) {
        int found = 0;
        for (int c = int(x * scale) - 1; c <= int(x * scale) + 1; ++c)
          found += runOf(img, c, true, int(50 * scale), int(430 * scale), kFine);
        QVERIFY2(found > 300 * scale, qPrintable(QStringLiteral("ratio %1: the finer line at %2 shows %3 pixels").arg(scale).arg(x).arg(found)));
      }
      for (int x : {120, 170, 220}) {
        int found = 0;
        for (int c = int(x * scale) - 1; c <= int(x * scale) + 1; ++c)
          found += runOf(img, c, true, int(50 * scale), int(430 * scale), kGrid);
        QVERIFY2(found > 300 * scale, qPrintable(QStringLiteral("ratio %1: the grid line at %2 shows %3 pixels").arg(scale).arg(x).arg(found)));
      }
    }
  }
};

ICHI_TEST_MAIN(TstPicture)
#include "tst_picture.moc"
