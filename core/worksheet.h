#pragma once
// The lesson's paper: one A4 page that both screens print the same way. The
// core lays it out as placed boxes in millimetres (lines of text already
// wrapped, rule lines to write on, the graph's box, the boxes for 組・番 and
// 名前); a front end only draws each box where it says. The answer key is
// the same page with the answers written on the rule lines.

#include <string>
#include <string_view>
#include <vector>

#include "core/problem.h"

namespace ichi::sheet {

// A question the core asks of a problem, with its answer in the words of
// the answers switch (「30 分・2500 m」, 「y = −50x + 4000（0 ≦ x ≦ 80）」).
struct Question {
  std::string text, answer;
};
// Each traveller's speed, each traveller's equations with their ranges,
// then where and when each pair meets.
std::vector<Question> questions(const Problem& p);
// What x and y stand for, said once before the questions.
std::string variablesSentence(const Problem& p);
// The graph's caption: its two axes.
std::string axesCaption(const Problem& p);

struct Item {
  enum class Kind : unsigned char { Text, Rule, Graph, Box };
  Kind kind = Kind::Text;
  double x = 0, y = 0, w = 0, h = 0;  // mm from the paper's top left
  double points = 0;                  // a text's size (a box's label too)
  bool bold = false;
  bool answer = false;  // printed on the answer key only
  std::string text;     // one line; a box's label
};

struct Page {
  static constexpr double kWidth = 210, kHeight = 297, kMargin = 15;
  std::vector<Item> items;
};

// The worksheet of a problem; with `answers`, the answer key (the same
// places, the answers among the items).
Page worksheet(const Problem& p, bool answers);

// How wide a text is drawn at `points`, in mm, never less than either
// screen's face draws it: every ideograph and kana a full em, Latin letters
// and digits by their class.
double textWidth(std::string_view text, double points);
// A text broken into lines no wider than `width` mm: between ideographs and
// at blanks, never inside a number or a word, never before 「、。）」.
std::vector<std::string> wrap(std::string_view text, double points, double width);

}  // namespace ichi::sheet
