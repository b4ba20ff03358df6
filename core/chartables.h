#pragma once
// Which code points a name or a title may not hold unseen, as sorted,
// closed ranges. Made from the Unicode data of Debian's python3 (Unicode
// 14.0.0) with:
//   python3 -c 'import unicodedata as u; print([c for c in range(0x110000)
//               if u.category(chr(c)) == "Cf"])'
// folded into runs (and the same for "Zs"). Regenerate the same way when
// Debian's Unicode moves on.

#include <cstddef>
#include <cstdint>

namespace ichi::chars {

struct CodeRange {
  std::uint32_t first, last;
};

// Format characters (Cf): zero-width spaces and joiners, direction marks and
// overrides, the byte-order mark, soft hyphen. They show nothing, or turn
// the rest of a line round.
inline constexpr CodeRange kFormat[] = {
    {0x00AD, 0x00AD},
    {0x0600, 0x0605},
    {0x061C, 0x061C},
    {0x06DD, 0x06DD},
    {0x070F, 0x070F},
    {0x0890, 0x0891},
    {0x08E2, 0x08E2},
    {0x180E, 0x180E},
    {0x200B, 0x200F},
    {0x202A, 0x202E},
    {0x2060, 0x2064},
    {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},
    {0x110BD, 0x110BD},
    {0x110CD, 0x110CD},
    {0x13430, 0x13438},
    {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A},
    {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

// Space separators (Zs): blanks of every width, the ideographic one too.
inline constexpr CodeRange kSpace[] = {
    {0x0020, 0x0020},
    {0x00A0, 0x00A0},
    {0x1680, 0x1680},
    {0x2000, 0x200A},
    {0x202F, 0x202F},
    {0x205F, 0x205F},
    {0x3000, 0x3000},
};

// Whether cp lies in one of the sorted ranges.
template <std::size_t N>
constexpr bool inRanges(const CodeRange (&table)[N], std::uint32_t cp) {
  std::size_t lo = 0, hi = N;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (cp < table[mid].first) hi = mid;
    else if (cp > table[mid].last) lo = mid + 1;
    else return true;
  }
  return false;
}

}  // namespace ichi::chars
