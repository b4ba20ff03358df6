#include "app/help.h"

#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/fonts.h"
#include "core/help.h"

namespace ichi {

HelpWindow::HelpWindow(QWidget* owner, const Problem& problem, bool showAnswers)
    : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this)), showAnswers_(showAnswers) {
  setObjectName(QStringLiteral("help"));
  const std::string_view title = helpTitle();
  setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  setFont(japaneseFont(12));
  setProblem(problem);
  browser_->setOpenLinks(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(560, 640);
}

QString HelpWindow::text() const { return browser_->toPlainText(); }

// The window's own problem reads as it always has; another problem gets its
// own first sections, its names on the buttons, and no answers that only hold
// for the window's own numbers.
void HelpWindow::setProblem(const Problem& p) {
  problem_ = p;
  browser_->setHtml(QString::fromStdString(helpText(problem_, showAnswers_)));
}

void HelpWindow::setShowAnswers(bool on) {
  showAnswers_ = on;
  setProblem(problem_);
}

void HelpWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace ichi
