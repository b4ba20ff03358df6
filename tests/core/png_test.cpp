// The page's PNG encoder, read back by an independent reader: zlib's own
// inflate (which checks the stream's Adler-32) and CRC-32, and a small
// unfiltering step written here.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "web/png.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The encoder's input: four bytes a pixel in the order R, G, B, A, with rows `stride` bytes apart.
// A stride above width * 4 leaves padding at each row's end, so a pixel is found at y * stride + x
// * 4, not through the width.
struct Picture {
  int width = 0, height = 0;
  std::size_t stride = 0;
  Bytes rgba;  // `stride` bytes a row
};

// decode() fills this in as it goes and gives up early on a broken file. `colourType` then may
// still be -1 and `rgba` empty, which expectSame() catches by its size check. `deflated` is the
// length of the IDAT bodies joined, without chunk framing.
struct Decoded {
  int width = 0, height = 0, colourType = -1, idats = 0;
  std::size_t deflated = 0;
  Bytes rgba;  // width * 4 bytes a row
};

// PNG stores its integers high byte first. Nothing is checked here: the caller makes sure that
// four bytes exist at `at`.
std::uint32_t be32(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Picks whichever of left, above and upper left is nearest to a + b - c. Ties go to a, then b,
// then c, and that order is part of the format: with a = 11, b = 8, c = 10 the estimate is 9, b
// and c are both 1 away, and b wins.
int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Reads an 8-bit RGB or RGBA PNG; any fault found is a test failure.
Decoded decode(const Bytes& png) {
  Decoded d;
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The least a PNG can take: 8 bytes of signature, an IHDR chunk of 12 + 13, and an IDAT and an
  // IEND of at least 12 each.
  EXPECT_GE(png.size(), 8u + 25 + 12 + 12);
  if (png.size() < 8 || !std::equal(signature, signature + 8, png.begin())) {
    ADD_FAILURE() << "no PNG signature";
    return d;
  }
  Bytes idat;
  std::vector<std::string> order;
  for (std::size_t at = 8; at < png.size();) {
    // Length, type and CRC take 12 bytes even in an empty chunk. This has to hold before the
    // length is read, and the length has to fit before the CRC or the body is.
    if (at + 12 > png.size()) {
      ADD_FAILURE() << "a chunk cut short at " << at;
      return d;
    }
    const std::uint32_t n = be32(png, at);
    if (at + 12 + n > png.size()) {
      ADD_FAILURE() << "a chunk longer than the file at " << at;
      return d;
    }
    const std::string type(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
    order.push_back(type);
    // A chunk's CRC covers its type and body but not its length, hence the start at `at` + 4 and
    // the n + 4 bytes.
    const std::uint32_t crc = static_cast<std::uint32_t>(::crc32(0, png.data() + at + 4, n + 4));
    EXPECT_EQ(be32(png, at + 8 + n), crc) << "CRC of " << type;
    const std::uint8_t* body = png.data() + at + 8;
    if (type == "IHDR") {
      EXPECT_EQ(n, 13u);
      d.width = static_cast<int>(be32(png, at + 8));
      d.height = static_cast<int>(be32(png, at + 12));
      EXPECT_EQ(body[8], 8) << "bit depth";
      d.colourType = body[9];
      EXPECT_EQ(body[10], 0) << "compression";
      EXPECT_EQ(body[11], 0) << "filter method";
      EXPECT_EQ(body[12], 0) << "interlace";
    } else if (type == "IDAT") {
      // The IDAT bodies form one zlib stream that may be split at any byte, so they are joined
      // before inflating.
      idat.insert(idat.end(), body, body + n);
      ++d.idats;
    }
    at += 12 + n;
  }
  EXPECT_FALSE(order.empty());
  // A file of the signature alone never enters the loop, and front() on an empty vector is
  // undefined.
  if (order.empty()) return d;
  EXPECT_EQ(order.front(), "IHDR");
  EXPECT_EQ(order.back(), "IEND");
  d.deflated = idat.size();
  const int bpp = d.colourType == 2 ? 3 : d.colourType == 6 ? 4 : 0;
  if (bpp == 0 || d.width <= 0 || d.height <= 0) {
    ADD_FAILURE() << "colour type " << d.colourType << ", " << d.width << " x " << d.height;
    return d;
  }
  // Each row is led by its filter byte: 257 RGB pixels take 1 + 771 = 772 bytes.
  const std::size_t row = 1 + static_cast<std::size_t>(d.width) * bpp;
  Bytes raw(row * static_cast<std::size_t>(d.height) + 1);  // one more: a longer stream shows
  uLongf rawLen = raw.size();
  uLong used = idat.size();
  // Both lengths work two ways: room and input on entry, bytes written and bytes consumed on
  // return. A `used` below the input's size therefore shows bytes left after the stream.
  const int z = uncompress2(raw.data(), &rawLen, idat.data(), &used);
  EXPECT_EQ(z, Z_OK) << "inflate: " << z;
  EXPECT_EQ(rawLen, raw.size() - 1) << "the rows' bytes";
  EXPECT_EQ(used, idat.size()) << "nothing after the stream";
  if (z != Z_OK || rawLen != raw.size() - 1) return d;
  d.rgba.assign(static_cast<std::size_t>(d.width) * 4 * static_cast<std::size_t>(d.height), 0);
  // The row above the first one counts as zeros.
  Bytes prev(row - 1, 0), cur(row - 1);
  for (int y = 0; y < d.height; ++y) {
    const std::uint8_t* r = raw.data() + static_cast<std::size_t>(y) * row;
    const int filter = r[0];
    EXPECT_LE(filter, 4) << "row " << y;
    for (std::size_t x = 0; x < row - 1; ++x) {
      // The left neighbour is the same channel one pixel back, so `bpp` bytes away; before the
      // first pixel it is zero.
      const int a = x >= static_cast<std::size_t>(bpp) ? cur[x - bpp] : 0, b = prev[x],
                c = x >= static_cast<std::size_t>(bpp) ? prev[x - bpp] : 0;
      // The average is taken in int, so that the sum keeps its ninth bit: (200 + 101) / 2 is 150.
      const int pred = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? paeth(a, b, c) : 0;
      // Filters add modulo 256, which the cast does: 250 + 10 gives 4.
      cur[x] = static_cast<std::uint8_t>(r[1 + x] + pred);
    }
    // RGB is widened to RGBA with alpha 255, so that expectSame() can compare either colour type
    // byte by byte.
    for (int x = 0; x < d.width; ++x)
      for (int k = 0; k < 4; ++k)
        d.rgba[(static_cast<std::size_t>(y) * d.width + x) * 4 + k] = k < bpp ? cur[static_cast<std::size_t>(x) * bpp + k] : 255;
    prev = cur;
  }
  return d;
}

// The colour is packed with red in the top byte: 0xFFFFC0FF gives FF, FF, C0 and alpha FF.
Picture blank(int w, int h, std::uint32_t rgba, std::size_t pad = 0) {
  Picture p{w, h, static_cast<std::size_t>(w) * 4 + pad, {}};
  p.rgba.assign(p.stride * static_cast<std::size_t>(h), 0xEE);  // the padding: never read as pixels
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 4; ++k) p.rgba[y * p.stride + x * 4 + k] = static_cast<std::uint8_t>(rgba >> (24 - 8 * k));
  return p;
}

// Points outside the picture are dropped, which lets graph() draw its lines and box at any size,
// even 1 x 77.
void set(Picture& p, int x, int y, std::uint32_t rgba) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  for (int k = 0; k < 4; ++k) p.rgba[y * p.stride + x * 4 + k] = static_cast<std::uint8_t>(rgba >> (24 - 8 * k));
}

