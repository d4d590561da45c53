#pragma once
// Baseline JPEG files of 8-bit RGB pictures, written to memory.
#include "capture/codec/bytes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zeplar {

struct JpegResult {
    Bytes bytes;
    std::string error; // empty on success
};

// Pixels as the encoder takes them, rows top to bottom: three bytes red, green, blue, or four
// with a fourth byte that is ignored (alpha).
enum class JpegInput : uint8_t { rgb = 3, rgba = 4 };

// The longest side written: the format would hold 65535, but common decoders and PDF readers
// refuse sides above this.
inline constexpr uint32_t JPEG_MAX_SIDE = 65500;

// The baseline JPEG of a width x height picture: a JFIF header (aspect ratio 1:1, no density
// unit), the two quantization tables of the standard scaled for `quality` (1 to 100), Y, Cb
// and Cr sampled 1 x 1, the four standard Huffman tables and one interleaved scan. Pictures
// of more than one band carry restart markers between bands, which lets the bands be coded
// on up to `threads` threads (0: one per hardware thread); the bytes never depend on the
// number of threads. Fails, with a description in `error`, when a side is 0 or above 65500,
// when `size` is smaller than the picture, or when memory runs out.
JpegResult encode_jpeg(const uint8_t* pixels, size_t size, uint32_t width, uint32_t height,
                       JpegInput input, unsigned quality = 90, unsigned threads = 0);

// A standard quantization table (0 luminance, 1 chrominance) scaled for the quality, in
// natural (row by row) order.
void quantization_table(int table, unsigned quality, uint8_t (&out)[64]);

} // namespace zeplar
