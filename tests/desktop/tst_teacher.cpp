// The teacher's aids on the desktop: the menu from a right-click anywhere,
// Shift+F10 or the menu key, with the items' keys; PageUp back a minute and
// P to hold and go on, on a virtual clock; the graph copied, saved as PNG
// (checked by pixel against the window) and SVG (parsed and drawn), and
// printed to a PDF file and to a page image on white.

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>
#include <memory>

#include "app/controls.h"
#include "app/form1.h"
#include "app/gamen.h"
#include "support/drive.h"
#include "support/testmain.h"
#include "support/window.h"

using namespace ichi;

namespace {

QRgb hex(unsigned v) { return qRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }
QString hexOf(QRgb c) { return QString::number(c & 0xFFFFFF, 16).rightJustified(6, QLatin1Char('0')); }

// Panel points away from each other's marks, at the end of A's run: the
// paper, the 3000 m grid line, A's line at 46 minutes (y = 270).
const QPoint kPaper(300, 100), kGridLine(300, 140), kALineAt46(300, 270);

QRgb at(const QImage& img, QPoint panel, qreal scale) {
  return img.pixel(static_cast<int>(std::floor((panel.x() + 0.5) * scale)),
                   static_cast<int>(std::floor((panel.y() + 0.5) * scale)));
}

// What a step back must put back, as the window shows it.
struct Shown {
  QList<double> tops;
  QList<QLineF> guides;
  QStringList texts;
  QList<QPoint> places;
  QImage picture;
  bool next;
  bool operator==(const Shown&) const = default;
};

Shown shown(const Form1& f) {
  Shown s;
  for (Object o : {Object::WalkerA, Object::WalkerB, Object::Bus}) s.tops << f.markerTop(o);
  for (int g = 0; g < 7; ++g) s.guides << f.guide(static_cast<Guide>(g));
  for (int t = 0; t < 4; ++t) {
    s.texts << f.text(static_cast<TextBox>(t))->text();
    s.places << f.text(static_cast<TextBox>(t))->pos();
  }
  s.picture = f.gamen()->renderPicture(1);
  s.next = f.tugihe()->isEnabled();
  return s;
}

QStringList actionTexts(const QMenu* m) {
  QStringList out;
  for (const QAction* a : m->actions())
    if (!a->isSeparator()) out << a->text();
  return out;
}

QAction* action(const QMenu* m, const QString& startsWith) {
  for (QAction* a : m->actions())
    if (a->text().startsWith(startsWith)) return a;
  return nullptr;
}

}  // namespace