// The seed fixes the pixels, so a failure repeats. With `opaque`, each fourth byte is 255 and the
// generator is not advanced for it.
void noise(Picture& p, unsigned seed, bool opaque) {
  std::mt19937 rng(seed);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width * 4; ++x)
      p.rgba[y * p.stride + x] = x % 4 == 3 && opaque ? 255 : static_cast<std::uint8_t>(rng());
}

// A graph as the page paints one: yellow paper, a grid, two slanted lines
// with soft edges, a white value box.
Picture graph(int w, int h) {
  Picture p = blank(w, h, 0xFFFFC0FF);
  // Each fifth grid line is darker, as 210 = 5 * 42 and 200 = 5 * 40: x = 20 is dark, 62 light,
  // 230 dark again.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x % 42 == 20 || y % 40 == 19) set(p, x, y, (x % 210 == 20 || y % 200 == 19) ? 0x008000FF : 0x80C080FF);
  for (int x = 0; x < w; ++x) {
    const double y1 = h - 30 - x * 0.7, y2 = 40 + x * 0.45;
    for (const double yc : {y1, y2})
      for (int dy = -3; dy <= 3; ++dy) {
        const int y = static_cast<int>(yc) + dy;
        const double far = std::abs(y + 0.5 - yc);
        // Keeps `v` within a byte; a larger one would spill from green into red. At 1.5 px from
        // the line's middle v is 127, and the colour 7F 3F FF.
        if (far > 3) continue;
        const auto v = static_cast<std::uint32_t>(255 * far / 3);
        set(p, x, y, (v << 24) | (v / 2) << 16 | 0xFF00 | 0xFF);
      }
  }
  for (int y = 100; y < 130; ++y)
    for (int x = 300; x < 380; ++x) set(p, x, y, y == 100 || x == 300 ? 0x808080FF : 0xFFFFFFFF);
  return p;
}

