#include "capture/codec/png_encoder.h"

#include "capture/codec/png_deflate.h"
#include "capture/codec/png_reader.h"

#include "../../bench/screen_corpus.h"
#include "case_name.h"
#include "export_fixtures.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace zeplar {
namespace {

using namespace testing_export;

// The offset counts from the start of the file, so it can be added directly to the PNG's data
// pointer.
struct Chunk {
    std::string type;
    size_t offset; // of the data
    uint32_t length;
    bool crc_ok;
};

// Walks the file from byte 8, just past the signature. A chunk is a 4-byte length, a 4-byte type,
// the data and a 4-byte CRC, so 12 + length bytes. IHDR at 8 with length 13 has its data at 16,
// its CRC at 29 and the next chunk at 33.
std::vector<Chunk> chunks(const Bytes& png) {
    std::vector<Chunk> out;
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = be32(png.data() + at);
        // A length reaching past the end stops the walk before any of that data is read; the
        // position then falls short of the file size and the check after the loop reports it.
        if (at + 12 + length > png.size()) {
            break;
        }
        const uint32_t crc = be32(png.data() + at + 8 + length);
        // The CRC covers the type and the data but not the length field, hence the start at + 4
        // and the size 4 + length.
        out.push_back(Chunk{std::string(reinterpret_cast<const char*>(png.data() + at + 4), 4),
                            at + 8, length, crc == crc32(0, png.data() + at + 4, 4 + length)});
        at += 12 + length;
    }
    // This has to be EXPECT, since ASSERT returns without a value and cannot be used in a function
    // that returns one.
    EXPECT_EQ(at, png.size()) << "bytes after the last chunk";
    return out;
}

TEST(PngEncoder, WritesSignatureIhdrIdatAndIendOnly) {
    const PixelBuffer rgba = pattern(300, 200, 3);
    const EncodedFile png = encode_png(picture_view(rgba, 300, 200));
    ASSERT_TRUE(png);
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(png.bytes.size(), 8u);
    EXPECT_EQ(Bytes(png.bytes.begin(), png.bytes.begin() + 8), signature);

    const std::vector<Chunk> list = chunks(png.bytes);
    // At least three chunks means at least one lies between the first and the last, so the IDAT
    // loop below cannot pass by having nothing to check.
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list.front().type, "IHDR");
    EXPECT_EQ(list.back().type, "IEND");
    EXPECT_EQ(list.back().length, 0u);
    for (size_t i = 1; i + 1 < list.size(); ++i) {
        EXPECT_EQ(list[i].type, "IDAT") << "chunk " << i;
    }
    for (const Chunk& c : list) {
        EXPECT_TRUE(c.crc_ok) << c.type;
    }
    const Chunk& ihdr = list.front();
    ASSERT_EQ(ihdr.length, 13u);
    const uint8_t* h = png.bytes.data() + ihdr.offset;
    // Width and height are big-endian 32-bit numbers, followed by five single bytes.
    EXPECT_EQ(be32(h), 300u);
    EXPECT_EQ(be32(h + 4), 200u);
    EXPECT_EQ(h[8], 8);  // bit depth
    EXPECT_EQ(h[9], 6);  // RGBA
    EXPECT_EQ(h[10], 0); // deflate
    EXPECT_EQ(h[11], 0); // adaptive filtering
    EXPECT_EQ(h[12], 0); // no interlace
}

// The image data is one zlib stream whose inflated rows are exactly the pixels once unfiltered;
// zlib itself checks the stream's adler32, which the bands combine.
TEST(PngEncoder, ImageDataIsOneValidZlibStream) {
    const uint32_t w = 700, h = 400; // several bands
    const PixelBuffer rgba = pattern(w, h, 5, false);
    const EncodedFile png = encode_png(picture_view(rgba, w, h), 4);
    ASSERT_TRUE(png);
    Bytes stream;
    size_t idat_chunks = 0;
    for (const Chunk& c : chunks(png.bytes)) {
        if (c.type == "IDAT") {
            ++idat_chunks;
            // Chunk borders mean nothing to the stream, so the data is joined in file order before
            // inflating.
            stream.insert(stream.end(), png.bytes.begin() + c.offset,
                          png.bytes.begin() + c.offset + c.length);
        }
    }
    // With a single chunk the joining above would prove nothing.
    EXPECT_GT(idat_chunks, 1u);
    // Each row is one filter byte and 700 * 4 pixel bytes, 2801 in all, and 400 rows make
    // 1,120,400. The 16 spare bytes let a slightly too long stream inflate, so that the size check
    // shows by how much it is off.
    Bytes raw(size_t{h} * (w * 4 + 1) + 16);
    uLongf raw_size = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &raw_size, stream.data(), stream.size()), Z_OK);
    EXPECT_EQ(raw_size, size_t{h} * (w * 4 + 1));
    for (uint32_t y = 0; y < h; ++y) {
        // PNG defines filter types 0 to 4 for this filtering method.
        EXPECT_LE(raw[size_t{y} * (w * 4 + 1)], 4) << "filter type of row " << y;
    }
}

