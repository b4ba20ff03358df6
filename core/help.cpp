/*
 * Puts together the help as one string of HTML, from fixed Japanese texts and from sentences
 * worked out for the problem at hand. helpText joins the parts in order, and the lists run across
 * them: one constant opens a list, items are added, and a later constant closes it, so neither the
 * order nor a single part can change alone. The default problem gets fixed wording, another one
 * gets sentences from its timetables, its captions and the crossings of its lines. With
 * showAnswers false, crossings are left out, and so are a worked-out problem's arrival minutes.
 * Names and titles are escaped once, where they enter the HTML.
 */
#include "core/help.h"

#include "core/answers.h"
#include "core/captions.h"
#include "core/keys.h"
#include "core/menu.h"
#include "core/prediction.h"
#include "core/problemfile.h"
#include "core/statement.h"
#include "core/scale.h"

namespace ichi {
namespace {

constexpr std::string_view kTitle = "使い方 — １次関数の利用";

// Written out by hand, not taken from the Problem, so a change to the default timetables must be
// repeated here and in kAnswers. The 80 minutes are 4000 / 50, and they stay in the text whether
// or not answers are shown.
constexpr std::string_view kOwnProblem = R"(
<h3>問題</h3>
<p>公園と駅を結ぶ 4000 m のまっすぐな道があります。</p>
<ul>
<li><b>Ａさん</b>は 0 分に公園を出発し、分速 50 m で駅へ歩きます（80 分で着きます）。</li>
<li><b>Ｂさん</b>はＡさんより 10 分遅れて公園を出発し、分速 75 m でＡさんを追いかけます。</li>
<li><b>バス</b>は駅を出発し、分速 200 m で公園との間を往復します。駅と公園では、それぞれ 10 分間止まります。</li>
</ul>

)";

// Leaves its list open for the button items; kButtonsEnd adds the last two and closes it.
constexpr std::string_view kButtonsIntro = R"(<h3>ボタン</h3>
<p>黄色の「自動」のボタンを押すと、1 分ずつ自動で進みます。水色の「手動」のボタンを押すと、「次」を押すたびに 1 分進みます。</p>
<ul>
)";

constexpr std::string_view kOwnButtons = R"(<li><b>Ａさん</b>：Ａさんの進み方。グラフは右下がりの直線になります。</li>
<li><b>Ｂさん</b>：Ｂさんの進み方。10 分遅れて出発し、Ａさんより傾きが急な直線になります。</li>
<li><b>バ　ス</b>：バスの往復。止まっている間は横軸に平行な直線になります。</li>
<li><b>Ａさん・Ｂさん</b>：ＢさんがＡさんに追いつくのはいつか。</li>
<li><b>Ａさん・バス</b>：バスがＡさんと出会うのは、また追い越すのはいつか。</li>
)";

// Ends the buttons' list and opens the one on reading the graph, which stays open so that helpText
// can add the crossings, or the hint in their place, as its last items.
constexpr std::string_view kButtonsEnd = R"(<li><b>初期画面</b>：グラフを消して、人やバスを初めの位置にもどします。</li>
<li><b>終了</b>：プログラムを終わります。</li>
</ul>

<h3>グラフの読み方</h3>
<p>横軸は時間（分）、縦軸は駅からの道のり（m）です。</p>
<ul>
<li>直線は、同じ速さで進んでいることを表します。傾きが急なほど速く進みます。</li>
<li>横軸に平行な線は、止まって待っていることを表します。</li>
<li>２本の線が交わる点で、２人（または人とバス）は同じ所にいます。向かい合って進むときは出会い、同じ向きに進むときは追いつくか追い越します。</li>
)";

// From the default timetables: 75(x − 10) = 50x gives 30 minutes, and 4000 − 50 · 30 = 2500 m. The
// bus meets Ａさん at 4000 / (200 + 50) = 16, overtakes where 200(x − 30) = 50x, at 40, and meets
// again where 200(x − 60) = 4000 − 50x, at 64.
constexpr std::string_view kAnswers = R"(<li>ＢさんがＡさんに追いつくのは 30 分（駅から 2500 m の所）です。</li>
<li>バスがＡさんと出会うのは 16 分と 64 分、バスがＡさんを追い越すのは 40 分です。</li>
)";

constexpr std::string_view kNoAnswers = R"(<li>追いつく時間や出会う時間は、２本の線が交わる点を横軸の目もりで読み取ります。</li>
)";

// The leading end tag closes the list that kButtonsEnd opened.
constexpr std::string_view kAfterAnswers = R"(</ul>

