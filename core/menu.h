#pragma once
// The teacher's menu, for both front ends and the help: each item's id, its
// Japanese name, and when it can act. The window's face has none of these;
// the menu opens on a right-click, a long press, Shift+F10 or the menu key.
// The keys the items show are the key table's (core/keys.h).

#include <span>
#include <string_view>

namespace ichi {
class Program;
}

namespace ichi::menu {

enum class Item {
  Copy,        // the graph panel as shown, onto the clipboard
  Save,        // the graph panel as PNG or SVG
  Print,       // the graph on white on one A4 page
  PrintBlank,  // the grid alone, for predictions
  PrintWorksheet,  // the problem's text, the blank graph and questions, on one A4 page
  PrintAnswerKey,  // the same page with the answers filled in
  Back,        // a manual run back to its minute before
  Pause,       // every run holds; again: goes on
  Colour,      // a colour for each traveller's line, with a key (a switch)
  Answers,     // crossings and equations on the graph (a switch)
  FineGrid,    // lighter lines between the grid's (a switch)
  Predict,            // presses and keys draw the pupils' prediction (a switch)
  ClearPrediction,    // the prediction goes
  ComparePrediction,  // the prediction against the lines drawn (a switch)
  CopyPredictionLink, // a link with the problem and the prediction, to hand in
  ClassPredictions,   // the class's links pasted at once, laid over the graph
  OpenProblem,     // a problem file, as the command line opens it
  MakeProblem,     // the problem editor
  Shelf,           // one of the program's ready problems
  HandOut,         // the page: a copy of itself that starts in this problem
  CopyLink,        // the page: its address with this problem in it
  DefaultProblem,  // back to the window's own problem
  Help,
};

struct Row {
  Item id;
  std::string_view name;  // as the menu shows it
  bool toggles;           // a switch with a tick, off at start
  bool separatorAfter;
  // Only the page has it (a copy of the page or its address); the desktop
  // leaves it out, and no separator follows one.
  bool pageOnly = false;
};

// In the menu's order.
std::span<const Row> items();
const Row& item(Item id);

// Whether the item can act as the program stands; the menu greys out the
// others, and their keys do nothing. 1 分戻る only where a manual run waits
// on 次 past its first minute, 一時停止／再開 only while a run goes or is
// held, nothing once the program has ended.
bool enabled(Item id, const Program& p);
// Whether a switch (線に色をつける, 答えを表示, 細かい目盛り) is on.
bool checked(Item id, const Program& p);

}  // namespace ichi::menu
