// A teacher's own problem on the desktop: a file opens it (as the command
// line, a drop or a menu would), the window takes its names and scale and
// runs it; a bad file leaves the problem the window had and says why, in a
// message box and on stderr with the file's name.

#include <QLineEdit>
#include <QTemporaryFile>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <QLabel>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "app/controls.h"
#include "app/form1.h"
#include "app/gamen.h"
#include "app/help.h"
#include "core/problemfile.h"
#include "support/drive.h"
#include "support/skip.h"
#include "support/skip.h"
#include "support/testmain.h"
#include "support/window.h"

using namespace ichi;

namespace {

// 3000 m in an hour: the elder brother walks up to the park by minute 30 and
// stays; the younger waits at the station until 20; a lorry.
const char kThreeKm[] = R"({"title": "兄と弟", "road": 3000, "minutes": 60, "travellers": [
  {"name": "兄", "points": [[0, 0], [30, 3000], [60, 3000]]},
  {"name": "弟", "points": [[0, 0], [20, 0], [50, 3000]]},
  {"name": "トラック", "points": [[0, 3000], [60, 0]]}]})";

const QColor kBlack(0, 0, 0), kGrid(0, 0x80, 0);

const SceneItem* item(const Form1& f, const char* name) { return f.sceneItem(QString::fromLatin1(name)); }

// Whatever fd 2 receives while `act` runs.
QByteArray stderrOf(const std::function<void()>& act) {
  std::fflush(stderr);
  QTemporaryFile capture;
  if (!capture.open()) return "no capture file";
  const int saved = dup(2);
  dup2(capture.handle(), 2);
  act();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  capture.seek(0);
  return capture.readAll();
}

}  // namespace

