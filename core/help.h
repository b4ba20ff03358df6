#pragma once
// The help both screens open on F1: the problem, what each scenario shows,
// how to read the graph, the aids and the keys, in Japanese.

#include <string>
#include <string_view>

#include "core/problem.h"

namespace ichi {

// The help window's title.
std::string_view helpTitle();

// The help of a problem as a small piece of HTML (h2, h3, p, ul, li, b),
// headings included: the window's own problem reads as it always has;
// another one gets its road, span, journeys in words and its names. The
// minutes of arrival and where the lines cross are the lesson's answers:
// they are in the text only when `showAnswers` is true.
std::string helpText(const Problem& p, bool showAnswers);
// The section on predictions, with the problem's snap and steps, at the end
// of helpText.
std::string predictionHelp(const Problem& p);

}  // namespace ichi
