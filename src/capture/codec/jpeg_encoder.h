#pragma once
// Baseline JPEG files of 8-bit RGB pictures, written to memory.
#include "capture/codec/bytes.h"
#include "capture/codec/picture.h"

#include <cstdint>

namespace zeplar {

// The longest side written: the format would hold 65535, but common decoders and PDF readers
// refuse sides above this.
inline constexpr uint32_t JPEG_MAX_SIDE = 65500;

// The baseline JPEG of a width x height picture: a JFIF header (aspect ratio 1:1, no density
// unit), the two quantization tables of the standard scaled for `quality` (1 to 100), Y, Cb
// and Cr sampled 1 x 1, the four standard Huffman tables and one interleaved scan. Pictures
// of more than one band carry restart markers between bands, which lets the bands be coded
// on up to `threads` threads (0: one per hardware thread); the bytes never depend on the
// number of threads. Three-byte and four-byte pixels give the same file (the fourth byte is
// ignored). Fails, with a description in `error`, when a side is 0 or above 65500, when the
// bytes are fewer than the picture needs, or when memory runs out.
EncodedFile encode_jpeg(const PictureView& picture, unsigned quality = 90, unsigned threads = 0);

// A standard quantization table (0 luminance, 1 chrominance) scaled for the quality, in
// natural (row by row) order.
void quantization_table(int table, unsigned quality, uint8_t (&out)[64]);

} // namespace zeplar
