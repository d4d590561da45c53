/*
 * Checks the PNG reader from three sides: against libpng, against the program's own encoder, and
 * against files broken on purpose. For the first, libpng writes a file of random samples into
 * memory, reads it back to 8-bit RGBA, and the reader's pixels must equal that result byte for
 * byte. For the others, a small picture is encoded and then either read back whole or altered in
 * place, often with the chunk's checksum recomputed so that the intended fault is what the reader
 * meets. The last test drives the inflating step alone, with output buffers one byte too short and
 * one too long.
 */
#include "capture/codec/png_reader.h"

#include "capture/codec/png_encoder.h"

#include "case_name.h"
#include "export_fixtures.h"

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace zeplar {
namespace {

using namespace testing_export;

// Files of every kind written by libpng, from random samples.
struct Written {
    Bytes file;
};

// libpng hands over the file in pieces, in order, so each call appends. The io pointer is the
// Bytes given to png_set_write_fn, which must outlive the write struct.
void write_to(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

struct KindCase {
    const char* name;
    // One of libpng's PNG_COLOR_TYPE_ values; it decides the samples per pixel through channels().
    int colour_type;
    // Bits per sample, not per pixel: RGB at 16 takes 48 bits a pixel.
    int depth;
    bool interlaced;
    bool clear_key; // a tRNS chunk (palette alphas, or the one clear grey or colour)
    uint32_t width;
    uint32_t height;
};

// Samples per pixel. Grey and palette fall to the default, as a pixel there is one grey value or
// one index.
int channels(int colour_type) {
    switch (colour_type) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// Builds one file in memory. All randomness comes from the one seeded generator, drawn in the
// order palette, alphas, rows, so a case gives the same samples on each run. An empty result means
// libpng failed, and the caller asserts on it.
Bytes libpng_file(const KindCase& c, uint32_t seed) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a nonzero value, so the jump point has to
    // be set before the calls below that may fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the case";
        return {};
    }
    png_set_write_fn(png, &out, write_to, nullptr);
    png_set_IHDR(png, info, c.width, c.height, c.depth, c.colour_type,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::mt19937 rng(seed);
    // The largest value a sample can hold: 1 at one bit, 15 at four, 65535 at sixteen.
    const int max_sample = (1 << c.depth) - 1;
    std::vector<png_color> palette;
    if (c.colour_type == PNG_COLOR_TYPE_PALETTE) {
        // At two bits, fewer entries than indices reach: an index past the palette must read
        // as black, as libpng reads it (at more bits libpng refuses to write such rows).
        const int entries = c.depth <= 2 ? std::max(1, (max_sample + 1) * 3 / 4) : max_sample + 1;
        // One bit gives 2 * 3 / 4 = 1 entry and two bits give 3, so index 1 or 3 lies past the
        // palette; four and eight bits get the full 16 and 256.
        for (int i = 0; i < entries; ++i) {
            palette.push_back(png_color{static_cast<png_byte>(rng()), static_cast<png_byte>(rng()),
                                        static_cast<png_byte>(rng())});
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_byte alphas[256];
    png_color_16 key{};
    if (c.clear_key) {
        if (c.colour_type == PNG_COLOR_TYPE_PALETTE) {
            for (size_t i = 0; i < palette.size(); ++i) {
                alphas[i] = static_cast<png_byte>(rng());
            }
            // Alphas go to the first half of the entries only, for example 128 of 256. The PNG
            // format makes the remaining entries opaque, so both kinds are met in one picture.
            png_set_tRNS(png, info, alphas, static_cast<int>(palette.size() / 2), nullptr);
        } else {
            // At eight bits the key is grey 85, or the colour 85, 127, 51. The three colour values
            // differ, so a reader that mixes up the channels would miss the key.
            key.gray = static_cast<png_uint_16>(max_sample / 3);
            key.red = static_cast<png_uint_16>(max_sample / 3);
            key.green = static_cast<png_uint_16>(max_sample / 2);
            key.blue = static_cast<png_uint_16>(max_sample / 5);
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    // Writes the header chunks, so the palette and tRNS must have been set by now; both have to
    // stand before the image data.
    png_write_info(png, info);
    if (c.interlaced) {
        // With this on, libpng picks each Adam7 pass out of full rows, so the rows below are built
        // alike for interlaced and plain files.
        png_set_interlace_handling(png);
    }
    // Rounded up to whole bytes: 37 grey pixels of one bit take (37 + 7) / 8 = 5 bytes, the last
    // with 3 unused bits.
    const size_t row_bytes = (size_t{c.width} * channels(c.colour_type) * c.depth + 7) / 8;
    std::vector<Bytes> rows(c.height, Bytes(row_bytes));
    for (uint32_t y = 0; y < c.height; ++y) {
        for (size_t i = 0; i < row_bytes; ++i) {
            rows[y][i] = static_cast<uint8_t>(rng());
        }
        // Some pixels of the clear key, so that tRNS is put to work.
        if (c.clear_key && c.colour_type != PNG_COLOR_TYPE_PALETTE && c.depth == 8) {
            // One pixel a row, stepping five to the right and wrapping: row 11 of a 50 pixel wide
            // RGB picture gives pixel 55 % 50 = 5, at byte 15. The byte offset holds because a
            // sample is one byte at this depth.
            const size_t px = (y * 5) % c.width * channels(c.colour_type);
            if (c.colour_type == PNG_COLOR_TYPE_GRAY) {
                rows[y][px] = static_cast<uint8_t>(key.gray);
            } else {
                rows[y][px] = static_cast<uint8_t>(key.red);
                rows[y][px + 1] = static_cast<uint8_t>(key.green);
                rows[y][px + 2] = static_cast<uint8_t>(key.blue);
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (Bytes& r : rows) {
        // The pointers lead into the rows' own storage, so the rows must not be resized before
        // png_write_image is done.
        pointers.push_back(r.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A cursor over a file held by the caller; libpng carries it as its io pointer between calls.
struct Reader {
    const Bytes* file;
    size_t at = 0;
};

void read_from(png_structp png, png_bytep data, png_size_t length) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (r->at + length > r->file->size()) {
        // A read callback cannot return a shorter count. png_error does not return either: it
        // jumps to the setjmp in libpng_rgba, so the copy below never runs past the file.
        png_error(png, "short");
    }
    std::memcpy(data, r->file->data() + r->at, length);
    r->at += length;
}

// libpng's own reading to 8-bit RGBA: expanded, grey to RGB, tRNS to alpha, 16 bits scaled.
Bytes libpng_rgba(const Bytes& file, uint32_t& w, uint32_t& h) {
    Reader reader{&file};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_set_read_fn(png, &reader, read_from);
    png_read_info(png, info);
    // Expanding turns palette indices into colours, grey below eight bits into whole bytes, and
    // tRNS into alpha.
    png_set_expand(png);
    // Scales 16-bit samples to the nearest 8-bit value rather than dropping the low byte, which
    // can differ by one.
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    // Fills in opaque alpha where the file has neither an alpha channel nor tRNS; pixels that
    // already have alpha keep it.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the transforms asked for above, so it must follow them all and precede the reading.
    // The buffer of four bytes a pixel relies on the row layout they produce.
    png_read_update_info(png, info);
    w = png_get_image_width(png, info);
    h = png_get_image_height(png, info);
    Bytes out(size_t{w} * h * 4);
    std::vector<png_bytep> rows;
    for (uint32_t y = 0; y < h; ++y) {
        rows.push_back(out.data() + size_t{y} * w * 4);
    }
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

class EveryKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(EveryKind, DecodesAsLibpngDoes) {
    const KindCase& c = GetParam();
    const Bytes file = libpng_file(c, 17);
    ASSERT_FALSE(file.empty());
    uint32_t w = 0, h = 0;
    const Bytes expected = libpng_rgba(file, w, h);
    ASSERT_FALSE(expected.empty());
    const DecodedPicture got = decode_png(file.data(), file.size());
    ASSERT_EQ(got.error, PngReadError::none);
    EXPECT_EQ(got.width, w);
    EXPECT_EQ(got.height, h);
    ASSERT_EQ(got.rgba.size(), expected.size());
    // Finds the first differing byte, so that a failure names one pixel and channel instead of
    // printing two whole pictures.
    size_t first_wrong = expected.size();
    for (size_t i = 0; i < expected.size(); ++i) {
        if (got.rgba[i] != expected[i]) {
            first_wrong = i;
            break;
        }
    }
    // The message is evaluated only on failure, so the index equal to the size, which means no
    // difference, is never used to read. Byte 13 would be reported as pixel 3, channel 1.
    EXPECT_EQ(first_wrong, expected.size())
        << "pixel " << first_wrong / 4 << " channel " << first_wrong % 4 << ": "
        << int(got.rgba[first_wrong]) << " instead of " << int(expected[first_wrong]);
}

// Many widths are no multiple of eight, which leaves part-filled bytes at low depths. The tiny
// interlaced pictures have empty passes: at 3x2 the second, third and fifth hold no pixel, and at
// 1x1 all but the first are empty.
INSTANTIATE_TEST_SUITE_P(
    PngReader, EveryKind,
    ::testing::Values(
        KindCase{"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false, 37, 11},
        KindCase{"grey2_interlaced", PNG_COLOR_TYPE_GRAY, 2, true, false, 19, 23},
        KindCase{"grey4", PNG_COLOR_TYPE_GRAY, 4, false, false, 21, 9},
        KindCase{"grey8_clear_key", PNG_COLOR_TYPE_GRAY, 8, false, true, 40, 30},
        KindCase{"grey16_interlaced", PNG_COLOR_TYPE_GRAY, 16, true, true, 13, 17},
        KindCase{"palette1", PNG_COLOR_TYPE_PALETTE, 1, false, false, 33, 5},
        KindCase{"palette2_alphas", PNG_COLOR_TYPE_PALETTE, 2, false, true, 9, 9},
        KindCase{"palette4_interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, true, 31, 29},
        KindCase{"palette8_alphas", PNG_COLOR_TYPE_PALETTE, 8, false, true, 64, 48},
        KindCase{"rgb8_clear_key", PNG_COLOR_TYPE_RGB, 8, false, true, 50, 20},
        KindCase{"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false, 17, 12},
        KindCase{"rgb8_interlaced_tiny", PNG_COLOR_TYPE_RGB, 8, true, false, 3, 2},
        KindCase{"grey_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, 25, 14},
        KindCase{"grey_alpha16_interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, false, 22, 15},
        KindCase{"rgba8_interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, 45, 33},
        KindCase{"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 26, 18},
        KindCase{"rgba8_one_pixel", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, 1, 1}),
    test::CaseName{});

TEST(PngReader, ReadsTheEncodersFilesBackExactly) {
    // One band and several, with alpha that varies.
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{1, 1}, {300, 200}, {1100, 700}}) {
        const PixelBuffer rgba = pattern(w, h, 5, false);
        const EncodedFile png = encode_png(picture_view(rgba, w, h));
        ASSERT_TRUE(png);
        const DecodedPicture got = decode_png(png.bytes.data(), png.bytes.size());
        ASSERT_EQ(got.error, PngReadError::none) << w << "x" << h;
        EXPECT_EQ(got.width, w);
        EXPECT_EQ(got.height, h);
        EXPECT_TRUE(got.rgba == rgba) << w << "x" << h;
    }
}

TEST(PngReader, ListsExtraChunksBeforeTheEndAndLibpngReadsTheSamePixels) {
    const PixelBuffer rgba = pattern(40, 30, 2);
    const std::vector<PngChunk> extra = {{{'z', 'p', 'A', 'B'}, Bytes{1, 2, 3}},
                                         {{'z', 'p', 'C', 'D'}, Bytes{}}};
    const EncodedFile png = encode_png(picture_view(rgba, 40, 30), extra);
    ASSERT_TRUE(png);
    const PngChunks chunks = read_png_chunks(png.bytes.data(), png.bytes.size());
    ASSERT_EQ(chunks.error, PngReadError::none);
    // The least there can be: IHDR, one IDAT, the two extra chunks and IEND. The checks below
    // count from the end because the number of IDAT chunks may vary.
    ASSERT_GE(chunks.chunks.size(), 5u);
    const size_t n = chunks.chunks.size();
    EXPECT_TRUE(is_chunk(chunks.chunks[n - 3], "zpAB"));
    EXPECT_EQ(Bytes(chunks.chunks[n - 3].data, chunks.chunks[n - 3].data + 3), (Bytes{1, 2, 3}));
    EXPECT_TRUE(chunks.chunks[n - 3].crc_ok);
    EXPECT_TRUE(is_chunk(chunks.chunks[n - 2], "zpCD"));
    EXPECT_TRUE(is_chunk(chunks.chunks[n - 1], "IEND"));
    uint32_t w = 0, h = 0;
    const auto decoded = decode_png_rgba(png.bytes, w, h);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(*decoded == rgba);

    // A PNG chunk type is four ASCII letters, so the digit makes the encoder refuse the whole
    // file.
    const std::vector<PngChunk> bad = {{{'z', 'p', '1', 'B'}, Bytes{}}};
    EXPECT_FALSE(encode_png(picture_view(rgba, 40, 30), bad));
}

// Byte offsets of a chunk of the given type in an encoder's file.
size_t chunk_offset(const Bytes& png, const char* type) {
    // Chunks start after the 8-byte signature, so a result of 0 can stand for "not found". The
    // offset returned is that of the length field: the type is at +4 and the data at +8.
    size_t at = 8;
    while (at + 12 <= png.size()) {
        if (std::memcmp(png.data() + at + 4, type, 4) == 0) {
            return at;
        }
        at += 12 + be32(png.data() + at);
    }
    return 0;
}

// Recomputes a chunk's checksum after an edit. It covers type and data but not the length, is
// stored high byte first, and needs the length already correct and the four checksum bytes
// present.
void fix_crc(Bytes& png, size_t chunk_at) {
    const uint32_t length = be32(png.data() + chunk_at);
    const uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + chunk_at + 4, length + 4));
    for (int i = 0; i < 4; ++i) {
        png[chunk_at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    }
}

struct DamageCase {
    const char* name;
    // Edits the file in place and may change its size. A plain function pointer is enough, as the
    // lambdas below capture nothing.
    void (*damage)(Bytes&);
    PngReadError expected;
};

class Damaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damaged, IsRefusedWithItsReason) {
    const PixelBuffer rgba = pattern(64, 48, 4);
    EncodedFile png = encode_png(picture_view(rgba, 64, 48));
    ASSERT_TRUE(png);
    GetParam().damage(png.bytes);
    const DecodedPicture got = decode_png(png.bytes.data(), png.bytes.size());
    EXPECT_EQ(got.error, GetParam().expected);
    // A refused file must not hand out partly decoded pixels beside the error.
    EXPECT_TRUE(got.rgba.empty());
}

// The IEND chunk is 12 bytes, so cutting 12 removes just that, while cutting 40 also takes 28
// bytes from what precedes it. The checksum case flips a bit in data byte 12 of the first IDAT (20
// less the 8 bytes of length and type) and leaves the stored checksum alone.
INSTANTIATE_TEST_SUITE_P(
    PngReader, Damaged,
    ::testing::Values(
        DamageCase{"no_signature", [](Bytes& b) { b[1] = 'Q'; }, PngReadError::not_png},
        DamageCase{"cut_in_the_image_data", [](Bytes& b) { b.resize(b.size() - 40); },
                   PngReadError::damaged},
        DamageCase{"no_end", [](Bytes& b) { b.resize(b.size() - 12); }, PngReadError::damaged},
        DamageCase{"image_data_checksum", [](Bytes& b) { b[chunk_offset(b, "IDAT") + 20] ^= 0x40; },
                   PngReadError::damaged},
        DamageCase{"length_past_the_end",
                   [](Bytes& b) {
                       const size_t at = chunk_offset(b, "IDAT");
                       // Raises the length to at least 0x7F000000, which the format still permits,
                       // so it is the end of the file that rules it out.
                       b[at] = 0x7F;
                   },
                   PngReadError::damaged},
        DamageCase{"unknown_filter",
                   [](Bytes& b) {
                       // A stored stream whose first row names filter 9.
                       const size_t at = chunk_offset(b, "IDAT");
                       // Each of the 48 rows is a filter byte and 64 * 4 bytes of pixels: 48 * 257
                       // = 12336.
                       const size_t raw = 48 * (64 * 4 + 1);
                       Bytes rows(raw, 0);
                       // PNG defines filters 0 to 4. The length, the zlib stream and the checksums
                       // are all made valid, so this byte is the one thing to refuse.
                       rows[0] = 9;
                       uLongf size = compressBound(raw);
                       Bytes z(size);
                       compress2(z.data(), &size, rows.data(), raw, 0);
                       z.resize(size);
                       // Keeps what stands before the first IDAT, signature and IHDR included; the
                       // rest is built anew.
                       Bytes out(b.begin(), b.begin() + static_cast<long>(at));
                       const uint8_t len[4] = {uint8_t(size >> 24), uint8_t(size >> 16),
                                               uint8_t(size >> 8), uint8_t(size)};
                       out.insert(out.end(), len, len + 4);
                       out.insert(out.end(), {'I', 'D', 'A', 'T'});
                       out.insert(out.end(), z.begin(), z.end());
                       // Room for the checksum, which fix_crc then writes over.
                       out.insert(out.end(), 4, 0);
                       fix_crc(out, at);
                       const uint8_t end[12] = {0,   0,   0,    0,    'I',  'E',
                                                'N', 'D', 0xAE, 0x42, 0x60, 0x82};
                       out.insert(out.end(), end, end + 12);
                       b = out;
                   },
                   PngReadError::damaged},
        DamageCase{"bit_depth_not_allowed",
                   [](Bytes& b) {
                       // Signature, chunk length and type, then width and height, 8 bytes each
                       // time, put the bit depth at offset 24. The colour type stays RGBA, which
                       // the format allows at 8 or 16 bits only.
                       b[8 + 8 + 8] = 4; // RGBA at 4 bits
                       // Without a matching checksum the file could be refused as damaged before
                       // its depth is looked at.
                       fix_crc(b, 8);
                   },
                   PngReadError::unsupported},
        DamageCase{"side_beyond_the_limit",
                   [](Bytes& b) {
                       b[16] = 0x00;
                       // The width is stored high byte first in bytes 16 to 19, so a 1 in byte 17
                       // adds 65536 to the 64 already there.
                       b[17] = 0x01; // width 65536 + 64
                       fix_crc(b, 8);
                   },
                   PngReadError::too_large},
        DamageCase{"pixels_beyond_the_limit",
                   [](Bytes& b) {
                       // 60000 x 60000: each side allowed, the total not.
                       const uint8_t side[4] = {0, 0, 0xEA, 0x60};
                       std::memcpy(b.data() + 16, side, 4);
                       std::memcpy(b.data() + 20, side, 4);
                       fix_crc(b, 8);
                   },
                   PngReadError::too_large}),
    test::CaseName{});

TEST(PngReader, AnAncillaryChunkWithAWrongChecksumIsListedAsSuch) {
    const PixelBuffer rgba = pattern(8, 8, 1);
    EncodedFile png = encode_png(picture_view(rgba, 8, 8), {{{'z', 'p', 'Q', 'Q'}, Bytes{7, 7}}});
    ASSERT_TRUE(png);
    // Changes the first data byte from 7 to 8 and leaves the checksum as it was. Unlike damage to
    // IDAT, this must not stop the picture from being decoded.
    png.bytes[chunk_offset(png.bytes, "zpQQ") + 8] = 8;
    const PngChunks chunks = read_png_chunks(png.bytes.data(), png.bytes.size());
    ASSERT_EQ(chunks.error, PngReadError::none);
    bool seen = false;
    for (const PngChunkView& c : chunks.chunks) {
        if (is_chunk(c, "zpQQ")) {
            seen = true;
            EXPECT_FALSE(c.crc_ok);
        } else {
            EXPECT_TRUE(c.crc_ok);
        }
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(decode_png(chunks).error, PngReadError::none);
}

// By default the stream must end exactly where the output does. A final false argument lifts that
// for a stream with more to give, but one that cannot fill the output is refused either way.
TEST(PngReader, InflatesOnlyAWholeStreamOfTheExpectedLength) {
    Bytes raw(5000);
    for (size_t i = 0; i < raw.size(); ++i) {
        raw[i] = static_cast<uint8_t>(i * 31 / 7);
    }
    uLongf size = compressBound(raw.size());
    Bytes z(size);
    ASSERT_EQ(compress2(z.data(), &size, raw.data(), raw.size(), 6), Z_OK);
    z.resize(size);
    Bytes out(raw.size());
    EXPECT_TRUE(inflate_exactly(z.data(), z.size(), out.data(), out.size()));
    EXPECT_TRUE(out == raw);
    Bytes shorter(raw.size() - 1);
    EXPECT_FALSE(inflate_exactly(z.data(), z.size(), shorter.data(), shorter.size()));
    EXPECT_TRUE(inflate_exactly(z.data(), z.size(), shorter.data(), shorter.size(), false));
    Bytes longer(raw.size() + 1);
    EXPECT_FALSE(inflate_exactly(z.data(), z.size(), longer.data(), longer.size(), false));
    // Without its checksum at the end.
    EXPECT_FALSE(inflate_exactly(z.data(), z.size() - 2, out.data(), out.size()));
}

} // namespace
} // namespace zeplar
