#include "web/png.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

// Fast first: the rows go unfiltered, and the only matches looked for are
// the pixel to the left, the one above and the two beside that, which is
// where a picture of flat paper, a grid and antialiased lines repeats
// itself. Each block of tokens then gets its own Huffman codes, or the fixed
// ones, or is stored, whichever is shortest.

namespace ichi::png {
namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr std::size_t kMinMatch = 3, kMaxMatch = 258, kWindow = 32768;
constexpr std::size_t kBlockTokens = std::size_t{1} << 15;
constexpr std::size_t kIdatBytes = std::size_t{1} << 20;

// ---- checksums ----------------------------------------------------------------

constexpr std::array<u32, 256> kCrcTable = [] {
  std::array<u32, 256> t{};
  for (u32 n = 0; n < 256; ++n) {
    u32 c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}();

u32 crc32(const u8* p, std::size_t n) {
  u32 c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = kCrcTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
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

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// The length code (0 .. 28, symbol 257 + it) of every match length.
constexpr std::array<u8, kMaxMatch + 1> kLengthCode = [] {
  std::array<u8, kMaxMatch + 1> t{};
  for (int c = 0; c < 29; ++c)
    for (int l = kLengthBase[c]; l < (c == 28 ? 259 : kLengthBase[c + 1]); ++l) t[l] = static_cast<u8>(c);
  return t;
}();

struct DistanceCode {
  int code, extraBits, extra;
};

// Distances 1 .. 32768: codes 0 .. 3 alone, then two codes per power of two.
DistanceCode distanceCode(u32 d) {
  const u32 x = d - 1;
  if (x < 4) return {static_cast<int>(x), 0, 0};
  const int nb = std::bit_width(x) - 1;  // >= 2
  const int code = 2 * nb + static_cast<int>((x >> (nb - 1)) & 1);
  const u32 base = (2u + (code & 1)) << (nb - 1);
  return {code, nb - 1, static_cast<int>(x - base)};
}

constexpr int kLitLenSymbols = 286, kDistSymbols = 30, kCodeLenSymbols = 19;
constexpr std::array<u8, kCodeLenSymbols> kCodeLenOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// ---- Huffman codes ----------------------------------------------------------------

// Code lengths for `n` symbols of the given frequencies, none over `limit`
// bits: a Huffman tree, its deepest leaves lifted as zlib does. At least two
// symbols get a code, so that every decoder takes the tree.
void codeLengths(const u32* freq, int n, int limit, u8* len) {
  std::fill(len, len + n, u8{0});
  std::array<int, 288> order{};
  int m = 0;
  for (int s = 0; s < n; ++s)
    if (freq[s] > 0) order[static_cast<std::size_t>(m++)] = s;
  if (m < 2) {
    const int only = m == 1 ? order[0] : 0;
    len[only] = 1;
    len[only == 0 ? 1 : 0] = 1;
    return;
  }
  std::stable_sort(order.begin(), order.begin() + m, [&](int a, int b) { return freq[a] < freq[b]; });
  // The two-queue construction over leaves sorted by weight: nodes 0 .. m-1
  // are the leaves in that order, m .. 2m-2 the joins in the order made.
  std::array<u64, 2 * 288> weight{};
  std::array<int, 2 * 288> parent{};
  for (int i = 0; i < m; ++i) weight[static_cast<std::size_t>(i)] = freq[order[static_cast<std::size_t>(i)]];
  int leaf = 0, join = m, made = m;
  auto take = [&] {
    if (leaf < m && (join >= made || weight[static_cast<std::size_t>(leaf)] <= weight[static_cast<std::size_t>(join)])) return leaf++;
    return join++;
  };
  while (made < 2 * m - 1) {
    const int a = take(), b = take();
    weight[static_cast<std::size_t>(made)] = weight[static_cast<std::size_t>(a)] + weight[static_cast<std::size_t>(b)];
    parent[static_cast<std::size_t>(a)] = parent[static_cast<std::size_t>(b)] = made;
    ++made;
  }
  std::array<int, 2 * 288> depth{};
  depth[static_cast<std::size_t>(made - 1)] = 0;
  for (int i = made - 2; i >= 0; --i) depth[static_cast<std::size_t>(i)] = depth[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])] + 1;
  std::array<int, 16> count{};
  for (int i = 0; i < m; ++i) ++count[static_cast<std::size_t>(std::min(depth[static_cast<std::size_t>(i)], limit))];
  // Too deep leaves were put at `limit`; move codes down until the lengths
  // fill the code space exactly again.
  u32 total = 0;
  for (int l = 1; l <= limit; ++l) total += static_cast<u32>(count[static_cast<std::size_t>(l)]) << (limit - l);
  while (total > (1u << limit)) {
    --count[static_cast<std::size_t>(limit)];
    for (int l = limit - 1; l > 0; --l)
      if (count[static_cast<std::size_t>(l)] > 0) {
        --count[static_cast<std::size_t>(l)];
        count[static_cast<std::size_t>(l + 1)] += 2;
        break;
      }
    --total;
  }
  // The rarest symbols get the longest codes.
  int i = 0;
  for (int l = limit; l > 0; --l)
    for (int k = 0; k < count[static_cast<std::size_t>(l)]; ++k) len[order[static_cast<std::size_t>(i++)]] = static_cast<u8>(l);
}

// Canonical codes for the lengths, bit-reversed for deflate's LSB-first order.
void canonicalCodes(const u8* len, int n, u32* code) {
  std::array<u32, 17> count{}, next{};
  for (int s = 0; s < n; ++s) ++count[len[s]];
  count[0] = 0;
  u32 c = 0;
  for (int l = 1; l <= 16; ++l) {
    c = (c + count[static_cast<std::size_t>(l - 1)]) << 1;
    next[static_cast<std::size_t>(l)] = c;
  }
  for (int s = 0; s < n; ++s) {
    if (len[s] == 0) {
      code[s] = 0;
      continue;
    }
    const u32 v = next[len[s]]++;
    u32 r = 0;
    for (int b = 0; b < len[s]; ++b) r |= ((v >> b) & 1) << (len[s] - 1 - b);
    code[s] = r;
  }
}

// ---- bits out -------------------------------------------------------------------

class BitWriter {
 public:
  explicit BitWriter(std::vector<u8>& out) : out_(out) {}
  void put(u32 bits, int count) {
    acc_ |= static_cast<u64>(bits) << n_;
    n_ += count;
    if (n_ >= 32) {
      const u8 b[4] = {static_cast<u8>(acc_), static_cast<u8>(acc_ >> 8), static_cast<u8>(acc_ >> 16), static_cast<u8>(acc_ >> 24)};
      out_.insert(out_.end(), b, b + 4);
      acc_ >>= 32;
      n_ -= 32;
    }
  }
  // To the next whole byte, with zero bits.
  void align() {
    while (n_ > 0) {
      out_.push_back(static_cast<u8>(acc_));
      acc_ >>= 8;
      n_ = n_ > 8 ? n_ - 8 : 0;
    }
    acc_ = 0;
  }

