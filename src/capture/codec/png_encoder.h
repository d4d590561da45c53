#pragma once
// PNG files of 8-bit RGBA pictures, written to memory.
#include "capture/codec/bytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zeplar {

// The PNG file of a width x height picture whose rows run top to bottom, four bytes red,
// green, blue, alpha per pixel: the signature, IHDR (bit depth 8, colour type 6, no
// interlace), IDAT chunks and IEND, nothing else. None when a side is 0 or beyond what PNG
// allows, when `size` is smaller than the picture, or when memory runs out.
// The rows are compressed in bands on up to `threads` threads (0: one per hardware thread);
// the bytes depend on the picture alone, never on the number of threads.
std::optional<Bytes> encode_png(const uint8_t* rgba, size_t size, uint32_t width, uint32_t height,
                                unsigned threads = 0);

} // namespace zeplar
