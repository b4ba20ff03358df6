#pragma once
// The texts that carry the travellers' names, for a problem: the scenario
// buttons' captions and accessible names, the clock's caption and the lane
// labels under the road. Both front ends show these, so they read alike.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/layout.h"
#include "core/problem.h"

namespace ichi {

struct Captions {
  struct ButtonText {
    Button id;
    std::string caption, accessibleName;
  };
  struct LabelText {
    std::string_view name;  // the label row's own name ("Label5")
    std::string text;
  };
  std::vector<ButtonText> buttons;  // the ten scenario buttons
  std::string clock;                // Label1, after the first traveller
  std::vector<LabelText> lanes;     // one vertical cell per row, top down
};

// A two-character name alone on a button is spaced with U+3000 (「バ　ス」);
// a pair joins its names with 「・」. The lane labels write a name down its
// lane one character to a cell, the last cell taking what is left.
Captions captionsFor(const Problem& p);

// The printed page's header, for both screens, and the title and caption
// of a saved picture: 「１次関数の利用　公園と駅」, 「グラフ：Ａさん 手動　12 分」
// (or a line for a pupil's name on a blank graph), and the axes with the
// problem's first traveller: 「縦軸：駅からの道のり（m）　横軸：Ａさんが出発し
// てからの時間（分）」.
struct PrintedHeader {
  std::string title, shows, axes;
};
PrintedHeader printedHeader(const Problem& p, std::string_view shownCaption, bool blank);

// The window's caption: the program's own, after the title of a teacher's
// problem.
std::string windowCaption(const Problem& p);

// Each traveller's journey in words, for the help, after its name and 「は」:
// 「10 分に公園を出発し、分速 75 m で駅へ向かいます。そのあとは駅で止まっ
// ています。」 The minutes it arrives are told only with `arrivals`
// (「…駅へ向かい、190/3 分（約 63.3 分）に着きます。」): they are answers.
std::vector<std::string> timetableSentences(const Problem& p, bool arrivals);

// A place on the road: 「駅」, 「公園」, 「駅から 2000 m の所」.
std::string placeText(const Problem& p, Rational metres);

}  // namespace ichi
