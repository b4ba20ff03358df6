#pragma once
// The page's own PNG encoder, for copying and saving the graph: a browser's
// canvas.toBlob is too slow for that in some engines, and cannot be told
// to try less hard. Plain C++, so that a native test can check it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ichi::png {

// `height` rows of `width` RGBA pixels (8 bits each, not premultiplied),
// `stride` bytes from the start of one row to the next: a PNG file, RGB
// when every pixel is opaque, else RGBA. Nothing for an empty picture or
// one too large to describe, or when out of memory.
std::vector<std::uint8_t> encode(const std::uint8_t* rgba, int width, int height, std::size_t stride);

}  // namespace ichi::png