 private:
  std::vector<u8>& out_;
  u64 acc_ = 0;
  int n_ = 0;
};

// ---- blocks ----------------------------------------------------------------------

// A token: a literal byte (< 256), or a match as length << 16 | distance.
using Token = u32;
constexpr Token match(std::size_t length, std::size_t distance) {
  return static_cast<Token>(length << 16 | distance);
}

struct Codes {
  std::array<u8, 288> litLen{};
  std::array<u8, 32> dist{};
};

const Codes& fixedCodes() {
  static const Codes c = [] {
    Codes f;
    for (int s = 0; s < 288; ++s) f.litLen[static_cast<std::size_t>(s)] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    f.dist.fill(5);
    return f;
  }();
  return c;
}

// The bits of the tokens under the codes, the block's header not counted.
u64 tokenBits(const std::array<u32, 288>& litFreq, const std::array<u32, 32>& distFreq, const Codes& c) {
  u64 bits = 0;
  for (int s = 0; s < kLitLenSymbols; ++s) {
    const u64 extra = s > 256 ? static_cast<u64>(kLengthExtra[static_cast<std::size_t>(s - 257)]) : 0;
    bits += litFreq[static_cast<std::size_t>(s)] * (c.litLen[static_cast<std::size_t>(s)] + extra);
  }
  for (int s = 0; s < kDistSymbols; ++s) {
    const u64 extra = s < 4 ? 0 : static_cast<u64>(s / 2 - 1);
    bits += distFreq[static_cast<std::size_t>(s)] * (c.dist[static_cast<std::size_t>(s)] + extra);
  }
  return bits;
}

// A dynamic block's header: the two codes' lengths, run-length coded, under
// a code of their own.
struct Header {
  int hlit = 257, hdist = 1, hclen = 4;
  std::vector<u8> runs;      // code-length symbols, each followed by its extra value
  std::array<u8, kCodeLenSymbols> clLen{};
  std::array<u32, kCodeLenSymbols> clCode{};
  u64 bits = 0;
};

Header headerOf(const Codes& c) {
  Header h;
  h.hlit = kLitLenSymbols;
  while (h.hlit > 257 && c.litLen[static_cast<std::size_t>(h.hlit - 1)] == 0) --h.hlit;
  h.hdist = kDistSymbols;
  while (h.hdist > 1 && c.dist[static_cast<std::size_t>(h.hdist - 1)] == 0) --h.hdist;
  std::vector<u8> all(c.litLen.begin(), c.litLen.begin() + h.hlit);
  all.insert(all.end(), c.dist.begin(), c.dist.begin() + h.hdist);
  std::array<u32, kCodeLenSymbols> freq{};
  for (std::size_t i = 0; i < all.size();) {
    const u8 v = all[i];
    std::size_t run = 1;
    while (i + run < all.size() && all[i + run] == v) ++run;
    std::size_t left = run;
    if (v == 0) {
      while (left >= 11) {
        const std::size_t k = std::min<std::size_t>(left, 138);
        h.runs.push_back(18), h.runs.push_back(static_cast<u8>(k - 11)), ++freq[18];
        left -= k;
      }
      if (left >= 3) {
        h.runs.push_back(17), h.runs.push_back(static_cast<u8>(left - 3)), ++freq[17];
        left = 0;
      }
    } else {
      h.runs.push_back(v), h.runs.push_back(0), ++freq[v];
      --left;
      while (left >= 3) {
        const std::size_t k = std::min<std::size_t>(left, 6);
        h.runs.push_back(16), h.runs.push_back(static_cast<u8>(k - 3)), ++freq[16];
        left -= k;
      }
    }
    for (; left > 0; --left) h.runs.push_back(v), h.runs.push_back(0), ++freq[v];
    i += run;
  }
  codeLengths(freq.data(), kCodeLenSymbols, 7, h.clLen.data());
  canonicalCodes(h.clLen.data(), kCodeLenSymbols, h.clCode.data());
  h.hclen = kCodeLenSymbols;
  while (h.hclen > 4 && h.clLen[kCodeLenOrder[static_cast<std::size_t>(h.hclen - 1)]] == 0) --h.hclen;
  h.bits = 5 + 5 + 4 + 3 * static_cast<u64>(h.hclen);
  for (std::size_t i = 0; i < h.runs.size(); i += 2) {
    const u8 s = h.runs[i];
    h.bits += h.clLen[s] + (s == 16 ? 2 : s == 17 ? 3 : s == 18 ? 7 : 0);
  }
  return h;
}

void putTokens(BitWriter& w, const std::vector<Token>& tokens, const Codes& c) {
  std::array<u32, 288> lc{};
  std::array<u32, 32> dc{};
  canonicalCodes(c.litLen.data(), 288, lc.data());
  canonicalCodes(c.dist.data(), 32, dc.data());
  for (const Token t : tokens) {
    if (t < 256) {
      w.put(lc[t], c.litLen[t]);
      continue;
    }
    const u32 length = t >> 16, distance = t & 0xFFFF;
    const int lcode = kLengthCode[length];
    w.put(lc[static_cast<std::size_t>(257 + lcode)], c.litLen[static_cast<std::size_t>(257 + lcode)]);
    if (kLengthExtra[static_cast<std::size_t>(lcode)] > 0)
      w.put(length - static_cast<u32>(kLengthBase[static_cast<std::size_t>(lcode)]), kLengthExtra[static_cast<std::size_t>(lcode)]);
    const DistanceCode d = distanceCode(distance);
    w.put(dc[static_cast<std::size_t>(d.code)], c.dist[static_cast<std::size_t>(d.code)]);
    if (d.extraBits > 0) w.put(static_cast<u32>(d.extra), d.extraBits);
  }
  w.put(lc[256], c.litLen[256]);
}

// One block (or, stored, as many as its bytes need) of the tokens that
// stand for `raw`.
void putBlock(BitWriter& w, const std::vector<Token>& tokens, const u8* raw, std::size_t rawBytes, bool last) {
  std::array<u32, 288> litFreq{};
  std::array<u32, 32> distFreq{};
  for (const Token t : tokens) {
    if (t < 256) {
      ++litFreq[t];
    } else {
      ++litFreq[static_cast<std::size_t>(257 + kLengthCode[t >> 16])];
      ++distFreq[static_cast<std::size_t>(distanceCode(t & 0xFFFF).code)];
    }
  }
  litFreq[256] = 1;
  Codes dynamic;
  codeLengths(litFreq.data(), kLitLenSymbols, 15, dynamic.litLen.data());
  codeLengths(distFreq.data(), kDistSymbols, 15, dynamic.dist.data());
  const Header h = headerOf(dynamic);
  const u64 dynamicBits = 3 + h.bits + tokenBits(litFreq, distFreq, dynamic);
  const u64 fixedBits = 3 + tokenBits(litFreq, distFreq, fixedCodes());
  const u64 storedBits = (rawBytes + 5 * ((rawBytes + 65534) / 65535 + 1)) * 8;
  if (storedBits < dynamicBits && storedBits < fixedBits) {
    std::size_t at = 0;
    do {
      const std::size_t n = std::min<std::size_t>(rawBytes - at, 65535);
      w.put(last && at + n == rawBytes ? 1 : 0, 1);
      w.put(0, 2);
      w.align();
      w.put(static_cast<u32>(n), 16);
      w.put(static_cast<u32>(~n & 0xFFFF), 16);
      for (std::size_t i = 0; i < n; ++i) w.put(raw[at + i], 8);
      at += n;
    } while (at < rawBytes);
    return;
  }
  w.put(last ? 1 : 0, 1);
  if (fixedBits <= dynamicBits) {
    w.put(1, 2);
    putTokens(w, tokens, fixedCodes());
    return;
  }
  w.put(2, 2);
  w.put(static_cast<u32>(h.hlit - 257), 5);
  w.put(static_cast<u32>(h.hdist - 1), 5);
  w.put(static_cast<u32>(h.hclen - 4), 4);
  for (int i = 0; i < h.hclen; ++i) w.put(h.clLen[kCodeLenOrder[static_cast<std::size_t>(i)]], 3);
  for (std::size_t i = 0; i < h.runs.size(); i += 2) {
    const u8 s = h.runs[i];
    w.put(h.clCode[s], h.clLen[s]);
    if (s >= 16) w.put(h.runs[i + 1], s == 16 ? 2 : s == 17 ? 3 : 7);
  }
  putTokens(w, tokens, dynamic);
}

// How many bytes from p on equal those `d` before them, up to `limit`.
inline std::size_t matchLength(const u8* p, std::size_t d, std::size_t limit) {
  std::size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    while (k + 8 <= limit) {
      u64 a, b;
      std::memcpy(&a, p + k, 8);
      std::memcpy(&b, p + k - d, 8);
      if (const u64 x = a ^ b) return k + static_cast<std::size_t>(std::countr_zero(x) >> 3);
      k += 8;
    }
  }
  while (k < limit && p[k] == p[k - d]) ++k;
  return k;
}