struct SizeCase {
    uint32_t width;
    uint32_t height;
};

class PngRoundTrip : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PngRoundTrip, LibpngDecodesExactlyThePixels) {
    const auto [w, h] = GetParam();
    const PixelBuffer rgba = pattern(w, h, w * 31 + h, false);
    const EncodedFile png = encode_png(picture_view(rgba, w, h));
    ASSERT_TRUE(png);
    uint32_t dw = 0, dh = 0;
    const std::optional<PixelBuffer> decoded = decode_png_rgba(png.bytes, dw, dh);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole pixel buffers.
    EXPECT_TRUE(*decoded == rgba);
}

// The sizes run from a single pixel to rows longer than deflate's 32,768-byte window: 9000 pixels
// take 36,000 bytes, so there the row above is out of reach for a match. 70000 is a width that
// does not fit in 16 bits.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(SizeCase{1, 1}, SizeCase{2, 1}, SizeCase{1, 3},
                                           SizeCase{3, 5}, SizeCase{17, 1}, SizeCase{5, 4},
                                           SizeCase{257, 131}, SizeCase{1023, 67},
                                           SizeCase{9000, 3}, SizeCase{70000, 2}));

TEST(PngEncoder, FourKPictureDecodesExactlyAndPngcheckAcceptsIt) {
    const uint32_t w = 3840, h = 2160;
    const PixelBuffer rgba = photo_like(w, h);
    const EncodedFile png = encode_png(picture_view(rgba, w, h));
    ASSERT_TRUE(png);
    uint32_t dw = 0, dh = 0;
    const std::optional<PixelBuffer> decoded = decode_png_rgba(png.bytes, dw, dh);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
    EXPECT_TRUE(*decoded == rgba);

    const TempFolder folder;
    const std::string file = folder.write("big.png", png.bytes);
    // pngcheck judges the file structure on its own, apart from the libpng decoding above; both
    // its exit status and its message are checked.
    const CommandResult check = run_command("pngcheck -v '" + file + "'");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("No errors detected"), std::string::npos) << check.output;
}

TEST(PngEncoder, PngcheckAcceptsSmallAndOddPictures) {
    const TempFolder folder;
    for (const SizeCase c : {SizeCase{1, 1}, SizeCase{3, 5}, SizeCase{641, 9}}) {
        const PixelBuffer rgba = pattern(c.width, c.height, 2, false);
        const EncodedFile png = encode_png(picture_view(rgba, c.width, c.height));
        ASSERT_TRUE(png);
        // Each round writes over the same name, so the check must run before the next picture is
        // written.
        const std::string file = folder.write("p.png", png.bytes);
        const CommandResult check = run_command("pngcheck '" + file + "'");
        EXPECT_EQ(check.status, 0) << c.width << "x" << c.height << ": " << check.output;
    }
}

// The bands are cut by the picture alone: one thread, several, or as many as there are bands
// give the same file, run after run.
TEST(PngEncoder, SameBytesWhateverTheThreadCount) {
    const uint32_t w = 1500, h = 900;
    const PixelBuffer rgba = photo_like(w, h);
    // The single-threaded file is the reference for all the others.
    const EncodedFile one = encode_png(picture_view(rgba, w, h), 1);
    ASSERT_TRUE(one);
    // The 0 is listed twice to repeat the very same call, which can show output that depends on
    // thread timing.
    for (const unsigned threads : {2u, 3u, 8u, 64u, 0u, 0u}) {
        const EncodedFile many = encode_png(picture_view(rgba, w, h), threads);
        ASSERT_TRUE(many);
        EXPECT_TRUE(many.bytes == one.bytes) << threads << " threads";
    }
}

