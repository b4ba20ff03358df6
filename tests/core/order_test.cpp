// The core's own stable sort against the standard library's: the same order
// for every length up to past a few powers of two, with many equal keys
// (whose first order must stay), on keys compared by a part only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "core/order.h"

namespace {

struct Row {
  int key;  // compared
  int tag;  // where it started: not compared, shows that equal keys keep their order
  bool operator==(const Row&) const = default;
};

TEST(Order, StableSortMatchesTheStandardOne) {
  std::mt19937 random(7);
  for (std::size_t n = 0; n <= 70; ++n)
    for (const int keys : {1, 3, 1000}) {
      std::vector<Row> rows;
      for (std::size_t i = 0; i < n; ++i) rows.push_back({static_cast<int>(random() % keys), static_cast<int>(i)});
      std::vector<Row> expected = rows;
      std::stable_sort(expected.begin(), expected.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
      ichi::stableSort(rows, [](const Row& a, const Row& b) { return a.key < b.key; });
      EXPECT_EQ(rows, expected) << n << " rows, " << keys << " keys";
    }
}

TEST(Order, DescendingAndPairs) {
  std::vector<std::size_t> near{3, 9, 1, 9, 0, 4};
  ichi::stableSort(near, std::greater<>());
  EXPECT_EQ(near, (std::vector<std::size_t>{9, 9, 4, 3, 1, 0}));
  std::vector<std::pair<std::size_t, std::size_t>> at{{5, 0}, {2, 1}, {5, 2}, {2, 3}, {0, 4}};
  ichi::stableSort(at, std::less<>());
  EXPECT_EQ(at, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 4}, {2, 1}, {2, 3}, {5, 0}, {5, 2}}));
}

}  // namespace
