// The teacher's aids on the desktop: the menu from a right-click anywhere,
// Shift+F10 or the menu key, with the items' keys; PageUp back a minute and
// P to hold and go on, on a virtual clock; the graph copied, saved as PNG
// (checked by pixel against the window) and SVG (parsed and drawn), and
// printed to a PDF file and to a page image on white; the answers as the
// SVG shows them, on the window's own problem and teachers' problems.

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPrintDialog>
#include <QRegularExpression>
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
#include "core/problemfile.h"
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

QJsonObject sharedJson(const QString& name) {
  QFile f(QStringLiteral(ICHI_SHARED "/") + name);
  if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(f.fileName()));
  return QJsonDocument::fromJson(f.readAll()).object();
}

// The answers as the graph's SVG shows them: each label's text, its runs
// put together in the order they are painted (the blanks between them are
// space, not text); the runs that reach out of the panel, measured in the
// face they are set in; and the crossing marks (9 px, black) as segments in
// panel px, a dot as a segment of no length.
struct SvgAnswers {
  QStringList labels;
  QStringList outside;
  QList<QLineF> marks;
};

SvgAnswers answersIn(const QByteArray& svg) {
  struct Group {
    QString stroke, fill, family;
    double strokeWidth = 0, size = 0;
    QTransform at;
  };
  SvgAnswers out;
  QList<Group> groups{Group{}};
  QSizeF panel;
  qsizetype label = -1;  // the label whose runs come now
  QXmlStreamReader xml(svg);
  const auto number = [](const QXmlStreamAttributes& a, QLatin1String name) { return a.value(name).toDouble(); };
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g")) {
      groups.removeLast();
      continue;
    }
    if (token != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes a = xml.attributes();
    const QStringView name = xml.name();
    if (name == QLatin1String("svg")) {
      const QStringList box = a.value(QLatin1String("viewBox")).toString().split(QLatin1Char(' '));
      if (box.size() == 4) panel = QSizeF(box[2].toDouble(), box[3].toDouble());
      continue;
    }
    if (name == QLatin1String("g")) {
      Group g = groups.last();
      if (a.hasAttribute(QLatin1String("stroke"))) g.stroke = a.value(QLatin1String("stroke")).toString().toLower();
      if (a.hasAttribute(QLatin1String("fill"))) g.fill = a.value(QLatin1String("fill")).toString().toLower();
      if (a.hasAttribute(QLatin1String("stroke-width"))) g.strokeWidth = number(a, QLatin1String("stroke-width"));
      if (a.hasAttribute(QLatin1String("font-family"))) g.family = a.value(QLatin1String("font-family")).toString();
      if (a.hasAttribute(QLatin1String("font-size"))) g.size = number(a, QLatin1String("font-size"));
      const QString t = a.value(QLatin1String("transform")).toString();
      if (t.startsWith(QLatin1String("matrix("))) {
        const QStringList m = t.mid(7, t.size() - 8).split(QLatin1Char(','));
        if (m.size() == 6)
          g.at = QTransform(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble(), m[4].toDouble(),
                            m[5].toDouble());
      }
      groups.append(g);
      continue;
    }
    const Group& g = groups.last();
    if (name == QLatin1String("text")) {
      const QString text = xml.readElementText();
      if (label < 0) continue;  // the axes' numbers
      out.labels[label] += text;
      QFont face(g.family);
      face.setPixelSize(qRound(g.size));
      const double left = g.at.map(QPointF(number(a, QLatin1String("x")), 0)).x();
      const double right = left + g.at.m11() * QFontMetricsF(face).horizontalAdvance(text);
      const double top = g.at.dy(), bottom = top + g.size;
      if (left < 0 || right > panel.width() || top < 0 || bottom > panel.height())
        out.outside << QStringLiteral("%1 at %2..%3, %4..%5").arg(text).arg(left).arg(right).arg(top).arg(bottom);
      continue;
    }
    // A strip of paper starts a label; anything else drawn ends it.
    if (name == QLatin1String("polyline") && g.stroke == QLatin1String("#ffffc0")) {
      out.labels << QString();
      label = out.labels.size() - 1;
      continue;
    }
    label = -1;
    if ((name == QLatin1String("polyline") || name == QLatin1String("path")) && g.stroke == QLatin1String("#000000") &&
        g.strokeWidth == 9) {
      // "x,y x,y" or "Mx,y Lx,y", through the pixels' centres.
      const QString pts = a.value(name == QLatin1String("path") ? QLatin1String("d") : QLatin1String("points")).toString();
      QList<double> v;
      for (const QString& n : pts.split(QRegularExpression(QStringLiteral("[^0-9.\\-]+")), Qt::SkipEmptyParts))
        v << n.toDouble() - 0.5;
      if (v.size() == 4) out.marks << QLineF(v[0], v[1], v[2], v[3]);
    } else if (name == QLatin1String("circle") && g.fill == QLatin1String("#000000") && number(a, QLatin1String("r")) == 4.5) {
      const QPointF c(number(a, QLatin1String("cx")) - 0.5, number(a, QLatin1String("cy")) - 0.5);
      out.marks << QLineF(c, c);
    }
  }
  return out;
}

