/*
 * Checks the JPEG encoder in two ways: by reading the bytes of its files and by decoding them with
 * libjpeg-turbo. For the first, walk splits a file into its header segments and the markers in the
 * scan, and find picks a segment whose bytes are compared with the expected ones. For the second,
 * the decoded colours are measured against the source picture by PSNR, in places beside a file
 * libjpeg-turbo made itself. Further tests hold the output equal across thread counts and pixel
 * layouts, and check which sizes are refused.
 */
#include "capture/codec/jpeg_encoder.h"

#include "case_name.h"
#include "export_fixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zeplar {
namespace {

using namespace testing_export;

// One marker segment as walk finds it. The offset counts from the start of the file, so j[offset]
// is the first data byte.
struct Segment {
    uint8_t marker;
    size_t offset; // of the data after the length
    size_t length; // without the two length bytes
};

// The marker segments up to SOS, then the markers inside and after the entropy-coded data.
struct Walk {
    // Starts with SOI and, in a complete file, ends with SOS.
    std::vector<Segment> segments;
    std::vector<uint8_t> scan_markers; // RSTn and EOI in order
    // True when nothing follows the two EOI bytes.
    bool ends_at_eoi = false;
};

// Reads the file in two passes over one position: first from segment to segment by their lengths,
// then byte by byte through the scan, which has no length of its own. Failures are reported with
// EXPECT, since gtest's ASSERT macros need a function that returns void.
Walk walk(const Bytes& j) {
    Walk w;
    EXPECT_GE(j.size(), 4u);
    EXPECT_EQ(j[0], 0xFF);
    EXPECT_EQ(j[1], 0xD8);
    // SOI has no length field, so it is entered by hand with empty data.
    w.segments.push_back(Segment{0xD8, 2, 0});
    size_t at = 2;
    while (at + 4 <= j.size()) {
        EXPECT_EQ(j[at], 0xFF) << "at " << at;
        const uint8_t marker = j[at + 1];
        // The length is big-endian and counts its own two bytes but not the marker. A stored 67
        // means 65 bytes of data, and the next segment starts 69 bytes after this marker.
        const size_t length = (size_t{j[at + 2]} << 8) | j[at + 3];
        w.segments.push_back(Segment{marker, at + 4, length - 2});
        at += 2 + length;
        // Entropy-coded data follows SOS, so the next bytes are no longer a marker and a length.
        if (marker == 0xDA) {
            break;
        }
    }
    for (; at + 1 < j.size(); ++at) {
        // FF 00 in the scan is a data byte FF with its stuffed zero; FF before anything else
        // counts as a marker.
        if (j[at] == 0xFF && j[at + 1] != 0x00) {
            w.scan_markers.push_back(j[at + 1]);
            if (j[at + 1] == 0xD9) {
                w.ends_at_eoi = at + 2 == j.size();
                break;
            }
            // Together with the loop's own step this passes both bytes of the marker.
            ++at;
        }
    }
    return w;
}

// Returns the segment with this marker that has nth others of its kind before it, or null if there
// are too few. The short circuit matters: nth counts down on matching markers alone, so find(w,
// 0xC4, 2) gives the third DHT. The pointer leads into w and lives no longer than it does.
const Segment* find(const Walk& w, uint8_t marker, size_t nth = 0) {
    for (const Segment& s : w.segments) {
        if (s.marker == marker && nth-- == 0) {
            return &s;
        }
    }
    return nullptr;
}

TEST(JpegEncoder, QualityNinetyTablesFollowTheScalingRule) {
    uint8_t luminance[64], chrominance[64];
    quantization_table(0, 90, luminance);
    quantization_table(1, 90, chrominance);
    // (standard entry x 20 + 50) / 100: 16 -> 3, 11 -> 2, 10 -> 2, 61 -> 12, 99 -> 20,
    // 121 -> 24; chrominance 17 -> 3, 47 -> 9, 99 -> 20.
    EXPECT_EQ(luminance[0], 3);
    EXPECT_EQ(luminance[1], 2);
    EXPECT_EQ(luminance[2], 2);
    EXPECT_EQ(luminance[7], 12);
    // Entries are indexed row by row, not in zigzag order: 53 is row 6, column 5, and (121 x 20 +
    // 50) / 100 = 24.7 is cut to 24.
    EXPECT_EQ(luminance[53], 24);
    EXPECT_EQ(luminance[63], 20);
    EXPECT_EQ(chrominance[0], 3);
    EXPECT_EQ(chrominance[3], 9);
    EXPECT_EQ(chrominance[63], 20);
    uint8_t best[64];
    // At quality 100 the factor is 0, so the rule gives 50 / 100 = 0 for all entries, and the
    // lower bound of 1 has to step in; a zero divisor could not be used.
    quantization_table(0, 100, best);
    for (const uint8_t v : best) {
        EXPECT_EQ(v, 1); // never below 1
    }
}

// Goes through the headers of a small file field by field. Both sides are odd, so a mix-up of
// width and height or a size rounded up to whole blocks would show in SOF0.
TEST(JpegEncoder, MarkersAndTablesOfABaselineJfifFile) {
    const uint32_t w = 37, h = 21;
    const PixelBuffer rgba = pattern(w, h);
    const EncodedFile jpeg = encode_jpeg(picture_view(rgba, w, h), 90);
    ASSERT_TRUE(jpeg.error.empty()) << jpeg.error;
    const Bytes& j = jpeg.bytes;
    const Walk wk = walk(j);

    std::vector<uint8_t> order;
    for (const Segment& s : wk.segments) {
        order.push_back(s.marker);
    }
    // SOI, APP0, DQT x 2, SOF0, DHT x 4, SOS: a picture this small is one band, no DRI.
    EXPECT_EQ(order,
              (std::vector<uint8_t>{0xD8, 0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA}));
    EXPECT_EQ(wk.scan_markers, std::vector<uint8_t>{0xD9});
    EXPECT_TRUE(wk.ends_at_eoi);

    const Segment* app0 = find(wk, 0xE0);
    ASSERT_TRUE(app0);
    EXPECT_EQ(Bytes(j.begin() + app0->offset, j.begin() + app0->offset + app0->length),
              (Bytes{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}));

    uint8_t expected[2][64];
    quantization_table(0, 90, expected[0]);
    quantization_table(1, 90, expected[1]);
    // Maps the place in the file to the place in the table: entry k of a DQT is table entry
    // zigzag[k]. So k = 2 is entry 8, the first of the second row.
    const uint8_t zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    for (uint8_t t = 0; t < 2; ++t) {
        const Segment* dqt = find(wk, 0xDB, t);
        ASSERT_TRUE(dqt);
        // One byte for precision and table number, then 64 entries.
        ASSERT_EQ(dqt->length, 65u);
        EXPECT_EQ(j[dqt->offset], t); // 8-bit entries, table t
        for (int k = 0; k < 64; ++k) {
            EXPECT_EQ(j[dqt->offset + 1 + k], expected[t][zigzag[k]]) << "table " << int(t);
        }
    }

    const Segment* sof = find(wk, 0xC0);
    ASSERT_TRUE(sof);
    // Height (0, 21) comes before width (0, 37). The sampling byte 0x11 on all three components
    // means 4:4:4, so one MCU covers 8 x 8 pixels. The first component uses quantization table 0,
    // the other two table 1.
    EXPECT_EQ(Bytes(j.begin() + sof->offset, j.begin() + sof->offset + sof->length),
              (Bytes{8, 0, 21, 0, 37, 3, 1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1}));

    // The four standard tables: class/id and the number of codes of each.
    const std::vector<std::pair<uint8_t, size_t>> tables = {
        {0x00, 12}, {0x10, 162}, {0x01, 12}, {0x11, 162}};
    for (size_t t = 0; t < 4; ++t) {
        const Segment* dht = find(wk, 0xC4, t);
        ASSERT_TRUE(dht);
        // The high half of this byte is the class, 0 for DC and 1 for AC, and the low half the
        // table number.
        EXPECT_EQ(j[dht->offset], tables[t].first);
        size_t codes = 0;
        for (int i = 0; i < 16; ++i) {
            codes += j[dht->offset + 1 + i];
        }
        EXPECT_EQ(codes, tables[t].second);
        // One class/id byte, 16 counts, then one symbol for each code: 17 + 12 = 29 for a DC
        // table.
        EXPECT_EQ(dht->length, 17 + codes);
    }
    EXPECT_EQ(j[find(wk, 0xC4, 0)->offset + 2], 1); // DC luminance: one code of length 2
    // Five codes of length 3; the counts begin at offset + 1 with length 1.
    EXPECT_EQ(j[find(wk, 0xC4, 0)->offset + 3], 5);

    const Segment* sos = find(wk, 0xDA);
    ASSERT_TRUE(sos);
    // Luminance is coded with DC and AC table 0, both chrominance components with table 1. The
    // closing 0, 63, 0 is one scan over all coefficients, as baseline needs.
    EXPECT_EQ(Bytes(j.begin() + sos->offset, j.begin() + sos->offset + sos->length),
              (Bytes{3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}));
}

TEST(JpegEncoder, LargePicturesCarryRestartMarkersInOrder) {
    const uint32_t w = 1280, h = 720; // 160 x 90 MCUs
    const PixelBuffer rgba = photo_like(w, h);
    const EncodedFile jpeg = encode_jpeg(picture_view(rgba, w, h));
    ASSERT_TRUE(jpeg.error.empty());
    const Walk wk = walk(jpeg.bytes);
    const Segment* dri = find(wk, 0xDD);
    ASSERT_TRUE(dri);
    // DRI holds the number of MCUs between restart markers, big-endian.
    const size_t interval = (size_t{jpeg.bytes[dri->offset]} << 8) | jpeg.bytes[dri->offset + 1];
    ASSERT_GT(interval, 0u);
    EXPECT_EQ(interval % 160, 0u) << "bands are whole MCU rows";
    // Rounded up, since the last band may be shorter: an interval of 3200 would split the 14400
    // MCUs into 5 bands.
    const size_t bands = (160 * 90 + interval - 1) / interval;
    ASSERT_EQ(wk.scan_markers.size(), bands); // bands - 1 restarts, then EOI
    for (size_t i = 0; i + 1 < bands; ++i) {
        // Restart markers count D0 to D7 and then begin again, so the ninth is D0.
        EXPECT_EQ(wk.scan_markers[i], 0xD0 + i % 8);
    }
    EXPECT_EQ(wk.scan_markers.back(), 0xD9);
    EXPECT_TRUE(wk.ends_at_eoi);
}

struct JpegCase {
    uint32_t width;
    uint32_t height;
};

class JpegDecodes : public ::testing::TestWithParam<JpegCase> {};

// libjpeg-turbo reads every size, edges and restarts included, and the colours come back
// close to the source at quality 90.
TEST_P(JpegDecodes, LibjpegTurboReadsItBack) {
    const auto [w, h] = GetParam();
    const PixelBuffer rgba = photo_like(w, h);
    const EncodedFile jpeg = encode_jpeg(picture_view(rgba, w, h));
    ASSERT_TRUE(jpeg.error.empty());
    int dw = 0, dh = 0;
    const std::optional<Bytes> rgb = decode_jpeg_rgb(jpeg.bytes, dw, dh);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(dw, int(w));
    EXPECT_EQ(dh, int(h));
    EXPECT_GT(psnr_rgb(rgba, *rgb), 33.0);
}

// Sides that are no multiple of 8 leave partly filled blocks at the right and bottom edges: 7 x 9
// needs 1 x 2 blocks. 8 x 8 fills its block exactly, and the last two sizes are one block high and
// two blocks wide.
INSTANTIATE_TEST_SUITE_P(Sizes, JpegDecodes,
                         ::testing::Values(JpegCase{1, 1}, JpegCase{7, 9}, JpegCase{8, 8},
                                           JpegCase{333, 77}, JpegCase{1366, 768},
                                           JpegCase{3000, 8}, JpegCase{9, 2500}));

// Pictures whose coded band ends in all-one bits, so that the padded last byte is FF and must
// be stuffed like any other. Found by a seeded search over noise pictures; in the restart
// cases the band before the first restart marker ends that way.
struct PaddedFfCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    uint32_t seed;
    uint8_t marker; // the marker that follows the padded byte
};

