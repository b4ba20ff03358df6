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
  // The map's two ends, Label8 (the top, 「公園」) and Label12 (the bottom,
  // 「駅」), each in a box that holds its name: the row's own box while the
  // name fits it, else one widened beside the drawing, never over the road
  // or the lanes' names. A front end narrows a text its face draws wider.
  struct PlaceText {
    std::string_view name;
    std::string text;
    layout::Rect at;
  };
  std::vector<PlaceText> places;
};

// A two-character name alone on a button is spaced with U+3000 (「バ　ス」);
// a pair joins its names with 「・」. The lane labels write a name down its
// lane one character to a cell, the last cell taking what is left.
Captions captionsFor(const Problem& p);

// The printed page's header, for both screens, and the title and caption
// of a saved picture: 「１次関数の利用　公園と駅」, 「グラフ：Ａさん 手動　12 分」
// (or a line for a pupil's name on a blank graph), and the axes as the
// worksheet says them (sheet::axesCaption: the problem's clock and places).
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

// A place on the road, by the problem's names of its ends: 「駅」, 「公園」,
// 「駅から 2000 m の所」.
std::string placeText(const Problem& p, Rational metres);

}  // namespace ichi
