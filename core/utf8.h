#pragma once
// UTF-8 one code point at a time, for the reader of problem files and for
// the JSON writer: the same rule of what is well-formed on both sides.

#include <cstddef>
#include <string>
#include <string_view>

namespace ichi::utf8 {

// The code point at s[i], advancing i past it; -1 (i left where it was) for
// a byte sequence that is not well-formed UTF-8, overlong forms and
// surrogates included.
inline long decode(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c = byte(i);
  if (c < 0x80) return static_cast<long>(s[i++]);
  int more;
  long cp, least;
  if (c >= 0xC2 && c <= 0xDF) more = 1, cp = c & 0x1F, least = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) more = 2, cp = c & 0x0F, least = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) more = 3, cp = c & 0x07, least = 0x10000;
  else return -1;
  if (s.size() - i <= static_cast<std::size_t>(more)) return -1;
  for (int k = 1; k <= more; ++k) {
    const unsigned b = byte(i + k);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += more + 1;
  return cp;
}

inline void append(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace ichi::utf8