// Returns a reference into the corpus list, not a copy, so that list has to outlive its use. An
// unknown name throws, and the test fails instead of running on some other picture.
const bench::CorpusPicture& corpus_picture(const std::string& name) {
    for (const bench::CorpusPicture& p : bench::corpus_pictures()) {
        if (name == p.name) {
            return p;
        }
    }
    throw std::runtime_error("no corpus picture " + name);
}

// Real screen pictures, each of a kind the encoder treats its own way: light and dark text,
// flat colours, photographs and desktops of windows over them, and snips of one small tile
// repeated, which are one band whose matcher must find the tile's repeats.
struct ScreenCase {
    // Looked up in the corpus by exact text, so it must match one of the names there.
    const char* name;
};

class PngOnScreenPictures : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(PngOnScreenPictures, NoLargerThanLibpngDefaultsAndDecodesExactly) {
    const bench::CorpusImage image = bench::load_corpus_picture(corpus_picture(GetParam().name));
    const uint32_t w = image.width, h = image.height;
    const EncodedFile png = encode_png(picture_view(image.rgba, w, h));
    ASSERT_TRUE(png);
    // The same pixels encoded by libpng set the upper limit for the size; an equal size still
    // passes.
    const Bytes reference = bench::libpng_encode(image.rgba, w, h);
    EXPECT_LE(png.bytes.size(), reference.size());

    uint32_t dw = 0, dh = 0;
    const std::optional<PixelBuffer> decoded = decode_png_rgba(png.bytes, dw, dh);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
    EXPECT_TRUE(*decoded == image.rgba);
    const TempFolder folder;
    // write returns the path of the new file, which goes straight into the quoted command.
    const CommandResult check = run_command("pngcheck '" + folder.write("s.png", png.bytes) + "'");
    EXPECT_EQ(check.status, 0) << check.output;
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, PngOnScreenPictures,
    ::testing::Values(
        ScreenCase{"docs_100_1080"}, ScreenCase{"docs_150_1080"}, ScreenCase{"code_dark_1080"},
        ScreenCase{"chart_1080"}, ScreenCase{"photo_1080"}, ScreenCase{"desktop_photo_1080"},
        ScreenCase{"wall_storm_1080"}, ScreenCase{"desktop_aqua_1080"}, ScreenCase{"snip_grid_10"},
        ScreenCase{"snip_checker_8"}, ScreenCase{"snip_tiled_aqua_5"}, ScreenCase{"snip_dots_3"},
        ScreenCase{"wall_dune_1080"}, ScreenCase{"wall_garden_1080"}, ScreenCase{"snip_grid_16"},
        ScreenCase{"snip_tiled_garden_48"}, ScreenCase{"snip_tiled_dune_37"},
        ScreenCase{"snip_stripes_12"}, ScreenCase{"snip_stripes_7"}),
    test::CaseName());

// Bands of text are compressed while their filters are chosen, the others afterwards, each
// reaching back into the band before: the file is still the same on any number of threads.
TEST(PngEncoder, SameBytesWhateverTheThreadCountOnAMixedDesktop) {
    for (const char* name : {"desktop_photo_1080", "desktop_garden_1080", "snip_stripes_7"}) {
        const bench::CorpusImage image = bench::load_corpus_picture(corpus_picture(name));
        const EncodedFile one = encode_png(picture_view(image.rgba, image.width, image.height), 1);
        ASSERT_TRUE(one);
        for (const unsigned threads : {2u, 5u, 0u}) {
            const EncodedFile many =
                encode_png(picture_view(image.rgba, image.width, image.height), threads);
            ASSERT_TRUE(many);
            EXPECT_TRUE(many.bytes == one.bytes) << name << ", " << threads << " threads";
        }
    }
}

