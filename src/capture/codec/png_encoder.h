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
// the bytes depend on the picture alone, never on the number of threads.
EncodedFile encode_png(const PictureView& picture, unsigned threads = 0);

} // namespace zeplar