QStringList bare(const QJsonArray& texts) {
  QStringList out;
  for (const QJsonValue& t : texts) out << t.toString().remove(QLatin1Char(' '));
  return out;
}

}  // namespace

class TstTeacher : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;
  QTemporaryDir dir_;

  static QStringList buttonTexts(QWidget* dialog) {
    QStringList out;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) out << b->text();
    return out;
  }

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
  // Qt's own texts are not loaded at start-up: the first dialog loads them.
  void initTestCase() {
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  }

  void init() {
    f_ = test::shownWindow();
    QVERIFY(f_);
  }
  void cleanup() {
    if (f_ && f_->teacherMenu()) f_->teacherMenu()->hide();
    f_.reset();
  }

  // After a run with the answers on, the SVG shows every answer as worked
  // out by hand (tests/shared/answers.json), each label inside the panel,
  // and a mark over each place the lines meet.
  void answersAsTheSvgShowsThem_data() {
    QTest::addColumn<QJsonObject>("view");
    int k = 0;
    for (const QJsonValue& v : sharedJson(QStringLiteral("answers.json"))[QLatin1String("views")].toArray())
      QTest::addRow("%d %s", ++k, qPrintable(v[QLatin1String("what")].toString())) << v.toObject();
  }
  void answersAsTheSvgShowsThem() {
    QFETCH(QJsonObject, view);
    Form1& f = *f_;
    if (const QString file = view[QLatin1String("problem")].toString(); !file.isEmpty()) {
      QFile in(QStringLiteral(ICHI_SHARED "/problems/") + file);
      QVERIFY(in.open(QIODevice::ReadOnly));
      const ProblemOrError r = readProblem(in.readAll().toStdString());
      QVERIFY2(r.problem, r.error.c_str());
      f.setProblem(*r.problem);
    }
    f.act(menu::Item::Answers);
    f.sen()->setChecked(true);
    f.Combo1()->setCurrentText(QStringLiteral("0"));
    test::Driver d(f);
    auto* run = f.findChild<QAbstractButton*>(view[QLatin1String("scenario")].toString());
    QVERIFY(run);
    d.click(run);
    QCOMPARE(f.program().depth(), std::size_t{0});
    const SvgAnswers got = answersIn(f.graphSvg());
    QStringList crossings, equations;
    for (const QString& l : got.labels) (l.startsWith(QLatin1String("y=")) ? equations : crossings) << l;
    if (view.contains(QLatin1String("counts"))) {
      const QJsonObject counts = view[QLatin1String("counts")].toObject();
      QCOMPARE(crossings.size(), counts[QLatin1String("crossings")].toInt());
      QCOMPARE(equations.size(), counts[QLatin1String("equations")].toInt());
      for (const QString& t : bare(view[QLatin1String("includes")].toArray())) QVERIFY2(got.labels.contains(t), qPrintable(t));
    } else {
      QCOMPARE(crossings, bare(view[QLatin1String("crossings")].toArray()));
      QCOMPARE(equations, bare(view[QLatin1String("equations")].toArray()));
    }
    QVERIFY2(got.outside.isEmpty(), qPrintable(got.outside.join(QLatin1String("; "))));
    if (view.contains(QLatin1String("marks"))) {
      QList<QLineF> want;
      for (const QJsonValue& m : view[QLatin1String("marks")].toArray()) {
        const QJsonArray e = m.toArray();
        want << QLineF(e[0].toDouble(), e[1].toDouble(), e[2].toDouble(), e[3].toDouble());
      }
      QCOMPARE(got.marks, want);
    }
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
    QCOMPARE(items.size(), qsizetype(21));
    for (const char* want : {"コピー\tCtrl+C", "保存\tCtrl+S", "印刷\tCtrl+P", "白紙のグラフを印刷", "ワークシートを印刷",
                             "解答つきで印刷", "1 分戻る\tPageUp", "一時停止／再開\tP", "線に色をつける", "答えを表示",
                             "細かい目盛り", "予想を描く\tY", "予想を消す", "予想と比べる", "予想をリンクでコピー",
                             "みんなの予想", "問題を開く…\tCtrl+O", "問題を作る…", "問題集から選ぶ…", "元の問題に戻す",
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

  // In a box that holds text, a key that types is the box's even while a
  // run could take it; a key that only the program has still reaches it.
  void keysInTheSpeedBox() {
    Form1& f = *f_;
    f.Combo1()->setCurrentText(QStringLiteral("100"));
    test::Driver d(f);
    QVERIFY(d.click(f.a1(), d.pausedAt(10)));
    QLineEdit* box = f.Combo1()->lineEdit();
    box->setFocus();
    box->end(false);
    key(Qt::Key_P);
    QTest::keyClick(f.windowHandle(), 'P', Qt::ShiftModifier);
    QCOMPARE(box->text(), QStringLiteral("100pP"));
    QVERIFY(!f.program().paused());
    QCOMPARE(f.program().depth(), std::size_t{1});
    // PageUp would move the box through its list: here it is the program's
    // (nothing to step back in an automatic run), and the box keeps its text.
    key(Qt::Key_PageUp);
    QCOMPARE(box->text(), QStringLiteral("100pP"));
    key(Qt::Key_Escape);
    QCOMPARE(f.program().depth(), std::size_t{0});
    // Ctrl+C with nothing selected in the box copies the graph.
    QGuiApplication::clipboard()->clear();
    box->deselect();
    key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasImage());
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
  // 保存 with the SVG filter picked in the dialog, as a user picks it, and a
  // name typed without a suffix: the file gets the filter's and is an SVG.
  void theSvgFilterSavesAnSvg() {
    runA();
    key(Qt::Key_S, Qt::ControlModifier);
    QPointer<QFileDialog> save = f_->findChild<QFileDialog*>(QStringLiteral("saveDialog"));
    QVERIFY(save);
    QTRY_VERIFY(save->isVisible());
    save->setDirectory(dir_.path());
    auto* types = save->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    const int svgAt = types->findText(QStringLiteral("SVG 画像 (*.svg)"));
    QVERIFY(svgAt >= 0);
    types->setCurrentIndex(svgAt);
    emit types->activated(svgAt);
    auto* name = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("グラフ.svg"));  // the suffix follows the filter
    name->setText(QStringLiteral("二枚目"));
    QMetaObject::invokeMethod(save, "accept");
    QTRY_VERIFY(!save);
    QFile file(dir_.filePath(QStringLiteral("二枚目.svg")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY2(bytes.startsWith("<?xml") && bytes.contains("<svg"), bytes.left(16).toHex().constData());
    QVERIFY(QSvgRenderer(bytes).isValid());
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("二枚目.png"))));
  }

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
    // Qt's own buttons in Japanese.
    QVERIFY2(buttonTexts(save).contains(QStringLiteral("キャンセル")), qPrintable(buttonTexts(save).join(u' ')));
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
    QVERIFY2(buttonTexts(print).contains(QStringLiteral("キャンセル")), qPrintable(buttonTexts(print).join(u' ')));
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
