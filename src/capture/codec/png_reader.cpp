/*
 * Turns a PNG held in memory into 8-bit RGBA in two stages. read_png_chunks walks the file once,
 * listing its chunks and judging the header; decode_png then takes that list, collects the palette
 * and transparency, inflates the joined IDAT bytes, undoes the row filters and puts each pixel in
 * its place. The chunk views borrow the caller's bytes, so those must stay alive until decoding is
 * over. An error from the first stage travels inside the chunk list and decode_png hands it on, so
 * a caller may check just the final result.
 */
#include "capture/codec/png_reader.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace zeplar {

namespace {

constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t MAX_CHUNK_LENGTH = 0x7FFFFFFFu;

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 as an int
// would reach the sign bit. 00 00 01 02 reads as 258.
uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Critical chunks have an upper-case first letter; an ancillary one may be dropped.
bool is_critical(const std::array<char, 4>& type) {
    return type[0] >= 'A' && type[0] <= 'Z';
}

// Depths below 8 occur only with the one-channel types 0 and 3. A pixel of several channels
// therefore has whole bytes for its samples, and only single samples are ever packed into bits.
bool valid_depth(uint8_t colour_type, uint8_t depth) {
    switch (colour_type) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// The default serves grey and palette pictures, which have one sample per pixel. Unknown types
// land there too, but read_png_chunks has already marked them unsupported.
size_t channels_of(uint8_t colour_type) {
    switch (colour_type) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

// One pass of the picture: where its first pixel is and how far apart its pixels stand.
struct Pass {
    uint32_t x0, y0, dx, dy;
};
constexpr Pass WHOLE[1] = {{0, 0, 1, 1}};
// The passes stand in the order their rows follow each other in the stream. Together they cover
// each pixel exactly once, so decode_png leaves no gaps in the picture.
constexpr Pass ADAM7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Counts the pixels of a pass along one side, rounding up. A width of 5 with start 4 and step 8
// gives (1 + 7) / 8 = 1; a width of 4 gives 0, and the comparison keeps the unsigned subtraction
// from wrapping.
uint32_t pass_span(uint32_t size, uint32_t start, uint32_t step) {
    return size > start ? (size - start + step - 1) / step : 0;
}

// Each row is padded to a whole byte: 10 one-bit grey pixels take (10 + 7) / 8 = 2 bytes.
uint64_t row_bytes_of(uint64_t pixels, size_t channels, uint8_t depth) {
    return (pixels * channels * depth + 7) / 8;
}

// Here i counts samples, not pixels, so callers multiply the pixel's position by the channel count
// first.
uint32_t sample_at(const uint8_t* row, size_t i, uint8_t depth) {
    switch (depth) {
    case 8:
        return row[i];
    case 16:
        return (uint32_t{row[2 * i]} << 8) | row[2 * i + 1];
    default: {
        const size_t bit = i * depth;
        // The leftmost sample sits in the highest bits. At depth 2, sample 1 starts at bit 2, so
        // the shift is 8 - 2 - 2 = 4 and the mask keeps bits 5 and 4.
        const unsigned shift = 8 - depth - static_cast<unsigned>(bit % 8);
        return (row[bit / 8] >> shift) & ((1u << depth) - 1);
    }
    }
}

uint8_t to_byte(uint32_t sample, uint8_t depth) {
    switch (depth) {
    case 8:
        return static_cast<uint8_t>(sample);
    case 16:
        // Divides by 257 with rounding, without a division: 128 becomes 0, 129 becomes 1 and 65535
        // becomes 255. The largest product still fits in 32 bits.
        return static_cast<uint8_t>((sample * 255 + 32895) >> 16);
    default:
        // The largest samples 1, 3 and 15 all divide 255, so the result is exact and full scale is
        // 255: sample 2 at depth 2 becomes 510 / 3 = 170.
        return static_cast<uint8_t>(sample * 255 / ((1u << depth) - 1));
    }
}

// count is how many entries PLTE supplied; place_row must not use an index at or beyond it.
struct Palette {
    std::array<std::array<uint8_t, 4>, 256> entries{};
    size_t count = 0;
};

// What tRNS says for grey and RGB pictures: the one sample value (per channel) that is clear.
struct ClearKey {
    bool set = false;
    uint32_t values[3] = {};
};

// Filled once by decode_png before any row is placed, then only read by place_row.
struct Decoder {
    PngHeader header;
    size_t channels = 1;
    Palette palette;
    ClearKey key;
};

// One unfiltered row of a pass into its pixels' places in the picture.
void place_row(const Decoder& d, const uint8_t* row, uint32_t pixels, uint8_t* out,
               uint32_t out_step) {
    const uint8_t depth = d.header.bit_depth;
    for (uint32_t x = 0; x < pixels; ++x) {
        // out_step is in pixels, so with a step of 8 neighbours in the pass land 32 bytes apart;
        // the pixels between belong to other passes.
        uint8_t* p = out + size_t{x} * out_step * 4;
        const size_t at = size_t{x} * d.channels;
        switch (d.header.colour_type) {
        case 0: {
            const uint32_t grey = sample_at(row, at, depth);
            p[0] = p[1] = p[2] = to_byte(grey, depth);
            // The key is compared with the raw sample, not the reduced byte. At 16 bits both 0 and
            // 128 reduce to 0, yet only the one equal to the key may turn clear.
            p[3] = d.key.set && d.key.values[0] == grey ? 0 : 255;
            break;
        }
        case 2: {
            const uint32_t r = sample_at(row, at, depth);
            const uint32_t g = sample_at(row, at + 1, depth);
            const uint32_t b = sample_at(row, at + 2, depth);
            p[0] = to_byte(r, depth);
            p[1] = to_byte(g, depth);
            p[2] = to_byte(b, depth);
            p[3] = d.key.set && d.key.values[0] == r && d.key.values[1] == g && d.key.values[2] == b
                       ? 0
                       : 255;
            break;
        }
        case 3: {
            const uint32_t index = sample_at(row, at, depth);
            // An index past the palette reads as opaque black.
            static constexpr std::array<uint8_t, 4> BLACK = {0, 0, 0, 255};
            const auto& entry = index < d.palette.count ? d.palette.entries[index] : BLACK;
            std::memcpy(p, entry.data(), 4);
            break;
        }
        case 4:
            p[0] = p[1] = p[2] = to_byte(sample_at(row, at, depth), depth);
            p[3] = to_byte(sample_at(row, at + 1, depth), depth);
            break;
        default:
            for (size_t c = 0; c < 4; ++c) {
                p[c] = to_byte(sample_at(row, at + c, depth), depth);
            }
            break;
        }
    }
}

// The palette and the clear colour, as far as the file has them and they make sense.
PngReadError read_colours(const PngChunks& chunks, Decoder& d) {
    bool have_palette = false;
    for (const PngChunkView& c : chunks.chunks) {
        // The first PLTE counts and later ones are passed over.
        if (is_chunk(c, "PLTE") && !have_palette) {
            // The bound of 256 triples protects the fixed array that the loop below fills.
            if (c.length == 0 || c.length % 3 != 0 || c.length / 3 > 256) {
                return PngReadError::damaged;
            }
            have_palette = true;
            d.palette.count = c.length / 3;
            for (size_t i = 0; i < d.palette.count; ++i) {
                d.palette.entries[i] = {c.data[3 * i], c.data[3 * i + 1], c.data[3 * i + 2], 255};
            }
        }
    }
    if (d.header.colour_type == 3 && !have_palette) {
        return PngReadError::damaged;
    }
    // A second walk, because the palette must be complete first: its count bounds the alphas, and
    // filling an entry sets its alpha to 255.
    for (const PngChunkView& c : chunks.chunks) {
        if (!is_chunk(c, "tRNS") || !c.crc_ok) {
            continue;
        }
        // A tRNS that does not fit its picture is ignored, as an ancillary chunk may be.
        if (d.header.colour_type == 3) {
            // tRNS may be shorter than the palette, and the remaining entries stay opaque; alphas
            // beyond the palette are dropped.
            for (size_t i = 0; i < std::min<size_t>(c.length, d.palette.count); ++i) {
                d.palette.entries[i][3] = c.data[i];
            }
        } else if (d.header.colour_type == 0 && c.length == 2) {
            d.key.set = true;
            d.key.values[0] = (uint32_t{c.data[0]} << 8) | c.data[1];
        } else if (d.header.colour_type == 2 && c.length == 6) {
            d.key.set = true;
            for (size_t i = 0; i < 3; ++i) {
                d.key.values[i] = (uint32_t{c.data[2 * i]} << 8) | c.data[2 * i + 1];
            }
        }
        // The first tRNS with a right checksum settles it, even when its length did not fit and
        // nothing was taken from it.
        break;
    }
    return PngReadError::none;
}

DecodedPicture failed(PngReadError error) {
    DecodedPicture out;
    out.error = error;
    return out;
}

} // namespace

bool is_chunk(const PngChunkView& chunk, const char (&type)[5]) {
    return std::memcmp(chunk.type.data(), type, 4) == 0;
}

PngChunks read_png_chunks(const uint8_t* data, size_t size) {
    PngChunks out;
    // The signature plus a whole IHDR chunk: 4 bytes of length, 4 of type, 13 of data and 4 of
    // checksum make 25.
    if (size < 8 + 25 || std::memcmp(data, SIGNATURE, 8) != 0) {
        out.error = PngReadError::not_png;
        return out;
    }
    size_t at = 8;
    bool ended = false;
    try {
        while (!ended) {
            // 12 bytes is a chunk without data. A file that runs out before IEND also ends here,
            // as at never passes size.
            if (size - at < 12) {
                out.error = PngReadError::damaged;
                return out;
            }
            const uint32_t length = be32(data + at);
            // Comparing with what is left, rather than adding to at, cannot overflow; the check
            // above keeps the subtraction from wrapping.
            if (length > MAX_CHUNK_LENGTH || length > size - at - 12) {
                out.error = PngReadError::damaged;
                return out;
            }
            PngChunkView chunk;
            std::memcpy(chunk.type.data(), data + at + 4, 4);
            if (!std::all_of(chunk.type.begin(), chunk.type.end(), is_letter)) {
                out.error = PngReadError::damaged;
                return out;
            }
            chunk.data = data + at + 8;
            chunk.length = length;
            // The checksum covers the type and the data but not the length field, hence the start
            // at at + 4 and the 4 extra bytes.
            chunk.crc_ok = be32(data + at + 8 + length) ==
                           static_cast<uint32_t>(crc32(0, data + at + 4, length + 4));
            if (!chunk.crc_ok && is_critical(chunk.type)) {
                out.error = PngReadError::damaged;
                return out;
            }
            // Holding the first chunk to 13 bytes is what allows the header to be read up to h[12]
            // after the loop.
            if (out.chunks.empty() && (!is_chunk(chunk, "IHDR") || length != 13)) {
                out.error = PngReadError::not_png;
                return out;
            }
            ended = is_chunk(chunk, "IEND");
            out.chunks.push_back(chunk);
            at += size_t{length} + 12;
        }
    } catch (const std::bad_alloc&) {
        out.error = PngReadError::out_of_memory;
        return out;
    }
    // The loop ends normally only after listing IEND, and the first chunk had to be IHDR, so
    // front() exists and is the header.
    const uint8_t* h = out.chunks.front().data;
    PngHeader& header = out.header;
    header.width = be32(h);
    header.height = be32(h + 4);
    header.bit_depth = h[8];
    header.colour_type = h[9];
    header.interlace = h[12];
    // The fields are filled in before they are judged, so a refused file still reports its size
    // and type. Impossible sizes are judged first, then the format, then the limits.
    if (header.width == 0 || header.height == 0 || header.width > 0x7FFFFFFFu ||
        header.height > 0x7FFFFFFFu) {
        out.error = PngReadError::damaged;
    } else if (!valid_depth(header.colour_type, header.bit_depth) || h[10] != 0 || h[11] != 0 ||
               header.interlace > 1) {
        out.error = PngReadError::unsupported;
    } else if (header.width > PNG_READ_MAX_SIDE || header.height > PNG_READ_MAX_SIDE ||
               uint64_t{header.width} * header.height > PNG_READ_MAX_PIXELS) {
        out.error = PngReadError::too_large;
    }
    return out;
}

// Adds up the lengths first so that the joined bytes are allocated once. It may throw bad_alloc,
// which decode_png catches.
Bytes png_image_data(const PngChunks& chunks) {
    size_t total = 0;
    for (const PngChunkView& c : chunks.chunks) {
        if (is_chunk(c, "IDAT")) {
            total += c.length;
        }
    }
    Bytes out;
    out.reserve(total);
    for (const PngChunkView& c : chunks.chunks) {
        if (is_chunk(c, "IDAT")) {
            out.insert(out.end(), c.data, c.data + c.length);
        }
    }
    return out;
}

bool inflate_exactly(const uint8_t* data, size_t size, uint8_t* out, size_t expected, bool whole) {
    // zlib counts in 32 bits; the limits keep every stream the program reads well inside.
    if (size > UINT_MAX || expected > UINT_MAX) {
        return false;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return false;
    }
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(expected);
    // With nothing expected, inflate is not called; Z_BUF_ERROR stands for "output full, stream
    // not ended", so `whole` still checks the ending below.
    int status = expected > 0 ? inflate(&stream, Z_FINISH) : Z_BUF_ERROR;
    // Z_BUF_ERROR is no failure when the output is full: the stream merely has more to give, or
    // its end has not been read yet.
    bool ok = stream.avail_out == 0 && (status == Z_STREAM_END || status == Z_BUF_ERROR);
    if (ok && whole && status != Z_STREAM_END) {
        // Full: nothing but the end of the stream and its checksum may follow.
        uint8_t spare = 0;
        // One spare byte lets zlib go on to the end and verify the checksum. If the byte gets
        // used, the stream held more than expected.
        stream.next_out = &spare;
        stream.avail_out = 1;
        status = inflate(&stream, Z_FINISH);
        ok = status == Z_STREAM_END && stream.avail_out == 1;
    }
    inflateEnd(&stream);
    return ok;
}

// Predictions use bytes already restored in out, so rows must go from top to bottom and bytes from
// left to right.
bool unfilter_rows(const uint8_t* filtered, size_t rows, size_t row_bytes, size_t pixel_bytes,
                   uint8_t* out) {
    const uint8_t* prev = nullptr;
    for (size_t y = 0; y < rows; ++y) {
        const uint8_t type = filtered[y * (row_bytes + 1)];
        const uint8_t* in = filtered + y * (row_bytes + 1) + 1;
        uint8_t* row = out + y * row_bytes;
        for (size_t i = 0; i < row_bytes; ++i) {
            // Neighbours outside the picture count as zero: left of the first pixel, and above the
            // first row, where prev is null.
            const int a = i >= pixel_bytes ? row[i - pixel_bytes] : 0;
            const int b = prev ? prev[i] : 0;
            const int c = prev && i >= pixel_bytes ? prev[i - pixel_bytes] : 0;
            int predicted = 0;
            switch (type) {
            case 0:
                break;
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) / 2;
                break;
            case 4: {
                // Paeth: the neighbour closest to a + b - c wins, with ties going to a, then b.
                // For a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is
                // taken.
                const int p = a + b - c;
                const int pa = p > a ? p - a : a - p;
                const int pb = p > b ? p - b : b - p;
                const int pc = p > c ? p - c : c - p;
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default:
                return false;
            }
            // The sum wraps modulo 256, as the filters require: 250 + 10 gives 4.
            row[i] = static_cast<uint8_t>(in[i] + predicted);
        }
        prev = row;
    }
    return true;
}

DecodedPicture decode_png(const PngChunks& chunks) {
    if (chunks.error != PngReadError::none) {
        return failed(chunks.error);
    }
    Decoder d;
    d.header = chunks.header;
    d.channels = channels_of(d.header.colour_type);
    if (const PngReadError colours = read_colours(chunks, d); colours != PngReadError::none) {
        return failed(colours);
    }
    const PngHeader& h = d.header;
    // The filters look back at least one byte, so pixels packed into bits count as 1; 16-bit RGB
    // counts as 3 * 16 / 8 = 6.
    const size_t pixel_bytes = std::max<size_t>(1, d.channels * h.bit_depth / 8);
    const Pass* passes = h.interlace ? ADAM7 : WHOLE;
    const size_t pass_count = h.interlace ? 7 : 1;
    try {
        // The inflated size follows from the header alone, which the limits keep small.
        uint64_t raw_size = 0;
        for (size_t p = 0; p < pass_count; ++p) {
            const uint32_t w = pass_span(h.width, passes[p].x0, passes[p].dx);
            const uint32_t rows = pass_span(h.height, passes[p].y0, passes[p].dy);
            // An empty pass has no bytes in the stream, not even filter types. The placing loop
            // must skip the same passes, or at would drift from the data.
            if (w == 0 || rows == 0) {
                continue;
            }
            const uint64_t row = row_bytes_of(w, d.channels, h.bit_depth);
            raw_size += rows * (row + 1);
        }
        const Bytes stream = png_image_data(chunks);
        Bytes raw(static_cast<size_t>(raw_size));
        // With `whole` false, a picture whose rows are all there is accepted even if the stream's
        // ending is missing or more data follows.
        if (!inflate_exactly(stream.data(), stream.size(), raw.data(), raw.size(), false)) {
            return failed(PngReadError::damaged);
        }
        DecodedPicture out;
        out.width = h.width;
        out.height = h.height;
        out.rgba.resize(size_t{h.width} * h.height * 4);
        Bytes rows_out;
        size_t at = 0;
        for (size_t p = 0; p < pass_count; ++p) {
            const Pass& pass = passes[p];
            const uint32_t w = pass_span(h.width, pass.x0, pass.dx);
            const uint32_t rows = pass_span(h.height, pass.y0, pass.dy);
            if (w == 0 || rows == 0) {
                continue;
            }
            const size_t row = static_cast<size_t>(row_bytes_of(w, d.channels, h.bit_depth));
            rows_out.resize(row * rows);
            // Each pass is filtered as a picture of its own, so its first row has no row above it.
            if (!unfilter_rows(raw.data() + at, rows, row, pixel_bytes, rows_out.data())) {
                return failed(PngReadError::damaged);
            }
            at += rows * (row + 1);
            for (uint32_t y = 0; y < rows; ++y) {
                const size_t out_y = size_t{pass.y0} + size_t{y} * pass.dy;
                // The row's first pixel in the full picture. In a 10 pixel wide picture, row 0 of
                // the pass {0, 4, 4, 8} starts at (4 * 10 + 0) * 4 = byte 160.
                uint8_t* target = out.rgba.data() + (out_y * h.width + pass.x0) * 4;
                place_row(d, rows_out.data() + size_t{y} * row, w, target, pass.dx);
            }
        }
        return out;
    } catch (const std::bad_alloc&) {
        return failed(PngReadError::out_of_memory);
    }
}

DecodedPicture decode_png(const uint8_t* data, size_t size) {
    return decode_png(read_png_chunks(data, size));
}

} // namespace zeplar