// Fills the colour bytes from the generator and sets alpha to 255 without drawing a number for it.
// The C++ standard fixes the sequence of mt19937, so a seed gives the same picture everywhere. A
// change in the order or number of draws gives other pictures, and the seeds below lose their
// meaning.
PixelBuffer noise(uint32_t w, uint32_t h, uint32_t seed) {
    std::mt19937 rng(seed);
    PixelBuffer p(size_t{w} * h * 4);
    for (size_t i = 0; i < p.size(); ++i) {
        p[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(rng());
    }
    return p;
}

// PSNR of libjpeg-turbo's own quality 90, 4:4:4 file of the picture, decoded.
std::optional<double> libjpeg_turbo_psnr(const PixelBuffer& rgba, uint32_t w, uint32_t h) {
    tjhandle c = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The pitch of 0 means rows without padding, and the last 0 sets no flags, which leaves the
    // DCT at its default.
    const int r = tjCompress2(c, rgba.data(), int(w), 0, int(h), TJPF_RGBX, &buffer, &size,
                              TJSAMP_444, 90, 0);
    tjDestroy(c);
    if (r != 0) {
        // The buffer was allocated by the library, so tjFree must release it on this path as well
        // as after the copy below.
        tjFree(buffer);
        return std::nullopt;
    }
    const Bytes file(buffer, buffer + size);
    tjFree(buffer);
    int dw = 0, dh = 0;
    const std::optional<Bytes> rgb = decode_jpeg_rgb(file, dw, dh);
    if (!rgb) {
        return std::nullopt;
    }
    return psnr_rgb(rgba, *rgb);
}

class JpegPaddedFf : public ::testing::TestWithParam<PaddedFfCase> {};

TEST_P(JpegPaddedFf, TheLastByteOfABandIsStuffed) {
    const PaddedFfCase& c = GetParam();
    const PixelBuffer rgba = noise(c.width, c.height, c.seed);
    const EncodedFile jpeg = encode_jpeg(picture_view(rgba, c.width, c.height));
    ASSERT_TRUE(jpeg.error.empty());
    const Bytes& j = jpeg.bytes;

    const Walk wk = walk(j);
    std::vector<uint8_t> markers;
    // A file without DRI is a single band, where EOI is the one marker expected.
    if (const Segment* dri = find(wk, 0xDD)) {
        const size_t interval = (size_t{j[dri->offset]} << 8) | j[dri->offset + 1];
        // The sides are rounded up to whole MCUs: 1024 x 136 has 128 x 17 = 2176.
        const size_t mcus = size_t{(c.width + 7) / 8} * ((c.height + 7) / 8);
        for (size_t i = 0; i + 1 < (mcus + interval - 1) / interval; ++i) {
            markers.push_back(static_cast<uint8_t>(0xD0 + i % 8));
        }
    }
    markers.push_back(0xD9);
    // An unstuffed FF before EOI gives the bytes FF FF D9. The walk then records FF as a marker,
    // steps over both and misses the D9, so this check and the next both fail.
    EXPECT_EQ(wk.scan_markers, markers) << "an FF in the scan is neither stuffed nor a marker";
    EXPECT_TRUE(wk.ends_at_eoi);

    int dw = 0, dh = 0;
    const std::optional<Bytes> rgb = decode_jpeg_rgb(j, dw, dh);
    ASSERT_TRUE(rgb) << "libjpeg-turbo refuses the file or warns about its data";
    // Noise loses about 30 dB at quality 90; the whole scan decoded gives what libjpeg-turbo's
    // own file of the picture gives (the two DCTs round a lone block up to 0.2 dB apart).
    const std::optional<double> reference = libjpeg_turbo_psnr(rgba, c.width, c.height);
    ASSERT_TRUE(reference);
    EXPECT_GE(psnr_rgb(rgba, *rgb), *reference - 0.5);

    // The picture still reaches the case: a stuffed FF right before the marker.
    bool reaches = false;
    // The search is for FF 00 FF and then the case's marker. Without it a change in the encoder's
    // output could leave this test passing on pictures that no longer end a band in FF.
    for (size_t i = 0; i + 3 < j.size(); ++i) {
        reaches = reaches || (j[i] == 0xFF && j[i + 1] == 0x00 && j[i + 2] == 0xFF &&
                              j[i + 3] == c.marker);
    }
    EXPECT_TRUE(reaches) << "the picture no longer ends a band with a stuffed byte";
}

// With D9 the padded byte ends the last band, with D0 the first one. 8 x 8 is a single block, and
// 40 x 24 is 5 x 3 = 15.
INSTANTIATE_TEST_SUITE_P(
    Seeded, JpegPaddedFf,
    ::testing::Values(PaddedFfCase{"OneBlock", 8, 8, 3, 0xD9},
                      PaddedFfCase{"FifteenBlocks", 40, 24, 22, 0xD9},
                      PaddedFfCase{"LastOfTwoBands", 1024, 136, 2, 0xD9},
                      PaddedFfCase{"FirstOfTwoBands", 1024, 136, 1, 0xD0},
                      PaddedFfCase{"FirstOfTwoTallBands", 256, 520, 10, 0xD0}),
    test::CaseName());

TEST(JpegEncoder, ThreeAndFourBytePixelsGiveTheSameFile) {
    const uint32_t w = 211, h = 97;
    const PixelBuffer rgba = photo_like(w, h);
    Bytes rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // Copies the three colour bytes and leaves out the fourth.
        rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
    }
    const EncodedFile a = encode_jpeg(picture_view(rgba, w, h));
    const EncodedFile b = encode_jpeg(picture_view(rgb, w, h, PixelLayout::rgb));
    ASSERT_TRUE(a.error.empty());
    EXPECT_TRUE(a.bytes == b.bytes);
}

