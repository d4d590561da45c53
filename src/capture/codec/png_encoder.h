#pragma once
// PNG files of 8-bit RGBA pictures, written to memory.
#include "capture/codec/bytes.h"
#include "capture/codec/picture.h"

#include <array>
#include <vector>

namespace zeplar {

// The PNG file of a picture of four-byte pixels (red, green, blue, alpha): the signature,
// IHDR (bit depth 8, colour type 6, no interlace), IDAT chunks and IEND, nothing else. Fails
// when the pixels have three bytes, when a side is 0 or beyond what PNG allows, when the
// bytes are fewer than the picture needs, or when memory runs out.
// The rows are compressed in bands on up to `threads` threads (0: one per hardware thread);
// the bytes depend on the picture alone, never on the number of threads, nor on the vector
// instructions the row filters use: the widest the processor has, or SSE2 alone, which every
// x86-64 processor has (for tests, which compare the two).
enum class PngVectors : uint8_t { widest, sse2 };
EncodedFile encode_png(const PictureView& picture, unsigned threads = 0,
                       PngVectors vectors = PngVectors::widest);

// A chunk of the program's own to go into a file besides the picture: its four-letter type
// and its data (at most 2^31 - 1 bytes).
struct PngChunk {
    std::array<char, 4> type{};
    Bytes data;
};

// The same file with `extra` chunks after the image data, before IEND, in the order given.
// Fails as encode_png does, and when a chunk's type is not four letters or its data too long.
EncodedFile encode_png(const PictureView& picture, const std::vector<PngChunk>& extra,
                       unsigned threads = 0);

// Whether `widest` is wider than SSE2 on this processor.
bool png_has_wider_vectors();

} // namespace zeplar