class TstProblem : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;
  QTemporaryDir dir_;

  QString file(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(bytes);
    return path;
  }
  QImage picture() const { return f_->gamen()->renderPicture(1).convertToFormat(QImage::Format_RGB32); }

 private slots:
  void init() {
    f_ = test::shownWindow();
    QVERIFY(f_);
  }
  void cleanup() { f_.reset(); }

  void opensAProblemAndRunsItOnItsScale() {
    const QString path = file("3km.json", kThreeKm);
    QVERIFY(f_->openProblemFile(path));
    QVERIFY(f_->problemError().isEmpty());
    QCOMPARE(f_->a1()->text(), QStringLiteral("兄"));
    QCOMPARE(f_->ab2()->text(), QStringLiteral("兄・弟"));
    QCOMPARE(f_->bus1()->accessibleName(), QStringLiteral("トラック 自動"));
    QCOMPARE(item(*f_, "Label1")->text, QStringLiteral("兄が出発してからの時間"));
    QCOMPARE(item(*f_, "Label5")->text, QStringLiteral("兄"));
    QCOMPARE(item(*f_, "Label14")->text, QString());
    QCOMPARE(f_->markerTop(Object::WalkerA), 464.0);  // at the station
    QCOMPARE(f_->markerTop(Object::Bus), 64.0);       // the lorry at the park

    // The grid: a line every 10 minutes, 66.7 px apart; none where the
    // window's own problem has its 10-minute line.
    const QImage before = picture();
    QCOMPARE(before.pixelColor(137, 300), kGrid);
    QVERIFY(before.pixelColor(120, 300) != kGrid);

    test::Driver d(*f_);
    test::tickAll(*f_, false);
    f_->sen()->setChecked(true);
    d.click(f_->a1());
    QCOMPARE(f_->program().minute(), 61);
    const QImage after = picture();
    // Up to the park by minute 30 (x 270, y 40), then along the top.
    QCOMPARE(after.pixelColor(170, 240), kBlack);  // minute 15, 1500 m
    QCOMPARE(after.pixelColor(370, 40), kBlack);   // minute 45, still at the park
    QVERIFY(after.pixelColor(170, 340) != kBlack);  // nothing below the line at minute 15
    QCOMPARE(f_->markerTop(Object::WalkerA), 64.0);
  }

  void aBadFileKeepsTheProblemAndSaysWhy_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("road: 4000") << QStringLiteral("ファイルの 1 行 1 文字目：読めない文字「r」があります");
    QTest::newRow("road 0") << QByteArray(kThreeKm).replace("\"road\": 3000", "\"road\": 0")
                            << QStringLiteral("道のり（\"road\"）は 0 より大きくしてください");
    QTest::newRow("oversized") << QByteArray(200000, ' ')
                               << QStringLiteral("ファイルが大きすぎます（65536 バイトまで、このファイルは 200000 バイトです）");
    QTest::newRow("an invisible name") << QByteArray(kThreeKm).replace("\"弟\"", "\"\u200b\"")
                                       << QStringLiteral("2 人目の名前に見えない文字があります（U+200B）");
    QTest::newRow("full-width digits, one not a number")
        << QByteArray(kThreeKm).replace("[[0, 0], [30, 3000], [60, 3000]]", "[[０, ０], [３０, ３０００], [６０, ３０００ｘ]]")
        << QStringLiteral("ファイルの 2 行 57 文字目：ここには「,」か「]」が要ります");
  }
  void aBadFileKeepsTheProblemAndSaysWhy() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = file("bad.json", bytes);
    bool opened = true;
    const QByteArray err = stderrOf([&] { opened = f_->openProblemFile(path); });
    QVERIFY(!opened);
    QCOMPARE(f_->problemError(), message);
    QCOMPARE(QString::fromUtf8(err), QStringLiteral("ichijikansu: %1: %2\n").arg(path, message));
    auto* box = f_->findChild<QMessageBox*>(QStringLiteral("problemError"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(box->text().contains(message));
    QVERIFY(box->text().contains(QStringLiteral("bad.json")));
    // The window's own problem, untouched.
    QVERIFY(f_->program().problem() == defaultProblem());
    QCOMPARE(f_->a1()->text(), QStringLiteral("Ａさん"));
    QCOMPARE(f_->bus1()->text(), QStringLiteral("バ　ス"));
    QCOMPARE(picture().pixelColor(120, 300), kGrid);
  }

  void fullWidthDigitsInAFileReadAsNumbers() {
    const QByteArray wide = QByteArray(kThreeKm).replace("[[0, 0], [30, 3000], [60, 3000]]", "[[０, ０], [４５, 3000], [\"６０\", \"３０００\"]]");
    QVERIFY(f_->openProblemFile(file("wide.json", wide)));
    QCOMPARE(f_->program().problem().travellers[0].points[1], (TimePoint{45, 3000}));
  }

  // What is not a regular file is refused for what it is, at once: opening
  // never waits on a pipe, a device or a socket, and reads no more than the
  // limit. A watchdog ends the test if anything blocks.
  void whatIsNotAFileIsRefusedAtOnce() {
    QVERIFY(f_->openProblemFile(file("3km.json", kThreeKm)));
    const QString fifo = dir_.filePath("p.json"), held = dir_.filePath("held.json"), sock = dir_.filePath("s.json"),
                  loop = dir_.filePath("loop.json"), loop2 = dir_.filePath("loop2.json");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(mkfifo(QFile::encodeName(held).constData(), 0600), 0);
    // A writer that holds the pipe open and writes nothing: a read would wait for ever.
    const int writer = ::open(QFile::encodeName(held).constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(writer >= 0);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray sockName = QFile::encodeName(sock);
    QVERIFY(static_cast<std::size_t>(sockName.size()) < sizeof addr.sun_path);
    std::memcpy(addr.sun_path, sockName.constData(), static_cast<std::size_t>(sockName.size()));
    QCOMPARE(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    QCOMPARE(symlink(QFile::encodeName(loop2).constData(), QFile::encodeName(loop).constData()), 0);
    QCOMPARE(symlink(QFile::encodeName(loop).constData(), QFile::encodeName(loop2).constData()), 0);
    const struct {
      QString path;
      QString message;
    } rows[] = {
        {fifo, QStringLiteral("これはパイプ（FIFO）で、問題のファイルではありません")},
        {held, QStringLiteral("これはパイプ（FIFO）で、問題のファイルではありません")},
        {QStringLiteral("/dev/zero"), QStringLiteral("これは装置（デバイス）で、問題のファイルではありません")},
        {QStringLiteral("/dev/null"), QStringLiteral("これは装置（デバイス）で、問題のファイルではありません")},
        {sock, QStringLiteral("これはソケットで、問題のファイルではありません")},
        {dir_.path(), QStringLiteral("これはフォルダーです。問題のファイルを選んでください")},
        {loop, QStringLiteral("シンボリックリンクが輪になっていて、ファイルにたどり着けません")},
        {dir_.filePath("missing.json"), QStringLiteral("ファイルが見つかりません")},
        {dir_.filePath("3km.json/x.json"), QStringLiteral("ファイルが見つかりません")},
        {dir_.filePath(QString(300, u'x') + QStringLiteral(".json")), QStringLiteral("ファイルの名前が長すぎます")},
        {file("empty.json", QByteArray()), QStringLiteral("ファイルが空です")},
    };
    std::atomic<bool> done{false};
    std::thread watchdog([&done] {
      for (int i = 0; i < 600 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!done) {
        std::fprintf(stderr, "opening a special file blocked\n");
        std::_Exit(1);
      }
    });
    for (const auto& r : rows) {
      bool opened = true;
      stderrOf([&] { opened = f_->openProblemFile(r.path); });
      QVERIFY2(!opened, qPrintable(r.path));
      QCOMPARE(f_->problemError(), r.message);
    }
    done = true;
    watchdog.join();
    ::close(writer);
    ::close(listener);
    QCOMPARE(f_->a1()->text(), QStringLiteral("兄"));
    QCOMPARE(f_->program().problem().road, Rational(3000));
  }

  // A file's name is shown as it is, never read as markup.
  void theMessageBoxShowsTheNameAsPlainText() {
    const QString name = QStringLiteral("<h1>BIG<img src=c.png>.json");
    const QString path = file(name, "road: 4000");
    stderrOf([&] { QVERIFY(!f_->openProblemFile(path)); });
    auto* box = f_->findChild<QMessageBox*>(QStringLiteral("problemError"));
    QVERIFY(box);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(label->text().startsWith(name));
    // One line of ordinary text is not the height of a heading.
    QVERIFY2(label->sizeHint().height() < 4 * label->fontMetrics().height(), qPrintable(QString::number(label->sizeHint().height())));
  }

  // The program itself, given a bad file on its command line: the message
  // on stderr with the file's name, and the window stays up.
  void theCommandLineNamesTheBadFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pipe");
    QTest::addColumn<QString>("message");
    QTest::newRow("a bad file") << QStringLiteral("lorry.json") << false
                                << QStringLiteral("3 人目の名前「ダンプカー」が長すぎます（4 文字まで、今は 5 文字）");
    // A pipe: the window comes up and says so at once.
    QTest::newRow("a pipe") << QStringLiteral("cmdline.json") << true
                            << QStringLiteral("これはパイプ（FIFO）で、問題のファイルではありません");
  }
  void theCommandLineNamesTheBadFile() {
    QFETCH(QString, name);
    QFETCH(bool, pipe);
    QFETCH(QString, message);
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/ichijikansu");
    if (!QFileInfo::exists(program)) ICHI_QSKIP("the program is not built beside the tests");
    QString path = dir_.filePath(name);
    if (pipe) QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else path = file(name, QByteArray(kThreeKm).replace("トラック", "ダンプカー"));
    const QByteArray want = QStringLiteral("ichijikansu: %1: %2\n").arg(path, message).toUtf8();
    QProcess p;
    p.setReadChannel(QProcess::StandardError);
    p.start(program, {path});
    QVERIFY(p.waitForStarted());
    QByteArray err;
    while (!err.contains(want) && p.waitForReadyRead(60000)) err += p.readAllStandardError();
    QVERIFY2(err.contains(want), err.constData());
    QCOMPARE(p.state(), QProcess::Running);
    p.kill();
    p.waitForFinished();
  }

  // The help tells the problem the window shows, before and after F1.
  void theHelpTellsTheProblem() {
    QTest::keyClick(f_.get(), Qt::Key_F1);
    HelpWindow* help = f_->help();
    QVERIFY(help);
    QVERIFY(help->text().contains(QStringLiteral("分速 75 m でＡさんを追いかけます")));
    QVERIFY(f_->openProblemFile(file("3km.json", kThreeKm)));
    const QString text = help->text();
    QVERIFY2(text.contains(QStringLiteral("兄は 0 分に駅を出発し、分速 100 m で公園へ向かいます。そのあとは公園で止まっています。")),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("30 分に着きます")));  // an answer, with the answers off
    QVERIFY(text.contains(QStringLiteral("公園と駅を結ぶ 3000 m のまっすぐな道を、60 分の間に動きます。")));
    QVERIFY(text.contains(QStringLiteral("兄・弟：兄と弟の線が交わるところ。")));
    QVERIFY(!text.contains(QStringLiteral("分速 75 m")));
    QVERIFY(!text.contains(QStringLiteral("Ａさん")));
    f_->setProblem(defaultProblem());
    QVERIFY(help->text().contains(QStringLiteral("分速 75 m でＡさんを追いかけます")));
  }

  void aDroppedFileOpens() {
    const QString path = file("3km.json", kThreeKm);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f_.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f_.get(), &drop);
    QCOMPARE(f_->a1()->text(), QStringLiteral("兄"));
  }
};

ICHI_TEST_MAIN(TstProblem)
#include "tst_problem.moc"