// The row filters' scores taken 32 bytes at a time (AVX2) choose every row's filter as the
// 16-byte SSE2 loop does, whatever part of a row is left over at its end.
TEST(PngEncoder, SameBytesWhicheverVectorInstructionsTheFiltersUse) {
    if (!png_has_wider_vectors()) {
        GTEST_SKIP() << "this processor has no vector instructions wider than SSE2";
    }
    for (const uint32_t w : {1u, 2u, 3u, 7u, 8u, 9u, 13u, 33u, 640u, 1501u}) {
        const uint32_t h = 37;
        for (const PixelBuffer& rgba : {photo_like(w, h), pattern(w, h)}) {
            const EncodedFile widest = encode_png(picture_view(rgba, w, h), 1, PngVectors::widest);
            const EncodedFile sse2 = encode_png(picture_view(rgba, w, h), 1, PngVectors::sse2);
            ASSERT_TRUE(widest && sse2);
            EXPECT_TRUE(widest.bytes == sse2.bytes) << w << " pixels wide";
        }
    }
    for (const char* name : {"desktop_photo_1080", "wall_dune_1080", "snip_tiled_dune_37"}) {
        const bench::CorpusImage image = bench::load_corpus_picture(corpus_picture(name));
        const PictureView view = picture_view(image.rgba, image.width, image.height);
        EXPECT_TRUE(encode_png(view, 0, PngVectors::widest).bytes ==
                    encode_png(view, 0, PngVectors::sse2).bytes)
            << name;
    }
}

// A picture of one tile repeated from the top left: grain (a photograph's tile, every byte its
// own) or a few flat colours.
struct TiledCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    uint32_t tile_width;
    uint32_t tile_height;
    bool grain;
};

PixelBuffer tiled(const TiledCase& c) {
    std::mt19937 random(c.tile_width * 131 + c.tile_height);
    PixelBuffer tile(size_t{c.tile_width} * c.tile_height * 4);
    for (size_t i = 0; i < tile.size(); ++i) {
        tile[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(c.grain ? random() : (random() % 3) * 90);
    }
    PixelBuffer rgba(size_t{c.width} * c.height * 4);
    for (uint32_t y = 0; y < c.height; ++y) {
        for (uint32_t x = 0; x < c.width; ++x) {
            const size_t from = (size_t{y % c.tile_height} * c.tile_width + x % c.tile_width) * 4;
            std::copy_n(tile.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        rgba.begin() + static_cast<std::ptrdiff_t>((size_t{y} * c.width + x) * 4));
        }
    }
    return rgba;
}

class PngTiledPictures : public ::testing::TestWithParam<TiledCase> {};

// The matcher reaches back whole rows for a tile's repeats, and a small picture is compressed
// several ways for the smallest: on every thread count and with either vector width the file
// is the same, and both libpng and the program's own reader get back exactly the pixels.
TEST_P(PngTiledPictures, SameBytesEverywhereAndDecodeExactly) {
    const TiledCase& c = GetParam();
    const PixelBuffer rgba = tiled(c);
    const PictureView view = picture_view(rgba, c.width, c.height);
    const EncodedFile first = encode_png(view, 1, PngVectors::sse2);
    ASSERT_TRUE(first);
    std::vector<PngVectors> widths = {PngVectors::sse2};
    if (png_has_wider_vectors()) {
        widths.push_back(PngVectors::widest);
    }
    for (const PngVectors vectors : widths) {
        for (const unsigned threads : {1u, 2u, 3u, 0u}) {
            const EncodedFile other = encode_png(view, threads, vectors);
            ASSERT_TRUE(other);
            EXPECT_TRUE(other.bytes == first.bytes)
                << threads << " threads, " << (vectors == PngVectors::sse2 ? "SSE2" : "widest");
        }
    }
    const DecodedPicture own = decode_png(first.bytes.data(), first.bytes.size());
    ASSERT_EQ(own.error, PngReadError::none);
    EXPECT_EQ(own.width, c.width);
    EXPECT_EQ(own.height, c.height);
    EXPECT_TRUE(own.rgba == rgba);
    uint32_t w = 0, h = 0;
    const std::optional<PixelBuffer> decoded = decode_png_rgba(first.bytes, w, h);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(*decoded == rgba);
}

// Periods odd and even, a tile taller than the window holds, rows longer than the window
// (no row distance) and just shorter than it, one column, and a picture of several bands.
INSTANTIATE_TEST_SUITE_P(
    Tiles, PngTiledPictures,
    ::testing::Values(TiledCase{"grain_37x27", 333, 250, 37, 27, true},
                      TiledCase{"flat_3x3", 300, 200, 3, 3, false},
                      TiledCase{"flat_10x10", 641, 397, 10, 10, false},
                      TiledCase{"grain_16x9", 120, 90, 16, 9, true},
                      TiledCase{"rows_past_the_window", 9000, 3, 7, 1, false},
                      TiledCase{"rows_just_in_the_window", 8190, 4, 5, 2, false},
                      TiledCase{"one_column", 1, 500, 1, 7, true},
                      TiledCase{"several_bands", 700, 400, 12, 5, false}),
    [](const ::testing::TestParamInfo<TiledCase>& info) { return std::string(info.param.name); });

// Bytes whose only repeats are four bytes long (`short_repeats`) or 64 bytes long.
Bytes repeats_of(bool short_repeats) {
    std::mt19937 random(7);
    Bytes data(64 * 1024);
    for (uint8_t& b : data) {
        b = static_cast<uint8_t>(random());
    }
    const size_t length = short_repeats ? 4 : 64;
    for (size_t at = 4096; at + 2 * length < data.size(); at += 4 * length) {
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at - 1000), length,
                    data.begin() + static_cast<std::ptrdiff_t>(at));
        // The byte after a copy differs from the one after its source, so the repeat ends.
        data[at + length] = static_cast<uint8_t>(data[at - 1000 + length] + 1);
    }
    return data;
}