// The zlib stream of `raw`, whose rows are `row` bytes apart and pixels
// `pixel` bytes.
void deflate(const u8* raw, std::size_t n, std::size_t row, std::size_t pixel, std::vector<u8>& out) {
  out.push_back(0x78);  // deflate, 32 KiB window
  out.push_back(0x01);  // fastest; (0x78 << 8 | 0x01) % 31 == 0
  BitWriter w(out);
  // Where to look back: left, above, above left, above right.
  const std::size_t tries[4] = {pixel, row, row + pixel, row - pixel};
  std::vector<Token> tokens;
  tokens.reserve(kBlockTokens);
  std::size_t i = 0;
  do {
    const std::size_t start = i;
    tokens.clear();
    while (i < n && tokens.size() < kBlockTokens) {
      const std::size_t limit = std::min(kMaxMatch, n - i);
      std::size_t best = 0, bestD = 0;
      for (const std::size_t d : tries) {
        if (d == 0 || d > i || d > kWindow) continue;
        const std::size_t l = matchLength(raw + i, d, limit);
        if (l > best) best = l, bestD = d;
      }
      if (best >= kMinMatch) {
        tokens.push_back(match(best, bestD));
        i += best;
      } else {
        tokens.push_back(raw[i++]);
      }
    }
    putBlock(w, tokens, raw + start, i - start, i == n);
  } while (i < n);
  w.align();
  const u32 a = adler32(raw, n);
  const u8 tail[4] = {static_cast<u8>(a >> 24), static_cast<u8>(a >> 16), static_cast<u8>(a >> 8), static_cast<u8>(a)};
  out.insert(out.end(), tail, tail + 4);
}

