#pragma once
// PNG files of 8-bit RGBA pictures, written to memory.
#include "capture/codec/bytes.h"
#include "capture/codec/picture.h"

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

// Whether `widest` is wider than SSE2 on this processor.
bool png_has_wider_vectors();

} // namespace zeplar
