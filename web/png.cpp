#include "web/png.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

// Fast first: the rows go unfiltered, and the only matches looked for are
// the pixel to the left, the one above and the two beside that, which is
// where a picture of flat paper, a grid and antialiased lines repeats
// itself. Each block of tokens then gets its own Huffman codes, or the fixed
// ones, or is stored, whichever is shortest. Small code too: it is part of
// the page.

namespace ichi::png {
namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr std::size_t kMinMatch = 3, kMaxMatch = 258, kWindow = 32768;
constexpr std::size_t kBlockTokens = std::size_t{1} << 15;
constexpr std::size_t kIdatBytes = std::size_t{1} << 20;

// ---- checksums ----------------------------------------------------------------

// Filled on first use rather than stored: the page carries code, not tables.
u32 crcTable[256];

u32 crc32(const u8* p, std::size_t n) {
  if (crcTable[1] == 0)
    for (u32 k = 0; k < 256; ++k) {
      u32 c = k;
      for (int b = 0; b < 8; ++b) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      crcTable[k] = c;
    }
  u32 c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = crcTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

u32 adler32(const u8* p, std::size_t n) {
  u32 a = 1, b = 0;
  while (n > 0) {
    // 5552 bytes is the most that cannot overflow b before the modulo.
    std::size_t k = std::min<std::size_t>(n, 5552);
    n -= k;
    while (k-- > 0) {
      a += *p++;
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return (b << 16) | a;
}

// ---- deflate's alphabets --------------------------------------------------------
// Lengths and distances come in codes of one base and a few extra bits, the
// codes' ranges doubling every two (distances) or four (lengths) codes.

struct Code {
  int code, extraBits;
  u32 extra;
};

// Match lengths 3 .. 258: length codes 0 .. 28 (symbols 257 .. 285).
Code lengthCode(u32 length) {
  if (length == kMaxMatch) return {28, 0, 0};
  const u32 x = length - 3;
  if (x < 8) return {static_cast<int>(x), 0, 0};
  const int nb = std::bit_width(x) - 1;  // >= 3
  const u32 top = (x >> (nb - 2)) & 3;
  return {4 * (nb - 1) + static_cast<int>(top), nb - 2, x - ((4 + top) << (nb - 2))};
}

// Distances 1 .. 32768: codes 0 .. 29.
Code distanceCode(u32 d) {
  const u32 x = d - 1;
  if (x < 4) return {static_cast<int>(x), 0, 0};
  const int nb = std::bit_width(x) - 1;  // >= 2
  const u32 top = (x >> (nb - 1)) & 1;
  return {2 * nb + static_cast<int>(top), nb - 1, x - ((2 + top) << (nb - 1))};
}

int lengthExtraBits(int code) { return code < 8 || code == 28 ? 0 : code / 4 - 1; }
int distanceExtraBits(int code) { return code < 4 ? 0 : code / 2 - 1; }

constexpr int kLitLenSymbols = 286, kDistSymbols = 30, kCodeLenSymbols = 19;
constexpr u8 kCodeLenOrder[kCodeLenSymbols] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// ---- Huffman codes ----------------------------------------------------------------

// Code lengths for `n` (<= 288) symbols of the given frequencies, none over
// `limit` bits: a Huffman tree, its too deep leaves lifted as zlib does. At
// least two symbols get a code, so that every decoder takes the tree.
void codeLengths(const u32* freq, int n, int limit, u8* len) {
  std::fill(len, len + n, u8{0});
  int order[288];
  int m = 0;
  // The used symbols by rising frequency (an insertion sort: a few hundred
  // symbols, and no sort's code to carry).
  for (int s = 0; s < n; ++s) {
    if (freq[s] == 0) continue;
    int j = m++;
    for (; j > 0 && freq[order[j - 1]] > freq[s]; --j) order[j] = order[j - 1];
    order[j] = s;
  }
  if (m < 2) {
    const int only = m == 1 ? order[0] : 0;
    len[only] = 1;
    len[only == 0 ? 1 : 0] = 1;
    return;
  }
  // The two-queue construction: nodes 0 .. m-1 are the leaves by weight,
  // m .. 2m-2 the joins in the order made, which is by weight too.
  u64 weight[2 * 288];
  int parent[2 * 288];
  for (int i = 0; i < m; ++i) weight[i] = freq[order[i]];
  int leaf = 0, join = m, made = m;
  const auto take = [&] { return leaf < m && (join >= made || weight[leaf] <= weight[join]) ? leaf++ : join++; };
  for (; made < 2 * m - 1; ++made) {
    const int a = take(), b = take();
    weight[made] = weight[a] + weight[b];
    parent[a] = parent[b] = made;
  }
  int depth[2 * 288];
  depth[made - 1] = 0;
  int count[16] = {};
  for (int i = made - 2; i >= 0; --i) {
    depth[i] = depth[parent[i]] + 1;
    if (i < m) ++count[std::min(depth[i], limit)];
  }
  // Too deep leaves were put at `limit`; move codes down until the lengths
  // fill the code space exactly again.
  u32 total = 0;
  for (int l = 1; l <= limit; ++l) total += static_cast<u32>(count[l]) << (limit - l);
  for (; total > (1u << limit); --total) {
    --count[limit];
    for (int l = limit - 1; l > 0; --l)
      if (count[l] > 0) {
        --count[l];
        count[l + 1] += 2;
        break;
      }
  }
  // The rarest symbols get the longest codes.
  int i = 0;
  for (int l = limit; l > 0; --l)
    for (int k = 0; k < count[l]; ++k) len[order[i++]] = static_cast<u8>(l);
}

// Canonical codes for the lengths, bit-reversed for deflate's LSB-first order.
void canonicalCodes(const u8* len, int n, u32* code) {
  u32 count[17] = {}, next[17] = {};
  for (int s = 0; s < n; ++s) ++count[len[s]];
  count[0] = 0;
  for (int l = 1; l <= 16; ++l) next[l] = (next[l - 1] + count[l - 1]) << 1;
  for (int s = 0; s < n; ++s) {
    const u32 v = next[len[s]]++;
    u32 r = 0;
    for (int b = 0; b < len[s]; ++b) r |= ((v >> b) & 1) << (len[s] - 1 - b);
    code[s] = r;
  }
}

// ---- bits out -------------------------------------------------------------------

class BitWriter {
 public:
  explicit BitWriter(u8* out) : at_(out) {}
  void put(u32 bits, int count) {
    acc_ |= static_cast<u64>(bits) << n_;
    n_ += count;
    if (n_ >= 32) {
      for (int k = 0; k < 4; ++k) *at_++ = static_cast<u8>(acc_ >> (8 * k));
      acc_ >>= 32;
      n_ -= 32;
    }
  }
  // To the next whole byte, with zero bits.
  void align() {
    for (; n_ > 0; n_ -= 8, acc_ >>= 8) *at_++ = static_cast<u8>(acc_);
    n_ = 0;
  }
  u8* at() const { return at_; }

 private:
  u8* at_;
  u64 acc_ = 0;
  int n_ = 0;
};

// ---- blocks ----------------------------------------------------------------------

// A token: a literal byte (< 256), or a match as length << 16 | distance.
using Token = u32;

struct Codes {
  u8 litLen[288] = {};
  u8 dist[32] = {};
};

Codes fixedCodes() {
  Codes f;
  for (int s = 0; s < 288; ++s) f.litLen[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  std::fill(f.dist, f.dist + 32, u8{5});
  return f;
}

struct Counts {
  u32 litLen[288] = {};
  u32 dist[32] = {};
};

// The bits of the tokens under the codes, the block's header not counted.
u64 tokenBits(const Counts& f, const Codes& c) {
  u64 bits = 0;
  for (int s = 0; s < kLitLenSymbols; ++s)
    bits += static_cast<u64>(f.litLen[s]) * static_cast<u64>(c.litLen[s] + (s > 256 ? lengthExtraBits(s - 257) : 0));
  for (int s = 0; s < kDistSymbols; ++s) bits += static_cast<u64>(f.dist[s]) * static_cast<u64>(c.dist[s] + distanceExtraBits(s));
  return bits;
}

// A dynamic block's header: the two codes' lengths, run-length coded, under
// a code of their own.
struct Header {
  int hlit = kLitLenSymbols, hdist = kDistSymbols, hclen = kCodeLenSymbols;
  u8 runs[2 * (kLitLenSymbols + kDistSymbols)];  // code-length symbols, each with its extra value
  int nRuns = 0;
  u8 clLen[kCodeLenSymbols] = {};
  u32 clCode[kCodeLenSymbols] = {};
  u64 bits = 0;
};

void makeHeader(const Codes& c, Header& h) {
  while (h.hlit > 257 && c.litLen[h.hlit - 1] == 0) --h.hlit;
  while (h.hdist > 1 && c.dist[h.hdist - 1] == 0) --h.hdist;
  u8 all[kLitLenSymbols + kDistSymbols];
  std::copy(c.litLen, c.litLen + h.hlit, all);
  std::copy(c.dist, c.dist + h.hdist, all + h.hlit);
  const int n = h.hlit + h.hdist;
  u32 freq[kCodeLenSymbols] = {};
  const auto emit = [&](u8 symbol, u8 extra) {
    h.runs[h.nRuns++] = symbol;
    h.runs[h.nRuns++] = extra;
    ++freq[symbol];
  };
  for (int i = 0; i < n;) {
    const u8 v = all[i];
    int run = 1;
    while (i + run < n && all[i + run] == v) ++run;
    i += run;
    if (v != 0) {
      emit(v, 0);
      --run;
      for (; run >= 3; run -= std::min(run, 6)) emit(16, static_cast<u8>(std::min(run, 6) - 3));
    } else {
      for (; run >= 11; run -= std::min(run, 138)) emit(18, static_cast<u8>(std::min(run, 138) - 11));
      if (run >= 3) emit(17, static_cast<u8>(run - 3)), run = 0;
    }
    for (; run > 0; --run) emit(v, 0);
  }
  codeLengths(freq, kCodeLenSymbols, 7, h.clLen);
  canonicalCodes(h.clLen, kCodeLenSymbols, h.clCode);
  while (h.hclen > 4 && h.clLen[kCodeLenOrder[h.hclen - 1]] == 0) --h.hclen;
  h.bits = 5 + 5 + 4 + 3 * static_cast<u64>(h.hclen);
  for (int s = 0; s < kCodeLenSymbols; ++s) h.bits += static_cast<u64>(freq[s]) * (h.clLen[s] + (s == 16 ? 2 : s == 17 ? 3 : s == 18 ? 7 : 0));
}

void putTokens(BitWriter& w, const Token* tokens, std::size_t n, const Codes& c) {
  u32 lc[288], dc[32];
  canonicalCodes(c.litLen, 288, lc);
  canonicalCodes(c.dist, 32, dc);
  for (std::size_t i = 0; i < n; ++i) {
    const Token t = tokens[i];
    if (t < 256) {
      w.put(lc[t], c.litLen[t]);
      continue;
    }
    const Code l = lengthCode(t >> 16), d = distanceCode(t & 0xFFFF);
    w.put(lc[257 + l.code], c.litLen[257 + l.code]);
    w.put(l.extra, l.extraBits);
    w.put(dc[d.code], c.dist[d.code]);
    w.put(d.extra, d.extraBits);
  }
  w.put(lc[256], c.litLen[256]);
}

// The most bytes a stored copy of `n` bytes takes, headers and all.
std::size_t storedBytes(std::size_t n) { return n + 5 * (n / 65535 + 2); }

// One block (or, stored, as many as its bytes need) of the tokens that
// stand for `raw`.
void putBlock(BitWriter& w, const Token* tokens, std::size_t n, const u8* raw, std::size_t rawBytes, bool last) {
  Counts f;
  for (std::size_t i = 0; i < n; ++i) {
    const Token t = tokens[i];
    if (t < 256) {
      ++f.litLen[t];
    } else {
      ++f.litLen[257 + lengthCode(t >> 16).code];
      ++f.dist[distanceCode(t & 0xFFFF).code];
    }
  }
  f.litLen[256] = 1;
  Codes dynamic;
  codeLengths(f.litLen, kLitLenSymbols, 15, dynamic.litLen);
  codeLengths(f.dist, kDistSymbols, 15, dynamic.dist);
  Header h;
  makeHeader(dynamic, h);
  const Codes fixed = fixedCodes();
  const u64 dynamicBits = 3 + h.bits + tokenBits(f, dynamic), fixedBits = 3 + tokenBits(f, fixed);
  if (static_cast<u64>(storedBytes(rawBytes)) * 8 < std::min(dynamicBits, fixedBits)) {
    std::size_t at = 0;
    do {
      const std::size_t k = std::min<std::size_t>(rawBytes - at, 65535);
      w.put(last && at + k == rawBytes ? 1 : 0, 3);
      w.align();
      w.put(static_cast<u32>(k), 16);
      w.put(static_cast<u32>(k ^ 0xFFFF), 16);
      for (std::size_t i = 0; i < k; ++i) w.put(raw[at + i], 8);
      at += k;
    } while (at < rawBytes);
    return;
  }
  if (fixedBits <= dynamicBits) {
    w.put(last ? 3 : 2, 3);  // the last flag, then 01: fixed codes
    putTokens(w, tokens, n, fixed);
    return;
  }
  w.put(last ? 5 : 4, 3);  // 10: codes of its own
  w.put(static_cast<u32>(h.hlit - 257), 5);
  w.put(static_cast<u32>(h.hdist - 1), 5);
  w.put(static_cast<u32>(h.hclen - 4), 4);
  for (int i = 0; i < h.hclen; ++i) w.put(h.clLen[kCodeLenOrder[i]], 3);
  for (int i = 0; i < h.nRuns; i += 2) {
    const u8 s = h.runs[i];
    w.put(h.clCode[s], h.clLen[s]);
    if (s >= 16) w.put(h.runs[i + 1], s == 16 ? 2 : s == 17 ? 3 : 7);
  }
  putTokens(w, tokens, n, dynamic);
}

// How many bytes from p on equal those `d` before them, up to `limit`.
std::size_t matchLength(const u8* p, std::size_t d, std::size_t limit) {
  std::size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= limit; k += 8) {
      u64 a, b;
      std::memcpy(&a, p + k, 8);
      std::memcpy(&b, p + k - d, 8);
      if (const u64 x = a ^ b) return k + static_cast<std::size_t>(std::countr_zero(x) >> 3);
    }
  }
  while (k < limit && p[k] == p[k - d]) ++k;
  return k;
}

// The zlib stream of `raw`, whose rows are `row` bytes apart and pixels
// `pixel` bytes, written at `out`; its end (null when out of memory).
u8* deflate(const u8* raw, std::size_t n, std::size_t row, std::size_t pixel, u8* out) {
  *out++ = 0x78;  // deflate, 32 KiB window
  *out++ = 0x01;  // fastest; (0x78 << 8 | 0x01) % 31 == 0
  BitWriter w(out);
  // Where to look back: left, above, above left, above right.
  const std::size_t tries[4] = {pixel, row, row + pixel, row - pixel};
  const std::unique_ptr<Token[]> tokens(new (std::nothrow) Token[kBlockTokens]);
  if (!tokens) return nullptr;
  std::size_t i = 0;
  do {
    const std::size_t start = i;
    std::size_t t = 0;
    while (i < n && t < kBlockTokens) {
      const std::size_t limit = std::min(kMaxMatch, n - i);
      std::size_t best = 0, bestD = 0;
      for (const std::size_t d : tries) {
        if (d > i || d > kWindow || raw[i] != raw[i - d]) continue;
        const std::size_t l = matchLength(raw + i, d, limit);
        if (l > best) best = l, bestD = d;
        if (best == limit) break;
      }
      if (best >= kMinMatch) {
        tokens[t++] = static_cast<Token>(best << 16 | bestD);
        i += best;
      } else {
        tokens[t++] = raw[i++];
      }
    }
    putBlock(w, tokens.get(), t, raw + start, i - start, i == n);
  } while (i < n);
  w.align();
  out = w.at();
  const u32 a = adler32(raw, n);
  for (int k = 0; k < 4; ++k) *out++ = static_cast<u8>(a >> (24 - 8 * k));
  return out;
}

u8* put32(u8* out, u32 v) {
  for (int k = 0; k < 4; ++k) *out++ = static_cast<u8>(v >> (24 - 8 * k));
  return out;
}

// A chunk whose `n` bytes of data already stand at out + 8; its end.
u8* chunk(u8* out, const char* type, std::size_t n) {
  put32(out, static_cast<u32>(n));
  std::memcpy(out + 4, type, 4);
  return put32(out + 8 + n, crc32(out + 4, n + 4));
}

}  // namespace

std::vector<u8> encode(const u8* rgba, int width, int height, std::size_t stride) {
  // The unfiltered rows must fit in memory as one buffer, and its size in
  // 31 bits, as a PNG chunk's length must.
  if (!rgba || width <= 0 || height <= 0 || stride < static_cast<std::size_t>(width) * 4) return {};
  const u64 rgbaRows = static_cast<u64>(height) * (1 + static_cast<u64>(width) * 4);
  if (rgbaRows > (u64{1} << 30) || rgbaRows > std::numeric_limits<std::size_t>::max() / 4) return {};
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);

  // RGB when every pixel is opaque; copied a pixel a word, the fourth byte
  // overwritten by the next pixel (or the next row's filter byte).
  const std::unique_ptr<u8[]> raw(new (std::nothrow) u8[static_cast<std::size_t>(rgbaRows) + 1]);
  if (!raw) return {};
  u32 alpha = 0xFF;
  for (std::size_t y = 0; y < h; ++y) {
    u8* q = raw.get() + y * (1 + 3 * w);
    const u8* p = rgba + y * stride;
    *q++ = 0;  // filter: none
    for (std::size_t x = 0; x < w; ++x, p += 4, q += 3) {
      u32 v;
      std::memcpy(&v, p, 4);
      std::memcpy(q, &v, 4);
      alpha &= p[3];
    }
  }
  const bool opaque = alpha == 0xFF;
  const std::size_t pixel = opaque ? 3 : 4, row = 1 + w * pixel, n = row * h;
  if (!opaque)
    for (std::size_t y = 0; y < h; ++y) {
      raw[y * row] = 0;
      std::memcpy(raw.get() + y * row + 1, rgba + y * stride, w * 4);
    }

  // A block is never longer than storedBytes() of the bytes it stands for,
  // and each but the last stands for kBlockTokens bytes or more: at most 11
  // bytes more a block, 5 more every 65535 bytes, and the zlib frame. (Not a
  // vector: its zeroing of the bytes costs more than the encoding.)
  const std::size_t zMost = 2 + n + n / 512 + 64 + 4;
  const std::size_t most = 8 + 25 + zMost + 12 * (zMost / kIdatBytes + 1) + 12;
  const std::unique_ptr<u8[]> out(new (std::nothrow) u8[most]);
  if (!out) return {};
  static const u8 signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  u8* at = std::copy(signature, signature + 8, out.get());
  u8* ihdr = at + 8;
  put32(ihdr, static_cast<u32>(width));
  put32(ihdr + 4, static_cast<u32>(height));
  ihdr[8] = 8;               // bits per sample
  ihdr[9] = opaque ? 2 : 6;  // RGB, or RGB and alpha
  ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, PNG's filters, not interlaced
  at = chunk(at, "IHDR", 13);
  // The stream is written once, where the first IDAT's data starts; more
  // IDATs (each 12 bytes of framing) then move what follows along.
  u8* z = at + 8;
  const u8* zEnd = deflate(raw.get(), n, row, pixel, z);
  if (!zEnd) return {};
  const std::size_t zBytes = static_cast<std::size_t>(zEnd - z);
  const std::size_t idats = (zBytes + kIdatBytes - 1) / kIdatBytes;
  for (std::size_t k = idats; k-- > 1;)
    std::memmove(z + k * (kIdatBytes + 12), z + k * kIdatBytes, std::min(kIdatBytes, zBytes - k * kIdatBytes));
  for (std::size_t k = 0; k < idats; ++k) at = chunk(at, "IDAT", std::min(kIdatBytes, zBytes - k * kIdatBytes));
  at = chunk(at, "IEND", 0);
  return std::vector<u8>(out.get(), at);
}

}  // namespace ichi::png