void put32(std::vector<u8>& out, u32 v) {
  const u8 b[4] = {static_cast<u8>(v >> 24), static_cast<u8>(v >> 16), static_cast<u8>(v >> 8), static_cast<u8>(v)};
  out.insert(out.end(), b, b + 4);
}

void chunk(std::vector<u8>& out, const char* type, const u8* data, std::size_t n) {
  put32(out, static_cast<u32>(n));
  const std::size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + n);
  put32(out, crc32(out.data() + at, n + 4));
}

}  // namespace

std::vector<u8> encode(const u8* rgba, int width, int height, std::size_t stride) {
  // PNG's own limit is 2^31 - 1 a side; the unfiltered rows must also fit
  // in memory as one buffer.
  if (!rgba || width <= 0 || height <= 0 || stride < static_cast<std::size_t>(width) * 4) return {};
  const u64 rawBytes = static_cast<u64>(height) * (1 + static_cast<u64>(width) * 4);
  if (rawBytes > (u64{1} << 31) || rawBytes > std::numeric_limits<std::size_t>::max() / 2) return {};
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);

  bool opaque = true;
  for (std::size_t y = 0; y < h && opaque; ++y) {
    const u8* p = rgba + y * stride + 3;
    for (std::size_t x = 0; x < w; ++x)
      if (p[4 * x] != 255) {
        opaque = false;
        break;
      }
  }
  const std::size_t pixel = opaque ? 3 : 4, row = 1 + w * pixel;
  std::vector<u8> raw(row * h);
  for (std::size_t y = 0; y < h; ++y) {
    u8* q = raw.data() + y * row;
    const u8* p = rgba + y * stride;
    *q++ = 0;  // filter: none
    if (!opaque) {
      std::memcpy(q, p, w * 4);
      continue;
    }
    for (std::size_t x = 0; x < w; ++x, p += 4, q += 3) {
      q[0] = p[0];
      q[1] = p[1];
      q[2] = p[2];
    }
  }
  std::vector<u8> z;
  z.reserve(raw.size() / 16 + 1024);
  deflate(raw.data(), raw.size(), row, pixel, z);

  std::vector<u8> out;
  out.reserve(z.size() + 64 + 12 * (z.size() / kIdatBytes));
  static const u8 signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), signature, signature + 8);
  u8 ihdr[13] = {};
  for (int k = 0; k < 4; ++k) {
    ihdr[k] = static_cast<u8>(static_cast<u32>(width) >> (24 - 8 * k));
    ihdr[4 + k] = static_cast<u8>(static_cast<u32>(height) >> (24 - 8 * k));
  }
  ihdr[8] = 8;                   // bits per sample
  ihdr[9] = opaque ? 2 : 6;      // RGB, or RGB and alpha
  chunk(out, "IHDR", ihdr, 13);  // deflate, adaptive filters, not interlaced: all 0
  for (std::size_t at = 0; at < z.size(); at += kIdatBytes)
    chunk(out, "IDAT", z.data() + at, std::min(kIdatBytes, z.size() - at));
  chunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace ichi::png