<h3>表示（チェックボックス）</h3>
<ul>
<li><b>グラフ</b>：道のりの線を描きます。</li>
<li><b>位置</b>：人やバスからグラフの点へ、横の補助線を引きます。</li>
<li><b>値</b>（位置の右）：駅からの道のり（m）を表示します。</li>
<li><b>時間</b>：いまの時間の、縦の補助線を引きます。</li>
<li><b>値</b>（時間の右）：出発してからの時間（分）を表示します。</li>
<li><b>表示速度</b>：1 分を何ミリ秒で表示するか。数が大きいほどゆっくり進みます。</li>
</ul>
)";

}  // namespace

std::string_view helpTitle() { return kTitle; }

namespace {

// Works byte by byte, which is sound for UTF-8: the bytes of a multi-byte character are all 0x80
// or above and never equal one of these four. Text passed through twice would show its entities,
// as & becomes &amp;amp;.
std::string escaped(std::string_view t) {
  std::string out;
  for (const char c : t) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Another problem: its own numbers and names, sentence by sentence from its
// timetables; the minutes of arrival only with the answers. A problem with a
// text of its own tells it first, as the teacher wrote it.
std::string problemSection(const Problem& p, bool showAnswers) {
  std::string s = "\n<h3>問題</h3>\n";
  if (!p.text.empty())
    for (const std::string& para : statementParagraphs(p)) s += "<p>" + escaped(para) + "</p>\n";
  s += "<p>";
  if (!p.title.empty()) s += escaped(p.title) + "：";
  s += escaped(topPlace(p)) + "と" + escaped(bottomPlace(p)) + "を結ぶ " + escaped(answers::valueText(p.road, "m")) +
       " のまっすぐな道を、" + escaped(answers::valueText(p.minutes, "分")) + "の間に動きます。</p>\n<ul>\n";
  // One sentence comes back for each traveller, in the travellers' order, even for one who never
  // moves; the loop relies on that to pair lines[i] with travellers[i].
  const std::vector<std::string> lines = timetableSentences(p, showAnswers);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A blank before a number, as the window's own problem writes 「は 0 分に」.
    const bool number = !lines[i].empty() && lines[i][0] >= '0' && lines[i][0] <= '9';
    s += "<li><b>" + escaped(p.travellers[i].name) + "</b>は" + (number ? " " : "") + escaped(lines[i]) + "</li>\n";
  }
  return s + "</ul>\n\n";
}

// Where the lines of each pair's run cross, as the answers view shows them
// once the run is over.
std::string crossingsOf(const Problem& p) {
  const plan::Plans plans(p);
  // Worked out once over the whole lines; each pair then only cuts it to the minutes its own run
  // draws.
  const answers::Answers all = answers::ofRuns(plans);
  const auto time = [](Rational m) { return answers::valueText(m, "分"); };
  std::string s;
  for (const Scenario pair : {Scenario::ab1, Scenario::abus1}) {
    const answers::Shown shown = answers::cut(all, answers::drawnBy(plans, pair));
    const Traveller& a = p.travellers[0];
    const Traveller& b = p.travellers[pair == Scenario::ab1 ? 1 : 2];
    const std::string names = escaped(a.name) + "と" + escaped(b.name) + "の線";
    if (shown.crossings.empty()) {
      s += "<li>" + names + "は交わりません。</li>\n";
      continue;
    }
    // One shared stretch among the crossings changes the wording of the whole sentence to "cross
    // or overlap".
    bool together = false;
    std::string where;
    for (const answers::Crossing& c : shown.crossings) {
      if (!where.empty()) where += "と、";
      if (!c.together()) {
        where += time(c.minute) + "・" + placeText(p, c.metres);
      } else if (c.metres == c.untilMetres) {
        // Whole minutes share one unit, 「10〜20 分」; if either is a fraction, each carries its own
        // unit and decimal value, 「25/2 分（12.5 分）〜20 分」.
        const bool whole = c.minute.isWhole() && c.untilMinute.isWhole();
        where += (whole ? answers::numberText(c.minute) + "〜" + answers::numberText(c.untilMinute) + " 分"
                        : time(c.minute) + "〜" + time(c.untilMinute)) +
                 "・" + placeText(p, c.metres);
      } else {
        where += time(c.minute) + "・" + placeText(p, c.metres) + "〜" + time(c.untilMinute) + "・" +
                 placeText(p, c.untilMetres);
      }
      together |= c.together();
    }
    // where holds raw place names from placeText and is escaped here in one go; names was escaped
    // when it was built and must not be again.
    s += "<li>" + names + (together ? "が交わったり重なったりする" : "が交わる") + "のは、" + escaped(where) +
         "です。</li>\n";
  }
  return s;
}

std::string buttonsOf(const Problem& p) {
  const Captions c = captionsFor(p);
  // Looks up the caption as the button shows it, so a two-character name appears spaced here while
  // the description after it uses the plain name. An id not in the list gives an empty string.
  const auto caption = [&](Button b) {
    for (const Captions::ButtonText& t : c.buttons)
      if (t.id == b) return escaped(t.caption);
    return std::string();
  };
  const auto& t = p.travellers;
  std::string s;
  // In the travellers' order, since the loop uses one index for both. The automatic button stands
  // for its manual twin, which has the same caption.
  const Button alone[] = {Button::a1, Button::b1, Button::bus1};
  for (std::size_t i = 0; i < 3; ++i)
    s += "<li><b>" + caption(alone[i]) + "</b>：" + escaped(t[i].name) + "の進み方。</li>\n";
  s += "<li><b>" + caption(Button::ab1) + "</b>：" + escaped(t[0].name) + "と" + escaped(t[1].name) +
       "の線が交わるところ。</li>\n";
  s += "<li><b>" + caption(Button::abus1) + "</b>：" + escaped(t[0].name) + "と" + escaped(t[2].name) +
       "の線が交わるところ。</li>\n";
  return s;
}

// What each of the teacher's menu items does; an item without a line here
// is still listed, with its key.
std::string_view whatItDoes(menu::Item id) {
  using I = menu::Item;
  // These texts go into the HTML unescaped, so a new one must be valid markup as it stands. The
  // empty default makes menuSection leave out the colon as well.
  switch (id) {
    case I::Copy: return "グラフを画像としてコピーします（授業の資料やスライドに貼れます）。";
    case I::Save: return "グラフを画像（PNG）か図（SVG）のファイルに保存します。";
    case I::Print: return "グラフを白い紙に印刷します。どの場面の何分かも印刷されます。";
    case I::PrintBlank: return "線のないグラフ（目もりだけ）を印刷します。予想を書き込むのに使えます。";
    case I::PrintWorksheet: return "問題文、目もりだけのグラフ、問い、答えを書く線と名前の欄を、A4 の紙 1 枚に印刷します。";
    case I::PrintAnswerKey: return "同じワークシートに、答えを書きこんで印刷します。";
    case I::Back: return "手動で「次」を待っているとき、1 分前の画面にもどります。";
    case I::Pause: return "動いているものをその場で止め、もう一度押すと続きから動きます。";
    case I::Colour: return "人やバスごとに線の色を変え、色の見本を表示します。";
    case I::Answers: return "線が交わる点に印と時間・道のりを、線ごとに式を表示します。この使い方にも答えがのります。";
    case I::FineGrid: return "5 分ごと、500 m ごとのうすい目もりを加えます。";
    case I::Shelf: return "用意してある問題（追いつく、出会う、往復する、とちゅうで休む など）から選んで始めます。";
    case I::Predict: return "グラフの上に予想の線を描きます。もう一度選ぶと描き終わります（下の「予想」）。";
    case I::ClearPrediction: return "描いた予想の線を全部消します。";
    case I::ComparePrediction:
      return "線が描かれたあと、予想と実際の線が交わる点や、着く時間・止まる時間を比べて、ちがいを表示します。";
    case I::CopyPredictionLink: return "問題と予想の入ったリンクをコピーします。先生に出すと、先生の画面で予想が見られます。";
    case I::ClassPredictions:
      return "生徒のリンクを 1 行に 1 つずつ貼りつけると、みんなの予想をうすい線で一度に表示し、線が交わる時間ごとの数を表にします。";
    case I::OpenProblem: return "先生が作った問題のファイル（.json）を開きます。";
    case I::MakeProblem: return "道のり、時間、3 つの時刻表を入力して、自分の問題を作ります。";
    case I::HandOut: return "この問題の入ったページのファイルを保存します。生徒はそのファイルを開くだけで始められます。";
    case I::CopyLink: return "この問題を開くリンクをコピーします。";
    case I::DefaultProblem: return "公園と駅の、元の問題にもどします。";
    default: return "";
  }
}

// The keys that no menu item names, from the key table.
std::string keysSection() {
  std::string s = "\n<h3>キー</h3>\n<ul>\n";
  // A row without a helpName is skipped. Its helpText is added as it is, unlike the name, so it
  // has to be ready for HTML.
  for (const keys::Row& r : keys::rows())
    if (!r.helpName.empty()) s += "<li><b>" + escaped(r.helpName) + "</b>：" + std::string(r.helpText) + "</li>\n";
  return s + "</ul>\n";
}

std::string menuSection() {
  std::string s = "\n<h3>先生用のメニュー</h3>\n<p>ウィンドウの上で右クリック（タッチでは長押し、キーボードでは Shift+F10）すると開きます。</p>\n<ul>\n";
  for (const menu::Row& r : menu::items()) {
    s += "<li><b>";
    s += escaped(r.name);
    // An item with no key to show gets no brackets at all.
    if (const std::string key = keys::shown(r.id); !key.empty()) s += "（" + escaped(key) + "）";
    s += "</b>";
    if (r.pageOnly) s += "（ウェブ版）";
    const std::string_view what = whatItDoes(r.id);
    if (!what.empty()) {
      s += "：";
      s += what;
    }
    s += "</li>\n";
  }
  return s + "</ul>\n";
}

// The help's fixed words of the graph's metres, from the problem's bottom end.
std::string fromBottom(std::string_view text, const Problem& p) {
  const std::string_view usual = "駅からの道のり";
  const std::string named = escaped(bottomPlace(p)) + "からの道のり";
  std::string out;
  // Copies up to each match, puts in the named phrase and goes on after the match in the source
  // text. What was put in is never searched again, so a place name that itself contains the phrase
  // cannot make this loop forever.
  for (std::size_t at = 0;;) {
    const std::size_t next = text.find(usual, at);
    // On the last round next is npos; the count is then larger than what remains, and substr cuts
    // it to the end of the text.
    out += text.substr(at, next - at);
    if (next == std::string_view::npos) return out;
    out += named;
    at = next + usual.size();
  }
}

}  // namespace

