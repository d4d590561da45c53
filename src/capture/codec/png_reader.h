#pragma once
// Reading PNG files from memory: the chunk list, inflating, undoing the row filters and
// decoding every standard kind of picture (grey, palette, RGB, with or without alpha, 1 to 16
// bits, interlaced or not) to 8-bit RGBA. Nothing in a file is trusted beyond its declared
// sizes, and those are held to the limits below.
#include "capture/codec/bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zeplar {

// Larger pictures are refused before anything is allocated for them: each side at most
// 65535 pixels (more than three 8K displays side by side), at most 2^26 pixels in all.
inline constexpr uint32_t PNG_READ_MAX_SIDE = 65535;
inline constexpr uint64_t PNG_READ_MAX_PIXELS = uint64_t{1} << 26;

enum class PngReadError : uint8_t {
    none,
    not_png,     // no PNG signature, or no IHDR first
    damaged,     // a critical chunk's checksum, a cut file, a stream or filter that is wrong
    unsupported, // a header no PNG decoder is required to read
    too_large,   // beyond the limits above
    out_of_memory,
};

// A chunk as it lies in the file; `data` points into the bytes read.
struct PngChunkView {
    std::array<char, 4> type{};
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    bool crc_ok = false;
};

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bit_depth = 0;
    uint8_t colour_type = 0;
    uint8_t interlace = 0;
};

// The file's chunks from IHDR up to and including IEND, in file order. Bytes after IEND are
// ignored. A critical chunk with a wrong checksum fails the file; an ancillary one is listed
// with crc_ok false, for its reader to judge.
struct PngChunks {
    PngReadError error = PngReadError::none;
    PngHeader header;
    std::vector<PngChunkView> chunks;
};
PngChunks read_png_chunks(const uint8_t* data, size_t size);

bool is_chunk(const PngChunkView& chunk, const char (&type)[5]);

// The image data of the file: every IDAT's bytes joined, in order.
Bytes png_image_data(const PngChunks& chunks);

// Inflates a zlib stream into exactly `expected` bytes. False when the stream is damaged,
// ends short, or (with `whole`) holds more or lacks its checksum at the end.
bool inflate_exactly(const uint8_t* data, size_t size, uint8_t* out, size_t expected,
                     bool whole = true);

// Undoes the row filters in place: `rows` rows, each a filter-type byte and row_bytes bytes,
// with pixel_bytes bytes per pixel (at least 1) as the filters count them. The rows are
// written to out, without their filter bytes. False for an unknown filter type.
bool unfilter_rows(const uint8_t* filtered, size_t rows, size_t row_bytes, size_t pixel_bytes,
                   uint8_t* out);

// A decoded picture: width x height x 4 bytes, red first, straight (not premultiplied) alpha.
struct DecodedPicture {
    PngReadError error = PngReadError::none;
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes rgba;
};
DecodedPicture decode_png(const PngChunks& chunks);
DecodedPicture decode_png(const uint8_t* data, size_t size);

} // namespace zeplar
