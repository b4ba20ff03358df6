#include "app/problemfiles.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/form1.h"
#include "app/fromcore.h"
#include "app/problemeditor.h"
#include "app/qttranslation.h"
#include "app/shelf.h"

namespace ichi {
namespace {

// A problem file's bytes, or why they cannot be had. Nothing here waits: a
// FIFO or a device is opened without blocking and refused for what it is
// before a byte is read, and no more than the limit and one byte is read.
ProblemOrError readProblemFileAt(const QString& path) {
  const auto error = [](std::string why) { return ProblemOrError{std::nullopt, std::move(why)}; };
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int why = errno;
    struct stat st {};
    if (why == ENXIO && ::stat(name.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
      return error("これはソケットで、問題のファイルではありません");
    switch (why) {
      case ENOENT:
      case ENOTDIR: return error("ファイルが見つかりません");
      case ELOOP: return error("シンボリックリンクが輪になっていて、ファイルにたどり着けません");
      case EACCES:
      case EPERM: return error("このファイルを読むことが許されていません");
      case ENAMETOOLONG: return error("ファイルの名前が長すぎます");
      default: return error("ファイルを開けません");
    }
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return error("ファイルを開けません");
  if (S_ISDIR(st.st_mode)) return error("これはフォルダーです。問題のファイルを選んでください");
  if (S_ISFIFO(st.st_mode)) return error("これはパイプ（FIFO）で、問題のファイルではありません");
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return error("これは装置（デバイス）で、問題のファイルではありません");
  if (S_ISSOCK(st.st_mode)) return error("これはソケットで、問題のファイルではありません");
  if (!S_ISREG(st.st_mode)) return error("ふつうのファイルではないので、開けません");
  if (static_cast<std::uint64_t>(st.st_size) > kMaxProblemBytes)
    return error(oversizedMessage(static_cast<std::uint64_t>(st.st_size)));
  std::string data(kMaxProblemBytes + 1, '\0');
  std::size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return error("ファイルを読めません");
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // A file that grew while it was read.
  if (got > kMaxProblemBytes) return error(oversizedMessage(got));
  data.resize(got);
  return readProblem(data);
}

}  // namespace

ProblemFiles::ProblemFiles(Form1& window) : QObject(&window), window_(window) {}

bool ProblemFiles::openFile(const QString& path) { return openRead(readProblemFileAt(path), path); }

bool ProblemFiles::openText(std::string_view text, const QString& name) { return openRead(readProblem(text), name); }

bool ProblemFiles::openRead(const ProblemOrError& r, const QString& path) {
  if (r.problem) {
    error_.clear();
    window_.setProblem(*r.problem);
    return true;
  }
  error_ = qs(r.error);
  std::fprintf(stderr, "ichijikansu: %s: %s\n", QFile::encodeName(path).constData(), r.error.c_str());
  // Not modal: the window goes on as it was, and no event loop is entered here.
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("問題を開けません"),
                              QStringLiteral("%1\n\n%2").arg(QFileInfo(path).fileName(), error_), QMessageBox::Ok, &window_);
  // The file's name and the problem's texts are anyone's: never markup.
  box->setTextFormat(Qt::PlainText);
  box->setObjectName(QStringLiteral("problemError"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  return false;
}

namespace {

// One of the window's own windows, shown in front with the keyboard.
template <class W>
W* inFront(W* w) {
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

}  // namespace

ShelfWindow* ProblemFiles::openShelf() {
  if (!shelf_) shelf_ = new ShelfWindow(&window_);
  return inFront(shelf_);
}

ProblemEditor* ProblemFiles::openEditor() {
  if (!editor_) editor_ = new ProblemEditor(&window_);
  return inFront(editor_);
}

QFileDialog* ProblemFiles::askFile() {
  useQtJapanese();
  auto* dialog = new QFileDialog(&window_, QStringLiteral("問題を開く"), QString(), QStringLiteral("問題ファイル (*.json)"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(QStringLiteral("openProblemDialog"));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { openFile(path); });
  dialog->open();
  return dialog;
}

bool ProblemFiles::act(menu::Item item) {
  switch (item) {
    case menu::Item::OpenProblem: askFile(); return true;
    case menu::Item::MakeProblem: openEditor(); return true;
    case menu::Item::Shelf: openShelf(); return true;
    case menu::Item::DefaultProblem: window_.setProblem(defaultProblem()); return true;
    default: return false;
  }
}

bool ProblemFiles::accepts(const QMimeData& data) {
  const QList<QUrl> urls = data.urls();
  return !urls.isEmpty() && urls.first().isLocalFile();
}

void ProblemFiles::drop(const QMimeData& data) {
  if (accepts(data)) openFile(data.urls().first().toLocalFile());
}

}  // namespace ichi