// Same settings as ours: quality 90, 4:4:4, the standard tables, libjpeg-turbo's default DCT.
TEST(JpegEncoder, QualityMatchesLibjpegTurboAtTheSameSettings) {
    const uint32_t w = 1920, h = 1080;
    const PixelBuffer rgba = photo_like(w, h);
    const EncodedFile ours = encode_jpeg(picture_view(rgba, w, h));
    ASSERT_TRUE(ours.error.empty());

    tjhandle c = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(tjCompress2(c, rgba.data(), int(w), 0, int(h), TJPF_RGBX, &buffer, &size, TJSAMP_444,
                          90, 0),
              0);
    const Bytes reference(buffer, buffer + size);
    tjFree(buffer);
    tjDestroy(c);

    int dw, dh;
    const std::optional<Bytes> a = decode_jpeg_rgb(ours.bytes, dw, dh);
    const std::optional<Bytes> b = decode_jpeg_rgb(reference, dw, dh);
    ASSERT_TRUE(a && b);
    const double ours_psnr = psnr_rgb(rgba, *a);
    const double reference_psnr = psnr_rgb(rgba, *b);
    EXPECT_GE(ours_psnr, reference_psnr - 0.1) << ours_psnr << " dB against " << reference_psnr;
    // Both bounds are needed together, since higher PSNR could be bought with a larger file and a
    // smaller file with lower PSNR.
    EXPECT_LE(double(ours.bytes.size()), double(reference.size()) * 1.1);
}