// The sizes are asserted before any pixel is indexed. A fatal failure leaves this function but not
// the calling test, so later cases still run.
void expectSame(const Picture& in, const Decoded& out) {
  ASSERT_EQ(out.width, in.width);
  ASSERT_EQ(out.height, in.height);
  ASSERT_EQ(out.rgba.size(), static_cast<std::size_t>(in.width) * in.height * 4);
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width * 4; ++x)
      if (out.rgba[(static_cast<std::size_t>(y) * in.width) * 4 + x] != in.rgba[y * in.stride + x]) {
        FAIL() << "first difference at pixel (" << x / 4 << ", " << y << ") byte " << x % 4;
      }
}

// The unfiltered rows as zlib's default level compresses them: the yardstick.
std::size_t zlibSize(const Picture& p) {
  Bytes raw;
  for (int y = 0; y < p.height; ++y) {
    raw.push_back(0);
    // Alpha is left out, so this is a fair measure for opaque pictures, which are expected as RGB.
    for (int x = 0; x < p.width; ++x) raw.insert(raw.end(), &p.rgba[y * p.stride + x * 4], &p.rgba[y * p.stride + x * 4] + 3);
  }
  uLongf n = compressBound(raw.size());
  Bytes z(n);
  EXPECT_EQ(compress2(z.data(), &n, raw.data(), raw.size(), Z_DEFAULT_COMPRESSION), Z_OK);
  return n;
}

// `colourType` is what the encoder should choose: 2 (RGB) when every alpha is 255, otherwise 6
// (RGBA).
struct Case {
  const char* name;
  Picture picture;
  int colourType;
};

