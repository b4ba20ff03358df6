// The lesson's paper on the desktop, read back from what it prints: the
// worksheet and its answer key as PDF through Qt's print, their words and
// places by pdftotext -bbox, against the core's page; for the window's own
// problem and two problems from the shelf. And the shelf and the named
// places as the window shows them.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/form1.h"
#include "app/help.h"
#include "app/problemeditor.h"
#include "app/shelf.h"
#include "core/captions.h"
#include "core/statement.h"
#include "core/worksheet.h"
#include "support/skip.h"
#include "support/drive.h"
#include "support/testmain.h"
#include "support/window.h"

using namespace ichi;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

struct Word {
  QString text;
  QRectF box;  // pt, from the page's top left
};

struct Printed {
  int pages = 0;
  QSizeF page;  // pt
  std::vector<Word> words;
};

// The words of a PDF, each with its box, as pdftotext -bbox gives them.
Printed readPdf(const QString& pdf) {
  Printed out;
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(30000)) return out;
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression page(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
  static const QRegularExpression word(
      QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  for (auto m = page.globalMatch(html); m.hasNext();) {
    const auto g = m.next();
    ++out.pages;
    out.page = QSizeF(g.captured(1).toDouble(), g.captured(2).toDouble());
  }
  for (auto m = word.globalMatch(html); m.hasNext();) {
    const auto g = m.next();
    QString t = g.captured(5);
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.words.push_back({t, QRectF(QPointF(g.captured(1).toDouble(), g.captured(2).toDouble()),
                                   QPointF(g.captured(3).toDouble(), g.captured(4).toDouble()))});
  }
  return out;
}

// pdftotext keeps no blanks, U+3000 among them.
QString squeezed(QString s) { return s.remove(QLatin1Char(' ')).remove(QChar(0x3000)); }

}  // namespace

