#include "app/help.h"

#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/fonts.h"
#include "core/captions.h"
#include "core/help.h"
#include "core/problemfile.h"

namespace ichi {

HelpWindow::HelpWindow(QWidget* owner, bool showAnswers)
    : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this)), showAnswers_(showAnswers) {
  setObjectName(QStringLiteral("help"));
  const std::string_view title = helpTitle();
  setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  setFont(japaneseFont(12));
  setProblem(defaultProblem());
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
  const QString own = QString::fromStdString(helpText(showAnswers_ && p == defaultProblem()));
  if (p == defaultProblem()) {
    browser_->setHtml(own);
    return;
  }
  const auto h = [](const std::string& s) { return QString::fromStdString(s).toHtmlEscaped(); };
  const std::string_view title = helpTitle();
  QString html = QStringLiteral("<h2>%1</h2>\n<h3>問題</h3>\n<p>")
                     .arg(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  if (!p.title.empty()) html += h(p.title) + QStringLiteral("：");
  html += QStringLiteral("公園と駅を結ぶ %1 m のまっすぐな道を、%2 分の間に動きます。</p>\n<ul>\n")
              .arg(h(fractionText(p.road)), h(fractionText(p.minutes)));
  for (const std::string& line : timetableSentences(p)) html += QStringLiteral("<li>%1</li>\n").arg(h(line));
  html += QStringLiteral("</ul>\n\n");
  // The buttons' heading and first words, then each button with the problem's names.
  const int buttons = own.indexOf(QStringLiteral("<h3>ボタン</h3>"));
  const int list = own.indexOf(QStringLiteral("<ul>"), buttons);
  html += own.mid(buttons, list + 4 - buttons) + QStringLiteral("\n");
  const Captions c = captionsFor(p);
  const auto caption = [&](Button b) {
    for (const Captions::ButtonText& t : c.buttons)
      if (t.id == b) return h(t.caption);
    return QString();
  };
  const auto& t = p.travellers;
  for (std::size_t i = 0; i < 3; ++i)
    html += QStringLiteral("<li><b>%1</b>：%2の進み方。</li>\n")
                .arg(caption(i == 0 ? Button::a1 : i == 1 ? Button::b1 : Button::bus1), h(t[i].name));
  html += QStringLiteral("<li><b>%1</b>：%2と%3の線が交わるところ。</li>\n").arg(caption(Button::ab1), h(t[0].name), h(t[1].name));
  html += QStringLiteral("<li><b>%1</b>：%2と%3の線が交わるところ。</li>\n").arg(caption(Button::abus1), h(t[0].name), h(t[2].name));
  // From 初期画面 on, the text holds for any problem.
  html += own.mid(own.indexOf(QStringLiteral("<li><b>初期画面</b>")));
  browser_->setHtml(html);
}

void HelpWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace ichi