std::string helpText(const Problem& p, bool showAnswers) {
  // Chooses between fixed and worked-out text for the problem, the buttons and the crossings
  // alike, so that the three always speak of the same problem.
  const bool own = isDefaultProblem(p);
  std::string s = "<h2>";
  s += kTitle;
  s += "</h2>\n";
  if (own) {
    s += kOwnProblem;
    s += kButtonsIntro;
    s += kOwnButtons;
  } else {
    s += problemSection(p, showAnswers);
    s += kButtonsIntro;
    s += buttonsOf(p);
  }
  s += fromBottom(kButtonsEnd, p);
  // Hiding the answers comes before the choice of problem: the default one and a teacher's both
  // get the same hint to read the crossing off the axis.
  if (!showAnswers) s += kNoAnswers;
  else if (own) s += kAnswers;
  else s += crossingsOf(p);
  s += fromBottom(kAfterAnswers, p);
  s += keysSection();
  s += menuSection();
  s += predictionHelp(p);
  return s;
}

std::string predictionHelp(const Problem& p) {
  const Scale scale(p);
  // The steps come from the problem's Scale, through the predict functions for the Shift steps, so
  // the numbers told here follow the road and minutes of the problem instead of being fixed in the
  // text.
  const std::string snap = std::to_string(scale.metreSnap()), minutes = std::to_string(predict::fineMinuteStep(scale)),
                    metres = std::to_string(predict::fineMetreStep(scale));
  std::string s = "\n<h3>予想</h3>\n<p>動かす前に、グラフの上に予想の線を描き、動かしてから比べます。</p>\n<ul>\n";
  s += "<li><b>予想を描く（Y）</b>で描き始め、もう一度選ぶ（Y を押す）と終わります。描いている間は、そのことが表示されます。</li>\n";
  s += "<li>グラフを押すと点が入り（時間は 1 分ごと、道のりは " + snap +
       " m ごと）、前の点と直線でつながります。時間はもどらないので、点は前の点より右に置きます。</li>\n";
  s += "<li>Enter を押すか、グラフを２回続けて押すか、最後の点をもう一度押すと、その線が終わります。次に押すと次の線が始まります。線は 3 本まで描けます。</li>\n";
  s += "<li>Backspace で最後の点を消します。<b>予想を消す</b>で全部消えます。</li>\n";
  s += "<li>キーボードでは、矢印キーで印を動かし（1 分、" + snap + " m ずつ。Shift を押しながらだと " + minutes + " 分、" +
       metres + " m ずつ）、Enter で点を置きます。</li>\n";
  s += "<li>予想の線は、場面を動かしても、「初期画面」でも消えません。ほかの問題を開くと消えます。</li>\n";
  s += "<li><b>予想と比べる</b>：２つが動く場面では、予想の線が交わる点と実際に交わる点を比べ、１つだけの場面では、出る時間・着く時間・止まる時間を比べます。"
       "比べるのは、もう描かれた線だけです。</li>\n";
  s += "<li><b>予想をリンクでコピー</b>で、問題と予想の入ったリンクを先生に出せます。先生は<b>みんなの予想</b>に、生徒のリンクをまとめて貼りつけます。"
       "ほかの問題のリンクは読まずに、何行目かを知らせます。</li>\n";
  // The section opens and closes its own heading and list, so it can stand alone as well as at the
  // end of helpText.
  return s + "</ul>\n";
}

}  // namespace ichi