class TstWorksheet : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;
  QTemporaryDir dir_;

  Printed print(bool answers, const QString& name) {
    const QString keep = qEnvironmentVariable("ICHI_KEEP_PDF");
    const QString pdf = (keep.isEmpty() ? dir_.path() : keep) + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    f_->printWorksheet(printer, answers);
    return readPdf(pdf);
  }

  // Each line of text the core placed is printed there: the words whose
  // middles lie in its box read as its text, and it runs no wider than its box.
  void expectPrintedAsLaidOut(const Printed& printed, const sheet::Page& page, const QString& what) {
    QCOMPARE(printed.pages, 1);
    QVERIFY2(std::abs(printed.page.width() - 595.3) < 1 && std::abs(printed.page.height() - 841.9) < 1, qPrintable(what));
    const double pt = 72 / 25.4;
    for (const sheet::Item& it : page.items) {
      if (it.kind != sheet::Item::Kind::Text && it.kind != sheet::Item::Kind::Box) continue;
      const QRectF box(it.x * pt, it.y * pt, it.w * pt, std::max(it.h, 3.0) * pt);
      QString got;
      double right = 0;
      for (const Word& w : printed.words)
        if (box.contains(w.box.center())) {
          got += w.text;
          right = std::max(right, w.box.right());
        }
      QVERIFY2(got == squeezed(qs(it.text)), qPrintable(what + QStringLiteral(": 「%1」 printed as 「%2」").arg(qs(it.text), got)));
      if (it.kind == sheet::Item::Kind::Text)
        QVERIFY2(right <= box.right() + 0.5, qPrintable(what + QStringLiteral(": 「%1」 runs past its box").arg(qs(it.text))));
    }
  }

  QString allText(const Printed& printed) {
    QString s;
    for (const Word& w : printed.words) s += w.text;
    return s;
  }

  void checkProblem(const Problem& p, const QString& what) {
    f_->setProblem(p);
    const Printed sheet = print(false, what + QStringLiteral("-sheet")), key = print(true, what + QStringLiteral("-key"));
    expectPrintedAsLaidOut(sheet, sheet::worksheet(p, false), what);
    expectPrintedAsLaidOut(key, sheet::worksheet(p, true), what + QStringLiteral(" (key)"));
    const QString onSheet = allText(sheet), onKey = allText(key);
    for (const std::string& para : statementParagraphs(p)) QVERIFY2(onSheet.contains(squeezed(qs(para))), qPrintable(qs(para)));
    for (const sheet::Question& q : sheet::questions(p)) {
      QVERIFY2(onSheet.contains(squeezed(qs(q.text))), qPrintable(qs(q.text)));
      QVERIFY2(onKey.contains(squeezed(qs(q.answer))), qPrintable(qs(q.answer)));
    }
    // Where the key writes an answer, the sheet leaves the line empty.
    const double pt = 72 / 25.4;
    for (const sheet::Item& it : sheet::worksheet(p, true).items) {
      if (!it.answer) continue;
      const QRectF box(it.x * pt, it.y * pt, it.w * pt, it.h * pt);
      for (const Word& w : sheet.words) QVERIFY2(!box.contains(w.box.center()), qPrintable(what + QStringLiteral(": ") + w.text));
    }
    QVERIFY(onSheet.contains(QStringLiteral("名前")));
    QVERIFY(onSheet.contains(QStringLiteral("組")));
  }

 private slots:
  void init() {
    f_ = test::shownWindow();
    QVERIFY(f_);
    QVERIFY(dir_.isValid());
  }
  void cleanup() { f_.reset(); }

  void printsTheCoresPage() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) ICHI_QSKIP("pdftotext (poppler-utils) is not installed");
    checkProblem(defaultProblem(), QStringLiteral("own"));
    // Hand-checked bits of the window's own: the statement and an answer.
    const Printed key = print(true, QStringLiteral("own-again"));
    QVERIFY(allText(key).contains(QStringLiteral("Ｂさんは、公園を10分に出発し、分速75mで駅へ向かいました。")));
    QVERIFY(allText(key).contains(QStringLiteral("30分・2500m")));
    QVERIFY(allText(key).contains(QStringLiteral("y=−75x+4750（10≦x≦190/3）")));
    const std::vector<Problem>& shelf = shelfProblems();
    QVERIFY(shelf.size() >= 6);
    checkProblem(shelf[0], QStringLiteral("shelf-1"));
    checkProblem(shelf[4], QStringLiteral("shelf-5"));
  }

  // The graph's own print (Ctrl+P) has the problem's text under the graph.
  void theGraphsPrintHasTheText() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) ICHI_QSKIP("pdftotext (poppler-utils) is not installed");
    for (const Problem* p : {&defaultProblem(), &shelfProblems()[2]}) {
      f_->setProblem(*p);
      const QString pdf = dir_.filePath(QStringLiteral("graph.pdf"));
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      f_->printGraph(printer, false);
      const Printed printed = readPdf(pdf);
      QCOMPARE(printed.pages, 1);
      const QString all = allText(printed);
      for (const std::string& para : statementParagraphs(*p)) QVERIFY2(all.contains(squeezed(qs(para))), qPrintable(qs(para)));
      QVERIFY(all.contains(squeezed(qs(sheet::axesCaption(*p)))));
    }
    QVERIFY(allText(readPdf(dir_.filePath(QStringLiteral("graph.pdf")))).contains(QStringLiteral("まことは、家から1200mの所にあるベンチで")));
  }

  // The shelf lists the program's problems by title with their text and
  // graph; starting one puts it on the window, its places and clock too.
  void theShelfStartsAProblem() {
    f_->act(menu::Item::Shelf);
    ShelfWindow* shelf = f_->shelf();
    QVERIFY(shelf);
    QTRY_VERIFY(shelf->isVisible());
    QCOMPARE(shelf->list()->count(), static_cast<int>(shelfProblems().size()));
    QCOMPARE(shelf->list()->item(0)->text(), QStringLiteral("自転車で追いかける兄"));
    shelf->list()->setCurrentRow(5);
    const Problem& p = shelfProblems()[5];
    QCOMPARE(qs(p.title), QStringLiteral("家と学校"));
    QVERIFY(shelf->text()->text().startsWith(QStringLiteral("家から学校までの道のりは 1800 m です。")));
    QCOMPARE(shelf->text()->textFormat(), Qt::PlainText);
    QVERIFY(shelf->preview()->problem() == p);
    // It opens as a file opens: what the last file left is gone.
    QVERIFY(!f_->openProblemFile(dir_.filePath(QStringLiteral("no-such-file.json"))));
    QVERIFY(!f_->problemError().isEmpty());
    shelf->startButton()->click();
    QVERIFY(f_->program().problem() == p);
    QVERIFY(f_->problemError().isEmpty());
    QCOMPARE(f_->sceneItem(QStringLiteral("Label8"))->text, QStringLiteral("家"));
    QCOMPARE(f_->sceneItem(QStringLiteral("Label12"))->text, QStringLiteral("学校"));
    QCOMPARE(f_->sceneItem(QStringLiteral("Label1"))->text, QStringLiteral("7 時 30 分からの時間"));
    // 「学校」 is wider than 「駅」's box: beside the building, short of the first lane's name.
    const QRectF school = f_->sceneItem(QStringLiteral("Label12"))->rect;
    QVERIFY(school.width() >= 38);
    QVERIFY(school.right() <= 232);
    // The help follows the places and shows the text.
    f_->act(menu::Item::Help);
    QTRY_VERIFY(f_->help());
    QVERIFY(f_->help()->text().contains(QStringLiteral("家と学校を結ぶ 1800 m")));
    QVERIFY(f_->help()->text().contains(QStringLiteral("妹のりなは、5 分おくれて家を出て")));
    // And the answers follow: あや at 60 m a minute from the home, りな at 80
    // from minute 5: 1800 − 60x = 1800 − 80(x − 5) at x = 20, 600 m from the school.
    f_->act(menu::Item::Answers);
    f_->sen()->setChecked(true);
    f_->Combo1()->setCurrentText(QStringLiteral("0"));
    test::Driver d(*f_);
    d.click(f_->findChild<QAbstractButton*>(QStringLiteral("ab1")));
    QCOMPARE(f_->program().depth(), std::size_t{0});
    QStringList written;
    f_->program().panel().picture().each([&](const PictureItem& it) {
      if (it.kind == PictureItem::Kind::Text) written << qs(it.text);
    });
    QVERIFY2(written.contains(QStringLiteral("20 分・600 m")), qPrintable(written.join(QLatin1String(" | "))));
  }

  // Back to the window's own problem: every pixel as before.
  void theOwnProblemIsUnchanged() {
    const QImage before = f_->grab().toImage();
    f_->setProblem(shelfProblems()[4]);
    QVERIFY(f_->grab().toImage() != before);
    f_->act(menu::Item::DefaultProblem);
    QCOMPARE(f_->grab().toImage(), before);
    QCOMPARE(f_->sceneItem(QStringLiteral("Label8"))->rect, QRectF(312, 24, 40, 19));
    QCOMPARE(f_->sceneItem(QStringLiteral("Label12"))->rect, QRectF(268, 560, 20, 19));
  }

  // The menu offers the new items by their names, and the help lists them.
  void theMenuAndTheHelpNameThem() {
    f_->openTeacherMenu(f_->mapToGlobal(QPoint(100, 100)));
    QStringList names;
    for (QAction* a : f_->teacherMenu()->actions()) names << a->text();
    for (const char* want : {"ワークシートを印刷", "解答つきで印刷", "問題集から選ぶ…"}) {
      QVERIFY2(names.contains(QString::fromUtf8(want)), want);
      f_->act(menu::Item::Help);
      QTRY_VERIFY(f_->help());
      QVERIFY2(f_->help()->text().contains(QString::fromUtf8(want)), want);
    }
    f_->teacherMenu()->close();
  }

  // The editor offers the new fields, and shows the statement they make.
  void theEditorOffersTheFields() {
    ProblemEditor* e = f_->openProblemEditor();
    e->topEdit()->setText(QStringLiteral("家"));
    e->bottomEdit()->setText(QStringLiteral("学校"));
    e->clockEdit()->setText(QStringLiteral("9 時からの時間"));
    QVERIFY(e->statement()->text().startsWith(QStringLiteral("家と学校の間に 4000 m")));
    QVERIFY(e->statement()->text().contains(QStringLiteral("Ａさんは、家を 0 分に出発し、分速 50 m で学校へ向かいました。")));
    QCOMPARE(e->fromBox(0)->itemText(0), QStringLiteral("家から"));
    e->textEdit()->setPlainText(QStringLiteral("<b>自分の</b>問題文\n二行目"));
    QCOMPARE(e->statement()->text(), QStringLiteral("<b>自分の</b>問題文\n二行目"));
    QCOMPARE(e->statement()->textFormat(), Qt::PlainText);
    e->applyButton()->click();
    QCOMPARE(qs(f_->program().problem().bottom), QStringLiteral("学校"));
    QCOMPARE(qs(f_->program().problem().text), QStringLiteral("<b>自分の</b>問題文\n二行目"));
    QCOMPARE(f_->sceneItem(QStringLiteral("Label1"))->text, QStringLiteral("9 時からの時間"));
    // Cleared again, the fields are not set.
    for (QLineEdit* l : {e->topEdit(), e->bottomEdit(), e->clockEdit()}) l->clear();
    e->textEdit()->clear();
    e->applyButton()->click();
    QVERIFY(f_->program().problem() == defaultProblem());
  }
};

ICHI_TEST_MAIN(TstWorksheet)
#include "tst_worksheet.moc"
