/*
 * Reads the problems carried in the program's resources once, and shows them in a window to pick
 * from. The list's rows, the parsed problems and the file texts share one index, which is how a
 * selected row finds both its preview and the text to start. Selecting a row goes through chosen,
 * and the start button hands the file's text to the main window.
 */
#include "app/shelf.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/fonts.h"
#include "app/form1.h"
#include "app/problemeditor.h"
#include "core/problemfile.h"
#include "core/statement.h"

namespace ichi {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Entry i of both vectors comes from the same file, so they must grow together.
struct Shelf {
  std::vector<ShelfFile> files;
  std::vector<Problem> problems;
};

const Shelf& shelf() {
  // Filled at the first call and constant from then on, so the references handed out stay good for
  // the rest of the run.
  static const Shelf all = [] {
    Shelf out;
    const QDir dir(QStringLiteral(":/problems"));
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
      QFile f(dir.filePath(name));
      if (!f.open(QIODevice::ReadOnly)) continue;
      // One byte past the limit is asked for, so an oversized file still shows as too long instead
      // of being cut to an allowed size.
      const QByteArray bytes = f.read(static_cast<qint64>(kMaxProblemBytes) + 1);
      std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
      const ProblemOrError r = readProblem(text);
      if (!r.problem) continue;
      // The text is moved away here, so it has to be parsed before this.
      out.files.push_back({name, std::move(text)});
      out.problems.push_back(*r.problem);
    }
    return out;
  }();
  return all;
}

}  // namespace

const std::vector<Problem>& shelfProblems() { return shelf().problems; }
const std::vector<ShelfFile>& shelfFiles() { return shelf().files; }

// Qt::Window makes this a window of its own although it has a parent, which still deletes it.
ShelfWindow::ShelfWindow(Form1* window) : QWidget(window, Qt::Window), window_(window) {
  setObjectName(QStringLiteral("shelf"));
  setWindowTitle(QStringLiteral("問題集から選ぶ"));
  setFont(japaneseFont(11));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("shelfList"));
  list_->setAccessibleName(QStringLiteral("問題の一覧"));
  // Filled before the signals are connected, since chosen uses the label, preview and button made
  // further down.
  for (const Problem& p : shelfProblems()) list_->addItem(qs(p.title));
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("shelfText"));
  text_->setTextFormat(Qt::PlainText);  // a problem's text is never markup
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_->setMinimumWidth(320);
  preview_ = new ProblemPreview(this, 224);
  start_ = new QPushButton(QStringLiteral("この問題で始める"), this);
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);

  auto* right = new QVBoxLayout;
  right->addWidget(preview_, 0, Qt::AlignHCenter);
  right->addWidget(text_, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(list_, 1);
  body->addLayout(right, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(start_);
  buttons->addWidget(close);
  auto* all = new QVBoxLayout(this);
  all->addLayout(body);
  all->addLayout(buttons);

  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { chosen(row); });
  // Goes through the button so that a double click or Enter starts a problem the same way, and
  // does nothing while the button is disabled.
  connect(list_, &QListWidget::itemActivated, this, [this] { start_->click(); });
  connect(start_, &QPushButton::clicked, this, [this] {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(shelfFiles().size())) return;
    const ShelfFile& f = shelfFiles()[static_cast<std::size_t>(row)];
    window_->openProblemText(f.text, f.name);
  });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  if (list_->count() > 0) list_->setCurrentRow(0);
  // Needed for an empty list, where no row change is signalled: the row is then -1 and chosen
  // disables the button.
  chosen(list_->currentRow());
  resize(720, 480);
}

// A row outside the list, such as -1 for no selection, clears the text and preview so that nothing
// stale stays beside a disabled button.
void ShelfWindow::chosen(int row) {
  const bool ok = row >= 0 && row < static_cast<int>(shelfProblems().size());
  start_->setEnabled(ok);
  if (!ok) {
    text_->clear();
    preview_->setProblem(std::nullopt);
    return;
  }
  const Problem& p = shelfProblems()[static_cast<std::size_t>(row)];
  QStringList paras;
  for (const std::string& s : statementParagraphs(p)) paras << qs(s);
  text_->setText(paras.join(QLatin1Char('\n')));
  preview_->setProblem(p);
}

}  // namespace ichi