class TstTeacher : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;
  QTemporaryDir dir_;

  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(f_->windowHandle(), k, m); }

  // A's whole run with the graph line, at once.
  void runA() {
    f_->sen()->setChecked(true);
    f_->Combo1()->setCurrentText(QStringLiteral("0"));
    test::Driver d(*f_);
    d.click(f_->a1());
    QCOMPARE(f_->Text1()->text(), test::num(80));
  }

 private slots:
  void init() {
    f_ = test::shownWindow();
    QVERIFY(f_);
  }
  void cleanup() {
    if (f_ && f_->teacherMenu()) f_->teacherMenu()->hide();
    f_.reset();
  }

  // The window's face is as it always was until the menu is asked for.
  void nothingAddedToTheFace() {
    QVERIFY(!f_->teacherMenu());
    QVERIFY(!f_->pausedLabel()->isVisible());
  }

  void menuOpens_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("right-click on the window") << "window";
    QTest::newRow("right-click on a value box") << "box";
    QTest::newRow("right-click on the speed box") << "speed";
    QTest::newRow("right-click on a button") << "button";
    QTest::newRow("Shift+F10") << "shift-f10";
    QTest::newRow("the menu key") << "menu";
  }
  void menuOpens() {
    QFETCH(QString, how);
    Form1& f = *f_;
    auto rightClick = [](QWidget* w) {
      QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(3, 3), w->mapToGlobal(QPoint(3, 3)));
      QApplication::sendEvent(w, &e);
    };
    if (how == QLatin1String("window")) rightClick(&f);
    else if (how == QLatin1String("box")) rightClick(f.Text3());
    else if (how == QLatin1String("speed")) rightClick(f.Combo1()->lineEdit());
    else if (how == QLatin1String("button")) rightClick(f.a2());
    else if (how == QLatin1String("shift-f10")) key(Qt::Key_F10, Qt::ShiftModifier);
    else key(Qt::Key_Menu);
    QVERIFY(f.teacherMenu());
    QTRY_VERIFY(f.teacherMenu()->isVisible());
    const QStringList items = actionTexts(f.teacherMenu());
    // Every item but the page's own (a page hands itself out; the desktop has files).
    QCOMPARE(items.size(), qsizetype(16));
    for (const char* want : {"コピー\tCtrl+C", "保存\tCtrl+S", "印刷\tCtrl+P", "白紙のグラフを印刷", "ワークシートを印刷",
                             "解答つきで印刷", "1 分戻る\tPageUp", "一時停止／再開\tP", "線に色をつける", "答えを表示",
                             "細かい目盛り", "問題を開く…\tCtrl+O", "問題を作る…", "問題集から選ぶ…", "元の問題に戻す",
                             "ヘルプ\tF1"})
      QVERIFY2(items.contains(QString::fromUtf8(want)), want);
    for (const char* pageOnly : {"この問題で配る", "リンクをコピー"})
      QVERIFY2(!items.contains(QString::fromUtf8(pageOnly)), pageOnly);
  }

  // A long press on a touch screen, here on the graph panel.
  void longPressOpensTheMenu() {
    Form1& f = *f_;
    // The test owns the device it makes.
    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    const QPoint at = f.gamen()->geometry().center();
    QTest::touchEvent(f.windowHandle(), screen.get()).press(0, at);
    QTRY_VERIFY(f.teacherMenu() && f.teacherMenu()->isVisible());
    QTest::touchEvent(f.windowHandle(), screen.get()).release(0, at);
  }

  // The switches act on the panel and show their state when the menu opens
  // again; back and pause are offered only where they can act.
  void menuSwitchesAndStates() {
    runA();
    Form1& f = *f_;
    f.openTeacherMenu(f.mapToGlobal(QPoint(400, 300)));
    QMenu* m = f.teacherMenu();
    QVERIFY(!action(m, QStringLiteral("1 分戻る"))->isEnabled());
    QVERIFY(!action(m, QStringLiteral("一時停止"))->isEnabled());
    QVERIFY(!action(m, QStringLiteral("線に色"))->isChecked());
    action(m, QStringLiteral("線に色"))->trigger();
    QVERIFY(f.program().panel().view().colour);
    QCOMPARE(hexOf(at(f.graphImage(1), kALineAt46, 1)), QStringLiteral("0072b2"));
    m->hide();
    f.openTeacherMenu(f.mapToGlobal(QPoint(400, 300)));
    QVERIFY(action(m, QStringLiteral("線に色"))->isChecked());
    action(m, QStringLiteral("細かい目盛り"))->trigger();
    action(m, QStringLiteral("答えを表示"))->trigger();
    QCOMPARE(f.program().panel().view(), (PanelView{true, true, true}));
    // The finer grid's 2500 m line, away from the 10-minute lines.
    QCOMPARE(hexOf(at(f.graphImage(1), QPoint(100, 190), 1)), hexOf(hex(kFineGridColour)));
  }

  // PageUp in a manual run waiting on 次: the minute before as it was shown;
  // PageDown then goes on exactly as before.
  void pageUpStepsBack() {
    Form1& f = *f_;
    test::tickAll(f);
    f.Combo1()->setCurrentText(QStringLiteral("0"));
    test::Driver d(f);
    d.click(f.abus2());  // waits on 次 at minute 1
    QList<Shown> seen;
    for (int m = 1; m <= 6; ++m) {
      QCOMPARE(f.program().minute(), m);
      seen << shown(f);
      key(Qt::Key_PageDown);
      d.run();
    }
    const Shown seven = shown(f);
    for (int m = 6; m >= 1; --m) {
      key(Qt::Key_PageUp);
      QCOMPARE(f.program().minute(), m);
      QVERIFY2(shown(f) == seen[m - 1], qPrintable(QStringLiteral("minute %1").arg(m)));
    }
    key(Qt::Key_PageUp);  // at its first minute: nothing
    QVERIFY(shown(f) == seen[0]);
    for (int m = 2; m <= 7; ++m) {
      key(Qt::Key_PageDown);
      d.run();
      QCOMPARE(f.program().minute(), m);
      QVERIFY(shown(f) == (m == 7 ? seven : seen[m - 1]));
    }
  }

  // P holds an automatic run in its pause: no timer, 「一時停止中」 beside
  // the clock; P again goes on with what was left; Esc ends it held or not.
  void pauseHoldsAndGoesOn() {
    Form1& f = *f_;
    f.Combo1()->setCurrentText(QStringLiteral("100"));
    test::Driver d(f);
    QVERIFY(d.click(f.a1(), d.pausedAt(10)));
    d.advanceClock(30);
    key(Qt::Key_P);
    QVERIFY(f.program().paused());
    QVERIFY(f.pausedLabel()->isVisible());
    QCOMPARE(f.pausedLabel()->text(), QStringLiteral("一時停止中"));
    QVERIFY(f.pausedLabel()->geometry().left() >= f.Text1()->geometry().right());
    QVERIFY(!f.deadline().isActive());
    d.advanceClock(60000);
    f.wake();
    QCOMPARE(f.Text1()->text(), test::num(10));
    key(Qt::Key_P);
    QVERIFY(!f.pausedLabel()->isVisible());
    QVERIFY(f.deadline().isActive());
    QCOMPARE(f.program().wait(), (Wait{Wait::Kind::Tick, d.now() + 70}));
    QVERIFY(d.run(d.pausedAt(20)));
    key(Qt::Key_P);
    QVERIFY(f.pausedLabel()->isVisible());
    key(Qt::Key_Escape);
    QVERIFY(!f.pausedLabel()->isVisible());
    QCOMPARE(f.program().depth(), std::size_t{0});
  }

  // The copy as PNG at twice the window's pixels, the same picture as the
  // window's panel pixel for pixel at its own size; and as SVG.
  void copyAsPngAndSvg() {
    runA();
    Form1& f = *f_;
    QGuiApplication::clipboard()->clear();
    key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasImage());
    const QImage copied = qvariant_cast<QImage>(data->imageData());
    QCOMPARE(copied.size(), f.gamen()->innerSize() * 2);
    QCOMPARE(hexOf(at(copied, kPaper, 2)), QStringLiteral("ffffc0"));
    QCOMPARE(hexOf(at(copied, kGridLine, 2)), QStringLiteral("008000"));
    QCOMPARE(hexOf(at(copied, kALineAt46, 2)), QStringLiteral("000000"));
    QVERIFY(data->formats().contains(QStringLiteral("image/svg+xml")));
    QVERIFY(QSvgRenderer(data->data(QStringLiteral("image/svg+xml"))).isValid());

    // At the window's own size, what the window shows.
    QImage window(f.gamen()->innerSize(), QImage::Format_ARGB32_Premultiplied);
    f.gamen()->inner()->render(&window);
    QCOMPARE(f.graphImage(1).convertToFormat(window.format()), window);

    // Text selected in a box is copied as text.
    f.Combo1()->lineEdit()->setFocus();
    f.Combo1()->lineEdit()->selectAll();
    key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0"));
  }

  // Saved as PNG and as SVG: the SVG is vectors (no embedded picture) and
  // draws the same graph.
  void saveAsPngAndSvg() {
    runA();
    Form1& f = *f_;
    const QString png = dir_.filePath(QStringLiteral("graph.png")), svg = dir_.filePath(QStringLiteral("graph.svg"));
    QVERIFY(f.saveGraph(png));
    QVERIFY(f.saveGraph(svg));
    const QImage saved(png);
    QCOMPARE(saved.size(), f.gamen()->innerSize() * 2);
    QCOMPARE(hexOf(at(saved, kALineAt46, 2)), QStringLiteral("000000"));

    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int shapes = 0, images = 0;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      const auto n = xml.name();
      if (n == QLatin1String("path") || n == QLatin1String("polyline") || n == QLatin1String("line")) ++shapes;
      if (n == QLatin1String("image")) ++images;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(images, 0);
    QVERIFY(shapes >= 16);  // the grid's lines at least
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QImage drawn(f.gamen()->innerSize() * 2, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    renderer.render(&p);
    p.end();
    QCOMPARE(hexOf(at(drawn, kPaper, 2)), QStringLiteral("ffffc0"));
    QCOMPARE(hexOf(at(drawn, kGridLine, 2)), QStringLiteral("008000"));
    QCOMPARE(hexOf(at(drawn, kALineAt46, 2)), QStringLiteral("000000"));

    QVERIFY(!f.saveGraph(dir_.filePath(QStringLiteral("no/such/dir/graph.png"))));
  }

  // The printed page: the graph on white, the lines as on the screen; the
  // blank graph has the grid and no line. Printed to PDF: one A4 page.
  void printOnWhite() {
    runA();
    Form1& f = *f_;
    const int width = 1190;  // A4 at 144 dpi
    auto page = [&](bool blank) {
      QImage img(width, 1684, QImage::Format_RGB32);
      img.fill(Qt::white);
      QPainter p(&img);
      f.paintPage(p, width, blank);
      return img;
    };
    const double unit = width / 560.0;
    const double left = (560 - f.gamen()->innerSize().width()) / 2.0;
    auto onPage = [&](const QImage& img, QPoint panel) {
      return img.pixel(static_cast<int>((left + panel.x() + 0.5) * unit),
                       static_cast<int>((Form1::kPageGraphTop + panel.y() + 0.5) * unit));
    };
    const QImage graph = page(false), blank = page(true);
    QCOMPARE(hexOf(onPage(graph, kPaper)), QStringLiteral("ffffff"));
    QCOMPARE(hexOf(onPage(graph, kGridLine)), QStringLiteral("008000"));
    QCOMPARE(hexOf(onPage(graph, kALineAt46)), QStringLiteral("000000"));
    QCOMPARE(hexOf(onPage(blank, kGridLine)), QStringLiteral("008000"));
    QCOMPARE(hexOf(onPage(blank, kALineAt46)), QStringLiteral("ffffff"));
    // The title's ink above the graph.
    int ink = 0;
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < static_cast<int>(36 * unit); ++y) ink += qGray(graph.pixel(x, y)) < 128;
    QVERIFY(ink > 500);

    const QString pdf = dir_.filePath(QStringLiteral("graph.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    f.printGraph(printer, false);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), qsizetype(1));
    QVERIFY2(bytes.contains("/MediaBox [0 0 595"), bytes.mid(bytes.indexOf("/MediaBox"), 40).constData());
    QVERIFY(bytes.contains("/FontFile2"));  // the Japanese face embedded
  }

  // Ctrl+S and Ctrl+P open their dialogs without holding up the window
  // (no event loop of their own); accepted, they write the file.
  void keysOpenTheDialogs() {
    runA();
    Form1& f = *f_;
    key(Qt::Key_S, Qt::ControlModifier);
    auto* save = f.findChild<QFileDialog*>(QStringLiteral("saveDialog"));
    QVERIFY(save);
    QTRY_VERIFY(save->isVisible());
    const QString svg = dir_.filePath(QStringLiteral("by-dialog.svg"));
    // Typed into the dialog's name box, as a user would.
    save->setDirectory(dir_.path());
    auto* name = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(QStringLiteral("by-dialog.svg"));
    QMetaObject::invokeMethod(save, "accept");
    QVERIFY(QSvgRenderer(svg).isValid());

    // The printer the window keeps, set to a PDF file the first time; the
    // dialog takes it up when it opens again.
    key(Qt::Key_P, Qt::ControlModifier);
    QPointer<QPrintDialog> print = f.findChild<QPrintDialog*>(QStringLiteral("printDialog"));
    QVERIFY(print);
    QTRY_VERIFY(print->isVisible());
    const QString pdf = dir_.filePath(QStringLiteral("by-dialog.pdf"));
    print->printer()->setOutputFormat(QPrinter::PdfFormat);
    print->printer()->setOutputFileName(pdf);
    QMetaObject::invokeMethod(print, "reject");
    QTRY_VERIFY(!print);
    QVERIFY(!QFile::exists(pdf));
    key(Qt::Key_P, Qt::ControlModifier);
    print = f.findChild<QPrintDialog*>(QStringLiteral("printDialog"));
    QVERIFY(print);
    QMetaObject::invokeMethod(print, "accept");
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("%PDF-"));
    QVERIFY(!f.program().paused());  // Ctrl+P is not P
  }
};

ICHI_TEST_MAIN(TstTeacher)
#include "tst_teacher.moc"
