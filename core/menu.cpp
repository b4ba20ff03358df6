/*
 * Holds the menu's fixed rows and tells, from the Program passed in, whether an item can act and
 * whether its tick is on. No state is kept between calls, so a caller has to ask again after the
 * program changes.
 */
#include "core/menu.h"

#include "core/program.h"

namespace ichi::menu {
namespace {

using I = Item;
constexpr Row kItems[] = {
    {I::Copy, "コピー", false, false},
    {I::Save, "保存", false, false},
    {I::Print, "印刷", false, false},
    {I::PrintBlank, "白紙のグラフを印刷", false, false},
    {I::PrintWorksheet, "ワークシートを印刷", false, false},
    {I::PrintAnswerKey, "解答つきで印刷", false, true},
    {I::Back, "1 分戻る", false, false},
    {I::Pause, "一時停止／再開", false, true},
    {I::Colour, "線に色をつける", true, false},
    {I::Answers, "答えを表示", true, false},
    {I::FineGrid, "細かい目盛り", true, true},
    {I::Predict, "予想を描く", true, false},
    {I::ClearPrediction, "予想を消す", false, false},
    {I::ComparePrediction, "予想と比べる", true, false},
    {I::CopyPredictionLink, "予想をリンクでコピー", false, false},
    {I::ClassPredictions, "みんなの予想", false, true},
    {I::OpenProblem, "問題を開く…", false, false},
    {I::MakeProblem, "問題を作る…", false, false},
    {I::Shelf, "問題集から選ぶ…", false, false},
    {I::HandOut, "この問題で配る", false, false, true},
    {I::CopyLink, "リンクをコピー", false, false, true},
    {I::DefaultProblem, "元の問題に戻す", false, true},
    {I::Help, "ヘルプ", false, false},
};

}  // namespace

std::span<const Row> items() { return kItems; }

const Row& item(Item id) {
  // Searches by id, so rows can be reordered freely; an id without a row yields the first one,
  // Copy.
  for (const Row& r : kItems)
    if (r.id == id) return r;
  return kItems[0];
}

bool enabled(Item id, const Program& p) {
  // Comes first so that the end of the program overrules each case below, Help included.
  if (p.ended()) return false;
  switch (id) {
    case Item::Back: return p.canStepBack();
    case Item::Pause: return p.paused() || p.depth() > 0;
    case Item::CopyPredictionLink: return p.predictionLink().has_value();
    default: return true;
  }
}

bool checked(Item id, const Program& p) {
  const PanelView& v = p.panel().view();
  // Needs a case for each row with `toggles` set, or its tick never shows. Predict alone is asked
  // of the predictions, not the panel's view.
  switch (id) {
    case Item::Colour: return v.colour;
    case Item::Answers: return v.answers;
    case Item::FineGrid: return v.fineGrid;
    case Item::Predict: return p.predictions().drawing();
    case Item::ComparePrediction: return v.compare;
    default: return false;
  }
}

}  // namespace ichi::menu
