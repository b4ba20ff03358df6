#pragma once
// The problem's statement in plain textbook Japanese: the teacher's own text
// where the problem has one, else written from the timetables, one sentence
// for each traveller, e.g.
//   「弟は、駅から 2400 m の所を 0 分に出発し、分速 60 m で駅へ向かいました。」
// Numbers that are not whole are improper fractions with their value, as the
// answers and the help write them: 「分速 200/3 m（約 66.7 m）」, 「25/2 分（12.5 分）」.

#include <string>
#include <vector>

#include "core/problem.h"

namespace ichi {

// The statement's paragraphs: the teacher's text split at its line breaks
// (blank lines dropped), or the road's sentence followed by each
// traveller's.
std::vector<std::string> statementParagraphs(const Problem& p);
// Written from the timetables, whether or not the problem has its own text.
std::vector<std::string> writtenStatement(const Problem& p);
// One traveller's sentence (0: the first, 1, 2).
std::string travellerSentence(const Problem& p, int traveller);

}  // namespace ichi
