#include "app/help.h"

#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/fonts.h"

namespace ichi {
namespace {

const char* const kHelp = R"(
<h2>使い方 — １次関数の利用</h2>

<h3>問題</h3>
<p>公園と駅を結ぶ 4000 m のまっすぐな道があります。</p>
<ul>
<li><b>Ａさん</b>は 0 分に公園を出発し、分速 50 m で駅へ歩きます（80 分で着きます）。</li>
<li><b>Ｂさん</b>はＡさんより 10 分遅れて公園を出発し、分速 75 m でＡさんを追いかけます。</li>
<li><b>バス</b>は駅を出発し、分速 200 m で公園との間を往復します。駅と公園では、それぞれ 10 分間止まります。</li>
</ul>

<h3>ボタン</h3>
<p>黄色の「自動」のボタンは、１分ずつ自動で進みます。水色の「手動」のボタンは、「次」を押すたびに１分進みます。</p>
<ul>
<li><b>Ａさん</b>：Ａさんの進み方。グラフは右下がりのまっすぐな線になります。</li>
<li><b>Ｂさん</b>：Ｂさんの進み方。10 分から出発し、Ａさんより急な線になります。</li>
<li><b>バ　ス</b>：バスの往復。止まっている間は横にまっすぐな線になります。</li>
<li><b>Ａさん・Ｂさん</b>：ＢさんがＡさんに追いつくのはいつか。</li>
<li><b>Ａさん・バス</b>：バスがＡさんと出会うのはいつか。</li>
<li><b>初期画面</b>：グラフを消して、人やバスを初めの位置にもどします。</li>
<li><b>終了</b>：プログラムを終わります。</li>
</ul>

<h3>グラフの読み方</h3>
<p>横の軸は時間（分）、たての軸は駅からの道のり（m）です。</p>
<ul>
<li>まっすぐな線は、同じ速さで進んでいることを表します。かたむきが急なほど速く進みます。</li>
<li>横に平らな線は、止まって待っていることを表します。</li>
<li>２本の線が交わる点で、２人（または人とバス）は出会います。</li>
<li>ＢさんがＡさんに追いつくのは 30 分（駅から 2500 m の所）です。</li>
<li>バスがＡさんと出会うのは 16 分、40 分、64 分です。</li>
</ul>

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
  browser_->setHtml(QString::fromUtf8(kHelp));
  browser_->setOpenLinks(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(560, 640);
}

QString HelpWindow::text() const { return browser_->toPlainText(); }

void HelpWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace ichi
