#pragma once
// A prediction against the run, exactly: the same fractions as the answers,
// from the problem's timetables cut to what the run has drawn.
//
//  - Two travellers drawn (a pair run): where the predicted lines cross
//    against where the real lines cross. Each real crossing is matched with
//    the nearest predicted one on the graph, one to one; a crossing on one
//    side only is said as missing on the other.
//  - One traveller drawn: where its predicted line leaves and reaches an end
//    of the road (「駅に着く」, 「公園を出る」) and where it stops (start,
//    end and length), against its timetable.
// Which predicted line is whose: the one nearest the traveller's real line
// over the drawn minutes (one line a traveller; a pair takes the two that
// fit best together). Only what is drawn is compared: predicted crossings
// and events count inside the drawn minutes only. A line drawn to the last
// whole minute of its timetable counts as drawn to the timetable's end (B
// reaches the station at 190/3 分, after its run's last minute, 63).

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/answers.h"
#include "core/prediction.h"
#include "core/problem.h"

namespace ichi::predict {

// A traveller's line as drawn, from and until which minute.
struct Drawn {
  int traveller = 0;
  Rational from, until;
  friend bool operator==(const Drawn&, const Drawn&) = default;
};
// Each traveller's drawn minutes, from the lines on the panel (its pieces
// in minutes and metres, as the panel gives them).
std::vector<Drawn> drawnRanges(std::span<const answers::Line> lines);

// The real lines, cut to what is drawn: the one place the comparison takes
// the travellers' lines from.
std::vector<answers::Line> realLines(const Problem& p, std::span<const Drawn> drawn);

// Where the predicted lines cross one another (each pair of lines), in
// time order; `first` and `second` are the lines' indices.
std::vector<answers::Crossing> crossings(std::span<const Line> lines);

// The names of the road's ends: the park (the road's metres) and the station (0).
std::string topPlace(const Problem& p);
std::string bottomPlace(const Problem& p);

struct Comparison {
  struct Row {
    std::string text;
    std::optional<Spot> predicted, actual;  // the places to mark, when there are
  };
  std::vector<Row> rows;
  std::string message;  // when there are no rows: why, for the class
};

Comparison compare(const Problem& p, std::span<const Line> predicted, std::span<const Drawn> drawn);

}  // namespace ichi::predict
