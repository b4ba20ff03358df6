#pragma once
// A prediction against the run, exactly: the same fractions as the answers,
// from the problem's lines as its runs draw them (answers::ofRuns), cut to
// the minutes the run has drawn (answers::cut).
//
//  - Two travellers drawn (a pair run): where the predicted lines cross
//    against where the real lines cross. Each real crossing is matched with
//    the nearest predicted one on the graph, one to one; a crossing on one
//    side only is said as missing on the other.
//  - One traveller drawn: where its predicted line leaves and reaches an end
//    of the road (「駅に着く」, 「公園を出る」, by the problem's own names of
//    its ends) and where it stops (start, end and length), against its line.
// Which predicted line is whose: the one nearest the traveller's real line
// over the drawn minutes (one line a traveller; a pair takes the two that
// fit best together). Only what is drawn is compared: predicted crossings
// and events count inside the drawn minutes only. A line drawn to the last
// whole minute of its timetable counts as drawn to the timetable's end (B
// reaches the station at 190/3 分, after its run's last minute, 63).

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/answers.h"
#include "core/prediction.h"
#include "core/problem.h"

namespace ichi::predict {

// Each traveller's drawn minutes, as the panel keeps them.
using DrawnMinutes = std::array<answers::Minutes, 3>;

// The real lines, cut to what is drawn: each drawn traveller's pieces of its
// line in `all` (answers::ofRuns), inside its drawn minutes. The one place
// the comparison takes the travellers' lines from.
std::vector<answers::Line> realLines(const answers::Answers& all, const DrawnMinutes& drawn);

// Where the predicted lines cross one another (each pair of lines), in
// time order; `first` and `second` are the lines' indices.
std::vector<answers::Crossing> crossings(std::span<const Line> lines);

struct Comparison {
  struct Row {
    std::string text;
    std::optional<Spot> predicted, actual;  // the places to mark, when there are
  };
  std::vector<Row> rows;
  std::string message;  // when there are no rows: why, for the class
};

// `all` is the problem's answers (answers::ofRuns of its plans).
Comparison compare(const Problem& p, const answers::Answers& all, std::span<const Line> predicted,
                   const DrawnMinutes& drawn);
// The same, working the answers out.
Comparison compare(const Problem& p, std::span<const Line> predicted, const DrawnMinutes& drawn);

// The mark that ties a row's places on the graph to its text: 「①」 for the
// first row, up to 「⑳」, then 「(21)」.
std::string rowMark(std::size_t row);
// A row as a list shows it: 「① 予想 20 分・3000 m → 実際 …」.
std::string rowText(const Comparison& c, std::size_t row);

}  // namespace ichi::predict
