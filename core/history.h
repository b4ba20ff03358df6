#pragma once
// The step-back history of a manual run: for each minute it waited on 次,
// what differed from the minute before, in a few bytes. Coordinates on
// whole or half pixels take two bytes, small numbers one.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/board.h"

namespace ichi {

// All that a step back puts back: what the window shows, besides the
// panel's picture (its marks, counted), and where the run stands.
struct Snapshot {
  std::array<double, 3> top{};                 // markers, by Object
  std::array<std::array<double, 4>, 7> guide{};  // X1, X2, Y1, Y2, by Guide
  std::array<std::string, 4> text;             // by TextBox
  std::array<std::array<int, 2>, 4> place{};   // left, top, by TextBox
  std::array<Point, 3> prev{};                 // the run's previous graph points, by Object
  std::array<std::int64_t, 3> prevMinute{};    // and their minutes
  std::int64_t minute = 0;
  std::int64_t phase = 0;
  std::int64_t marks = 0;                      // how many panel marks
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

class History {
 public:
  // `before` was shown at the minute before `after`, which is shown now.
  void push(const Snapshot& before, const Snapshot& after);
  // `now` (the snapshot of the last push's `after`) becomes the one before.
  // False when there is none.
  bool pop(Snapshot& now);
  void clear();
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  std::size_t bytes() const;  // what the entries hold

 private:
  std::vector<std::vector<std::uint8_t>> entries_;
};

}  // namespace ichi