// The estimate prices matches shorter than `from` between matches and the literals they
// stand for, in proportion to literal_weight; longer matches, and the estimate with every
// match priced as one, do not change.
TEST(PngEstimate, PricesShortMatchesBetweenMatchesAndLiterals) {
    for (const bool short_repeats : {true, false}) {
        const Bytes data = repeats_of(short_repeats);
        png::EstimateTable table;
        double half_as_matches = 0.0;
        const double as_matches =
            png::estimate_bits(data.data(), data.size(), table, {&half_as_matches});
        const double as_literals =
            png::estimate_bits(data.data(), data.size(), table, {}, {png::MIN_MATCH + 1, 1.0});
        if (short_repeats) {
            // Four literals cost about 32 bits here, a match about 24.
            EXPECT_GT(as_literals, as_matches + 100.0);
        } else {
            EXPECT_EQ(as_literals, as_matches);
        }
        for (const double weight : {0.0, 0.3, 0.5}) {
            double every_match = 0.0, half = 0.0, half_every_match = 0.0;
            const double priced =
                png::estimate_bits(data.data(), data.size(), table, {&half},
                                   {png::MIN_MATCH + 1, weight, &every_match, &half_every_match});
            EXPECT_EQ(every_match, as_matches) << weight;
            EXPECT_EQ(half_every_match, half_as_matches) << weight;
            EXPECT_LT(half, priced) << weight;
            EXPECT_NEAR(priced, as_matches + weight * (as_literals - as_matches), 1e-6)
                << weight << (short_repeats ? ", short repeats" : ", long repeats");
        }
    }
}

TEST(PngEncoder, RefusesEmptyOrShortPictures) {
    const PixelBuffer rgba = pattern(4, 4);
    EXPECT_FALSE(encode_png(picture_view(rgba, 0, 4)));
    EXPECT_FALSE(encode_png(picture_view(rgba, 4, 0)));
    // Built by hand to state a size that is too small: 63 bytes where 4 x 4 pixels need 64.
    EXPECT_FALSE(encode_png(PictureView{rgba.data(), rgba.size() - 1, 4, 4}));
    // PNG allows sides up to 2^31 - 1, and this is one more. Its row would take 2^33 bytes, which
    // is 0 when cut to 32 bits, so a size check done in 32 bits would let it through.
    EXPECT_FALSE(encode_png(picture_view(rgba, 0x80000000u, 1)));
    // The same buffer with its true size is accepted, so the refusals above come from the sizes
    // given.
    EXPECT_TRUE(encode_png(picture_view(rgba, 4, 4)));
}

// Three bytes a pixel would need another colour type: such a picture is refused, not misread.
TEST(PngEncoder, RefusesThreeBytePixels) {
    // 48 bytes are exactly what 4 x 4 pixels need at three bytes each, so the buffer is complete
    // for its layout.
    const Bytes rgb(4 * 4 * 3, 90);
    const EncodedFile png = encode_png(picture_view(rgb, 4, 4, PixelLayout::rgb));
    EXPECT_FALSE(png);
    // A refusal has to carry a message and no partial file.
    EXPECT_FALSE(png.error.empty());
    EXPECT_TRUE(png.bytes.empty());
}

} // namespace
} // namespace zeplar
