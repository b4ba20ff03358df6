#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace ichi {

// The indices 0 … n-1 in the order `less(context, a, b)` gives, equal ones as
// they were. One sort of plain indices serves every kind of row: the web
// module would otherwise carry a stable sort for each type and comparison.
// A merge sort from the bottom up, as std::stable_sort would order them, in
// a tenth of its code: runs of `width` merged in pairs, the right-hand item
// going first only when it is strictly less.
inline std::vector<std::size_t> stableOrder(std::size_t n, bool (*less)(const void*, std::size_t, std::size_t),
                                            const void* context) {
  std::vector<std::size_t> order(n), merged(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::size_t a = lo, b = mid, k = lo;
      while (a < mid && b < hi) merged[k++] = less(context, order[b], order[a]) ? order[b++] : order[a++];
      while (a < mid) merged[k++] = order[a++];
      while (b < hi) merged[k++] = order[b++];
    }
    order.swap(merged);
  }
  return order;
}

// std::stable_sort of a whole vector, through stableOrder: the same order.
template <class T, class Less>
void stableSort(std::vector<T>& v, Less less) {
  struct Context {
    const std::vector<T>& v;
    Less& less;
  } context{v, less};
  const std::vector<std::size_t> order = stableOrder(
      v.size(),
      [](const void* c, std::size_t a, std::size_t b) {
        const auto& [items, by] = *static_cast<const Context*>(c);
        return static_cast<bool>(by(items[a], items[b]));
      },
      &context);
  std::vector<T> sorted;
  sorted.reserve(v.size());
  for (const std::size_t i : order) sorted.push_back(std::move(v[i]));
  v = std::move(sorted);
}

}  // namespace ichi
