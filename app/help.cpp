#include "app/help.h"

#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/fonts.h"
#include "core/captions.h"
#include "core/problemfile.h"

namespace ichi {
namespace {

// The help in parts: the window's own problem reads as it always has; another
// problem gets its own first section, its names on the buttons, and no
// answers that only hold for the window's own numbers.
const char* const kHead = R"(
<h2>使い方 — １次関数の利用</h2>

)";
const char* const kOwnProblem = R"(<h3>問題</h3>
<p>公園と駅を結ぶ 4000 m のまっすぐな道があります。</p>
<ul>
<li><b>Ａさん</b>は 0 分に公園を出発し、分速 50 m で駅へ歩きます（80 分で着きます）。</li>
<li><b>Ｂさん</b>はＡさんより 10 分遅れて公園を出発し、分速 75 m でＡさんを追いかけます。</li>
<li><b>バス</b>は駅を出発し、分速 200 m で公園との間を往復します。駅と公園では、それぞれ 10 分間止まります。</li>
</ul>

)";
const char* const kButtonsIntro = R"(<h3>ボタン</h3>
<p>黄色の「自動」のボタンは、１分ずつ自動で進みます。水色の「手動」のボタンは、「次」を押すたびに１分進みます。</p>
)";
const char* const kOwnButtons = R"(<ul>
<li><b>Ａさん</b>：Ａさんの進み方。グラフは右下がりのまっすぐな線になります。</li>
<li><b>Ｂさん</b>：Ｂさんの進み方。10 分から出発し、Ａさんより急な線になります。</li>
<li><b>バ　ス</b>：バスの往復。止まっている間は横にまっすぐな線になります。</li>
<li><b>Ａさん・Ｂさん</b>：ＢさんがＡさんに追いつくのはいつか。</li>
<li><b>Ａさん・バス</b>：バスがＡさんと出会うのはいつか。</li>
)";
const char* const kButtonsEnd = R"(<li><b>初期画面</b>：グラフを消して、人やバスを初めの位置にもどします。</li>
<li><b>終了</b>：プログラムを終わります。</li>
</ul>

<h3>グラフの読み方</h3>
<p>横の軸は時間（分）、たての軸は駅からの道のり（m）です。</p>
<ul>
<li>まっすぐな線は、同じ速さで進んでいることを表します。かたむきが急なほど速く進みます。</li>
<li>横に平らな線は、止まって待っていることを表します。</li>
<li>２本の線が交わる点で、２人（または人とバス）は出会います。</li>
)";
const char* const kOwnAnswers = R"(<li>ＢさんがＡさんに追いつくのは 30 分（駅から 2500 m の所）です。</li>
<li>バスがＡさんと出会うのは 16 分、40 分、64 分です。</li>
)";
const char* const kRest = R"(</ul>

<h3>表示（チェックボックス）</h3>
<ul>
<li><b>グラフ</b>：道のりの線を描きます。</li>
<li><b>位置</b>：人やバスからグラフの点へ、横の補助線を引きます。</li>
<li><b>値</b>（位置の右）：駅からの道のり（m）を表示します。</li>
<li><b>時間</b>：いまの時間の、たての補助線を引きます。</li>
<li><b>値</b>（時間の右）：出発してからの時間（分）を表示します。</li>
<li><b>表示速度</b>：１分を何ミリ秒で表示するか。数が大きいほどゆっくり進みます。</li>
</ul>

<h3>キー</h3>
<ul>
<li><b>次 / PageDown</b>：手動のとき、１分進めます（プレゼンター用リモコンの「次へ」でも進みます）。</li>
<li><b>Esc</b>：動いているものをすべて止めます。画面はそのまま残ります。</li>
<li><b>F1</b>：この使い方を開きます。</li>
</ul>
)";

}  // namespace

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("help"));
  setWindowTitle(QStringLiteral("使い方 — １次関数の利用"));
  setFont(japaneseFont(12));
  setProblem(defaultProblem());
  browser_->setOpenLinks(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(560, 640);
}

QString HelpWindow::text() const { return browser_->toPlainText(); }

void HelpWindow::setProblem(const Problem& p) {
  QString html = QString::fromUtf8(kHead);
  if (p == defaultProblem()) {
    html += QString::fromUtf8(kOwnProblem) + QString::fromUtf8(kButtonsIntro) + QString::fromUtf8(kOwnButtons) +
            QString::fromUtf8(kButtonsEnd) + QString::fromUtf8(kOwnAnswers);
  } else {
    const auto h = [](const std::string& s) { return QString::fromStdString(s).toHtmlEscaped(); };
    html += QStringLiteral("<h3>問題</h3>\n<p>");
    if (!p.title.empty()) html += h(p.title) + QStringLiteral("：");
    html += QStringLiteral("公園と駅を結ぶ %1 m のまっすぐな道を、%2 分の間に動きます。</p>\n<ul>\n")
                .arg(h(fractionText(p.road)), h(fractionText(p.minutes)));
    for (const std::string& line : timetableSentences(p)) html += QStringLiteral("<li>%1</li>\n").arg(h(line));
    html += QStringLiteral("</ul>\n\n") + QString::fromUtf8(kButtonsIntro) + QStringLiteral("<ul>\n");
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
    html += QString::fromUtf8(kButtonsEnd);
  }
  html += QString::fromUtf8(kRest);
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