TEST(JpegEncoder, SameBytesWhateverTheThreadCount) {
    const uint32_t w = 1024, h = 1000;
    const PixelBuffer rgba = photo_like(w, h);
    const EncodedFile one = encode_jpeg(picture_view(rgba, w, h), 90, 1);
    ASSERT_TRUE(one.error.empty());
    // The single-threaded file is the reference. The setting 0 runs twice, so output that differs
    // between runs would have two chances to show.
    for (const unsigned threads : {2u, 5u, 16u, 0u, 0u}) {
        const EncodedFile many = encode_jpeg(picture_view(rgba, w, h), 90, threads);
        EXPECT_TRUE(many.bytes == one.bytes) << threads << " threads";
    }
}

TEST(JpegEncoder, RefusesWhatBaselineJpegCannotHold) {
    const PixelBuffer rgba = pattern(2, 2);
    EXPECT_FALSE(encode_jpeg(picture_view(rgba, 0, 2)).error.empty());
    // A 2 x 2 picture of four-byte pixels needs 16 bytes, and this view claims 15.
    EXPECT_FALSE(encode_jpeg(PictureView{rgba.data(), rgba.size() - 1, 2, 2, PixelLayout::rgba})
                     .error.empty());
    // 65536 is one more than the 16-bit size fields of SOF0 can hold.
    const PixelBuffer wide(size_t{65536} * 4, 128);
    const EncodedFile too_wide = encode_jpeg(picture_view(wide, 65536, 1));
    EXPECT_FALSE(too_wide.error.empty());
    EXPECT_TRUE(too_wide.bytes.empty());
}

