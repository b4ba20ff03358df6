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
inline std::vector<std::size_t> stableOrder(std::size_t n, bool (*less)(const void*, std::size_t, std::size_t),
                                            const void* context) {
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  struct By {
    bool (*less)(const void*, std::size_t, std::size_t);
    const void* context;
    bool operator()(std::size_t a, std::size_t b) const { return less(context, a, b); }
  };
  std::stable_sort(order.begin(), order.end(), By{less, context});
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