std::vector<Case> cases() {
  std::vector<Case> c;
  c.push_back({"flat paper", blank(300, 200, 0xFFFFC0FF), 2});
  c.push_back({"the graph", graph(1050, 1018), 2});
  Picture n = blank(257, 123, 0);
  noise(n, 1, true);
  c.push_back({"opaque noise", n, 2});
  // Short matches between literals, under a block's own codes.
  Picture dotted = blank(389, 211, 0xFFFFC0FF);
  std::mt19937 rng(6);
  for (int y = 0; y < dotted.height; ++y)
    for (int x = 0; x < dotted.width; ++x)
      if (rng() % 3 == 0) set(dotted, x, y, rng() % 2 ? 0x000000FF : 0x008000FF);
  c.push_back({"dotted paper", dotted, 2});
  c.push_back({"1 x 1", blank(1, 1, 0x12345678 | 0xFF), 2});
  c.push_back({"1 x 1 translucent", blank(1, 1, 0x12345678), 6});
  c.push_back({"one column", graph(1, 77), 2});
  c.push_back({"one row", graph(333, 1), 2});
  Picture padded = blank(7, 5, 0, 9);
  noise(padded, 2, true);
  c.push_back({"odd width, padded rows", padded, 2});
  // Rows over 32 KiB: the row above is out of deflate's reach, though
  // every row repeats it.
  for (const int w : {10922, 11000}) {
    // A filtered row takes 3w + 1 bytes. At 32767 the row above is just within deflate's longest
    // distance of 32768; at 33001 it is past it.
    Picture wide = blank(w, 4, 0);
    noise(wide, 3, true);
    for (int y = 1; y < 4; ++y) std::copy_n(&wide.rgba[0], wide.stride, &wide.rgba[y * wide.stride]);
    c.push_back({w == 11000 ? "a row of 33001 bytes" : "a row of 32767 bytes", wide, 2});
  }
  // Alpha runs from 0 upwards, and the colours under alpha 0 are compared too, so the encoder must
  // not blank them.
  Picture glass = graph(301, 150);
  for (int y = 0; y < glass.height; ++y)
    for (int x = 0; x < glass.width; ++x) glass.rgba[y * glass.stride + x * 4 + 3] = static_cast<std::uint8_t>((x + y) % 256);
  c.push_back({"translucent", glass, 6});
  Picture one = graph(64, 64);
  // It is the very last pixel, so a search for translucency that stops early would miss it.
  one.rgba[63 * one.stride + 63 * 4 + 3] = 254;  // a single pixel not quite opaque
  c.push_back({"one translucent pixel", one, 6});
  Picture wideGlass = blank(8200, 3, 0);
  noise(wideGlass, 4, false);
  for (int y = 1; y < 3; ++y) std::copy_n(&wideGlass.rgba[0], wideGlass.stride, &wideGlass.rgba[y * wideGlass.stride]);
  c.push_back({"translucent, a row of 32801 bytes", wideGlass, 6});
  return c;
}

TEST(Png, EveryPictureReadsBackAsItWas) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Bytes png = ichi::png::encode(c.picture.rgba.data(), c.picture.width, c.picture.height, c.picture.stride);
    const Decoded d = decode(png);
    EXPECT_EQ(d.colourType, c.colourType);
    expectSame(c.picture, d);
  }
}

// Flat areas and the graph compress as a fast zlib would; noise grows by no
// more than stored blocks' framing, and a large one comes in several IDATs.
TEST(Png, SizesAreSensible) {
  const Picture flat = blank(1000, 1000, 0xFFFFC0FF);
  const Decoded f = decode(ichi::png::encode(flat.rgba.data(), flat.width, flat.height, flat.stride));
  // One row is 3001 bytes, so the limit is a two-hundredth of the raw size: 15005 bytes.
  EXPECT_LT(f.deflated, 3001u * 1000 / 200) << "flat paper";

  const Picture g = graph(1050, 1018);
  const Decoded d = decode(ichi::png::encode(g.rgba.data(), g.width, g.height, g.stride));
  EXPECT_LT(d.deflated, 3 * zlibSize(g)) << "the graph against zlib's default level";

  Picture n = blank(700, 700, 0);
  noise(n, 5, true);
  const Decoded r = decode(ichi::png::encode(n.rgba.data(), n.width, n.height, n.stride));
  // 1470700 bytes, with 1470 + 64 allowed on top. A stored block holds at most 65535 bytes and
  // costs about 5, so 23 full ones need some 115.
  const std::size_t raw = 700 * (1 + 700 * 3);
  EXPECT_LT(r.deflated, raw + raw / 1000 + 64) << "noise";
  EXPECT_GE(r.idats, 2) << "IDATs of " << r.deflated << " bytes";
  expectSame(n, r);
}

// The buffer holds exactly 4 x 4 pixels, so each call breaks one condition. The last claims
// terabytes over these 64 bytes, so it has to be refused from the sizes, before a pixel is read.
TEST(Png, NothingForNoPicture) {
  const Bytes px(64, 255);
  EXPECT_TRUE(ichi::png::encode(px.data(), 0, 4, 16).empty());
  EXPECT_TRUE(ichi::png::encode(px.data(), 4, 0, 16).empty());
  EXPECT_TRUE(ichi::png::encode(px.data(), -4, 4, 16).empty());
  EXPECT_TRUE(ichi::png::encode(nullptr, 4, 4, 16).empty());
  EXPECT_TRUE(ichi::png::encode(px.data(), 4, 4, 15).empty()) << "rows overlapping";
  EXPECT_TRUE(ichi::png::encode(px.data(), 1 << 20, 1 << 20, std::size_t{4} << 20).empty()) << "too large";
}

}  // namespace