// Common decoders and PDF readers refuse sides above 65500, though the format would hold
// 65535: such a file is not written.
struct SideCase {
    const char* name;
    uint32_t width, height;
    bool written;
};

class JpegSides : public ::testing::TestWithParam<SideCase> {};

TEST_P(JpegSides, AboveSixtyFiveThousandFiveHundredAreRefused) {
    const SideCase& c = GetParam();
    const PixelBuffer pixels(size_t{c.width} * c.height * 4, 128);
    const EncodedFile r = encode_jpeg(picture_view(pixels, c.width, c.height), 90, 1);
    EXPECT_EQ(r.error.empty(), c.written) << r.error;
    // A refusal must come with an error and without any bytes, a written file with bytes and no
    // error.
    EXPECT_EQ(r.bytes.empty(), !c.written);
}

INSTANTIATE_TEST_SUITE_P(Cases, JpegSides,
                         ::testing::Values(SideCase{"wide_at_the_limit", 65500, 1, true},
                                           SideCase{"tall_at_the_limit", 1, 65500, true},
                                           SideCase{"wide_one_above", 65501, 1, false},
                                           SideCase{"tall_one_above", 1, 65501, false},
                                           SideCase{"widest_the_format_holds", 65535, 1, false},
                                           SideCase{"tallest_the_format_holds", 1, 65535, false}),
                         test::CaseName());

} // namespace
} // namespace zeplar
