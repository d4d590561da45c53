/*
 * Checks that a drawing stored inside a PNG survives writing and reading, and that a damaged one
 * is refused without losing the picture. The round-trip tests encode a visible picture, the one
 * under the shapes and a shape list, then compare what the reader gives back. The damage tests
 * edit the chunks of a good file through the byte helpers and read it again. Two tests pass
 * hand-built payloads to decode_shapes, and the last group measures what the drawing adds. The
 * byte helpers spell out the stored layout, so a change of format has to be made here too.
 */
#include "overlay/drawing_reader.h"
#include "overlay/drawing_writer.h"

#include "capture/codec/png_encoder.h"

#include "../../bench/screen_corpus.h"
#include "case_name.h"
#include "export_fixtures.h"
#include "shape_text.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace zeplar {
namespace {

using namespace testing_export;
using namespace drawing_format;

constexpr uint32_t W = 96;
constexpr uint32_t H = 64;

// A stroke that leaves the picture: x = -3 is left of it and y = 70.5 is below its 64 rows. Such
// points have to come back as they are, neither clipped nor refused.
Shape pen() {
    return Shape{{10, 20, 30},
                 FreehandShape{3.5f, 0.75f, {{1.25f, 2.5f}, {40.125f, 7.0f}, {-3.0f, 70.5f}}}};
}

// KindCase::index counts positions in this list, so a new shape belongs at the end, with a case of
// its own. Several entries are edge cases: a rectangle given from its bottom right corner, a badge
// whose two points coincide, a badge number of 2^40 that needs more than 32 bits, a curve with a
// point above the picture, and a text with four-byte UTF-8 characters.
std::vector<Shape> every_kind() {
    return {
        pen(),
        Shape{{255, 0, 1}, LineShape{2.0f, 1.0f, {5.5f, 6.5f}, {90.0f, 60.25f}}},
        Shape{{0, 128, 255}, RectangleShape{false, {80.0f, 50.0f}, {12.0f, 8.0f}, 4.0f, 0.5f}},
        Shape{{1, 2, 3}, RectangleShape{true, {20.0f, 20.0f}, {30.0f, 25.0f}, 6.0f, 1.0f}},
        Shape{{200, 100, 50}, EllipseShape{7.0f, 0.25f, {10.0f, 10.0f}, {50.0f, 30.0f}}},
        Shape{{9, 9, 9}, ArrowShape{5.0f, 1.0f, {0.0f, 0.0f}, {95.0f, 63.0f}}},
        Shape{{255, 59, 48}, BadgeShape{4.0f, 0.9f, {30.0f, 30.0f}, {70.0f, 10.0f}, 7}},
        Shape{{255, 59, 48},
              BadgeShape{4.0f, 1.0f, {60.0f, 40.0f}, {60.0f, 40.0f}, uint64_t{1} << 40}},
        Shape{{40, 50, 60}, CurveShape{3.0f, 0.6f, {2.0f, 60.0f}, {48.0f, -20.0f}, {94.0f, 60.0f}}},
        Shape{{250, 250, 250},
              TextShape{
                  28.0f, {3.0f, 4.0f}, "Árvíztűrő tükörfúrógép \xF0\x9F\x98\x80 \xF0\x9D\x84\x9E"}},
        Shape{{0, 0, 0}, BlurShape{{60.0f, 5.0f}, {90.0f, 30.0f}}},
        Shape{{255, 235, 59},
              HighlighterShape{18.0f, {{4.0f, 30.0f}, {60.0f, 31.5f}, {20.0f, 12.25f}}}},
        Shape{{255, 255, 255}, TextShape{20.0f, {8.0f, 40.0f}, "On a plate", TextBackdrop::dark}},
        Shape{{0, 0, 0}, TextShape{20.0f, {8.0f, 12.0f}, "Light", TextBackdrop::light}},
    };
}

// A text's body as a file without the plate's byte has it.
Bytes text_body_without_plate() {
    // Three colour bytes, then size, x and y as floats, then the length of the text and its bytes:
    // 3 + 12 + 4 + 2 = 21 bytes.
    Bytes body{1, 2, 3};
    for (float v : {20.0f, 1.0f, 1.0f}) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        // Shifting from 24 down to 0 puts the highest byte first whatever the machine's own order:
        // 20.0f has the bits 0x41A00000 and becomes 41 A0 00 00.
        for (int shift = 24; shift >= 0; shift -= 8) {
            body.push_back(static_cast<uint8_t>(bits >> shift));
        }
    }
    body.insert(body.end(), {0, 0, 0, 2, 'o', 'k'});
    return body;
}

// A visible picture and the one under it, differing where the "shapes" lie.
struct Pictures {
    PixelBuffer visible;
    PixelBuffer under;
};

Pictures pictures() {
    Pictures p{pattern(W, H, 3), {}};
    // The copy has to be taken before the painting. Taken after it, both pictures would be equal
    // and the writer would store no picture under the shapes.
    p.under = p.visible;
    // The block covers columns 12 to 79 and rows 10 to 29. Green follows x, so a shift by a column
    // shows up; the fourth byte of a pixel is not touched.
    for (uint32_t y = 10; y < 30; ++y) {
        for (uint32_t x = 12; x < 80; ++x) {
            uint8_t* q = p.visible.data() + (size_t{y} * W + x) * 4;
            q[0] = 255;
            q[1] = static_cast<uint8_t>(x);
            q[2] = 0;
        }
    }
    return p;
}

void expect_same_shapes(const std::vector<Shape>& got, const std::vector<Shape>& wanted) {
    // ASSERT_EQ leaves only this helper, not the test that called it. It still has to come first,
    // since the loop indexes both lists by the size of got.
    ASSERT_EQ(got.size(), wanted.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(test::shape_text(got[i]), test::shape_text(wanted[i])) << "shape " << i;
    }
    // Exactly, to the last bit of every number.
    EXPECT_TRUE(encode_shapes({got, 1}, W, H) == encode_shapes({wanted, 1}, W, H));
}

// Serves two suites: the round-trip tests pick a shape by the index, the cost tests pick a corpus
// picture by the name.
struct KindCase {
    const char* name;
    size_t index; // in every_kind()
};

class EveryShapeKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(EveryShapeKind, ComesBackFromTheFileAsItWas) {
    const Shape shape = every_kind()[GetParam().index];
    const Pictures p = pictures();
    const PictureView under = picture_view(p.under, W, H);
    // The 5 is the number for the next badge. It has nothing to do with the shape stored, so a
    // reader that worked it out from the badges would fail.
    const EncodedFile png = encode_drawing_png(picture_view(p.visible, W, H), {{shape}, 5}, &under);
    ASSERT_TRUE(png);
    const OpenedDrawing opened = read_drawing_png(png.bytes.data(), png.bytes.size());
    ASSERT_EQ(opened.status, DrawingStatus::drawing);
    expect_same_shapes(opened.drawing.shapes, {shape});
    EXPECT_EQ(opened.drawing.next_badge, 5u);
    EXPECT_TRUE(opened.visible == p.visible);
    EXPECT_TRUE(opened.under == p.under);
}

INSTANTIATE_TEST_SUITE_P(
    DrawingFile, EveryShapeKind,
    ::testing::Values(KindCase{"pen", 0}, KindCase{"line", 1}, KindCase{"rectangle", 2},
                      KindCase{"mask", 3}, KindCase{"circle", 4}, KindCase{"arrow", 5},
                      KindCase{"badge_with_arrow", 6}, KindCase{"badge_large_number", 7},
                      KindCase{"curve", 8}, KindCase{"text_accents_and_surrogate_pairs", 9},
                      KindCase{"blur", 10}, KindCase{"highlighter", 11},
                      KindCase{"text_on_a_dark_plate", 12}, KindCase{"text_on_a_light_plate", 13}),
    test::CaseName{});

TEST(DrawingFile, TheVisiblePictureIsTheSameAsWithoutTheDrawingAndCheckersAcceptTheFile) {
    const Pictures p = pictures();
    const PictureView visible = picture_view(p.visible, W, H);
    const PictureView under = picture_view(p.under, W, H);
    const EncodedFile with = encode_drawing_png(visible, {every_kind(), 3}, &under);
    const EncodedFile without = encode_png(visible);
    ASSERT_TRUE(with);
    ASSERT_TRUE(without);
    EXPECT_GT(with.bytes.size(), without.bytes.size());
    uint32_t w = 0, h = 0;
    const auto decoded = decode_png_rgba(with.bytes, w, h);
    const auto plain = decode_png_rgba(without.bytes, w, h);
    ASSERT_TRUE(decoded && plain);
    EXPECT_TRUE(*decoded == *plain);
    EXPECT_TRUE(*decoded == p.visible);

    const TempFolder folder;
    const CommandResult check = run_command("pngcheck -v " + folder.write("drawn.png", with.bytes));
    EXPECT_EQ(check.status, 0) << check.output;
    // The case of a letter in a PNG chunk type is a flag. The small z lets a decoder that does not
    // know the chunk skip it, the small p marks a private type, and the capital last letter tells
    // editors not to carry it over into a changed picture.
    EXPECT_NE(check.output.find("zpSH"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("zpUN"), std::string::npos) << check.output;

    const OpenedDrawing opened = read_drawing_png(with.bytes.data(), with.bytes.size());
    ASSERT_EQ(opened.status, DrawingStatus::drawing);
    expect_same_shapes(opened.drawing.shapes, every_kind());
    EXPECT_EQ(opened.drawing.next_badge, 3u);
    EXPECT_TRUE(opened.under == p.under);
}

TEST(DrawingFile, WithoutShapesOrWithTheSamePictureUnderThereIsNoChunkToSpare) {
    const Pictures p = pictures();
    const PictureView visible = picture_view(p.visible, W, H);
    const PictureView same = picture_view(p.visible, W, H);
    const EncodedFile plain = encode_png(visible);
    // A picture under the shapes is passed although there are none. The result still has to be
    // byte for byte what encode_png gives.
    const EncodedFile no_shapes = encode_drawing_png(visible, {{}, 1}, &same);
    ASSERT_TRUE(no_shapes);
    EXPECT_TRUE(no_shapes.bytes == plain.bytes);
    const EncodedFile same_under = encode_drawing_png(visible, {{pen()}, 1}, &same);
    const PngChunks chunks = read_png_chunks(same_under.bytes.data(), same_under.bytes.size());
    size_t under_chunks = 0;
    for (const PngChunkView& c : chunks.chunks) {
        under_chunks += c.type == UNDER_CHUNK;
    }
    EXPECT_EQ(under_chunks, 0u);
    const OpenedDrawing opened = read_drawing_png(same_under.bytes.data(), same_under.bytes.size());
    EXPECT_EQ(opened.status, DrawingStatus::drawing);
    // With no under chunk in the file, the reader gives the visible picture as the one under the
    // shapes.
    EXPECT_TRUE(opened.under == p.visible);

    const OpenedDrawing other = read_drawing_png(plain.bytes.data(), plain.bytes.size());
    // An ordinary PNG is plain and not refused, so a caller can tell it from one whose drawing is
    // damaged.
    EXPECT_EQ(other.status, DrawingStatus::plain);
    EXPECT_TRUE(other.drawing.shapes.empty());
    EXPECT_TRUE(other.under == p.visible);
}

// --- damaged and foreign chunks ----------------------------------------------------------

struct ChunkAt {
    size_t at; // of the length field
    uint32_t length;
};

// Gives the first chunk of the type. The walk starts at 8, after the PNG signature, and a chunk
// takes 12 bytes besides its data: length, type and checksum at 4 apiece. With the 13 data bytes
// of the header chunk, the second chunk is at 8 + 12 + 13 = 33.
ChunkAt find_chunk(const Bytes& png, const std::array<char, 4>& type) {
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = be32(png.data() + at);
        if (std::memcmp(png.data() + at + 4, type.data(), 4) == 0) {
            return {at, length};
        }
        at += 12 + length;
    }
    // The failure is recorded but the test goes on, with position 0 and length 0 for the caller.
    ADD_FAILURE() << "no such chunk";
    return {0, 0};
}

// Highest byte first, as PNG stores its numbers: 97 becomes 0, 0, 0, 0x61. The caller has to have
// made room for the four bytes.
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
}

// Replaces a chunk's data (keeping a correct checksum unless told otherwise).
void set_chunk_data(Bytes& png, const std::array<char, 4>& type, const Bytes& data,
                    bool right_crc = true) {
    const ChunkAt c = find_chunk(png, type);
    // The file is built anew, since the new data may be longer or shorter than the old. png is
    // replaced only at the end, so its bytes can still be read while the copy grows.
    Bytes out(png.begin(), png.begin() + static_cast<long>(c.at));
    out.resize(out.size() + 8);
    put32(out.data() + c.at, static_cast<uint32_t>(data.size()));
    std::memcpy(out.data() + c.at + 4, type.data(), 4);
    out.insert(out.end(), data.begin(), data.end());
    // A PNG checksum covers the type and the data but not the length, hence the start 4 bytes into
    // the chunk and the 4 added to the size.
    uint32_t crc = static_cast<uint32_t>(crc32(0, out.data() + c.at + 4, data.size() + 4));
    if (!right_crc) {
        crc ^= 1;
    }
    out.resize(out.size() + 4);
    put32(out.data() + out.size() - 4, crc);
    // Goes on behind the old chunk, so the old length counts here and not data.size().
    out.insert(out.end(), png.begin() + static_cast<long>(c.at + 12 + c.length), png.end());
    png = out;
}

Bytes chunk_data(const Bytes& png, const std::array<char, 4>& type) {
    const ChunkAt c = find_chunk(png, type);
    return Bytes(png.begin() + static_cast<long>(c.at + 8),
                 png.begin() + static_cast<long>(c.at + 8 + c.length));
}

// The shapes payload of one shape, written by hand: the rules a reader must hold.
Bytes one_shape_payload(uint8_t kind, const Bytes& body, uint32_t count = 1) {
    // The header takes 21 bytes: version at 0, width at 1, height at 5, next badge in 8 bytes at
    // 9, shape count at 17. The shape follows with its kind at 21, the length of its body at 22
    // and the body at 26. Some damage cases write to these offsets directly. resize fills with
    // zeros, which leaves the high half of the next badge at 0.
    Bytes out{VERSION};
    out.resize(1 + 4 + 4 + 8 + 4);
    put32(out.data() + 1, W);
    put32(out.data() + 5, H);
    put32(out.data() + 13, 1); // next badge 1 (low half)
    put32(out.data() + 17, count);
    out.push_back(kind);
    out.resize(out.size() + 4);
    put32(out.data() + out.size() - 4, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes f32_bytes(float v) {
    // Copies the bits and not the value, so a NaN goes through as well. 2.0f is 0x40000000 and
    // gives 40 00 00 00.
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    Bytes out(4);
    put32(out.data(), bits);
    return out;
}

// A line's body with one of its numbers replaced.
Bytes line_body(float width, float opacity, float x) {
    // Colour, width, opacity and two points as x, y, x, y: 3 + 6 * 4 = 27 bytes. Of the
    // coordinates only the first x can be chosen.
    Bytes body{1, 2, 3};
    for (float v : {width, opacity, x, 2.0f, 3.0f, 4.0f}) {
        const Bytes b = f32_bytes(v);
        body.insert(body.end(), b.begin(), b.end());
    }
    return body;
}

struct DamageCase {
    const char* name;
    // Edits the encoded file in place. It must leave the picture's own chunks alone, because the
    // test expects the visible picture to come back.
    std::function<void(Bytes&)> damage;
};

class DamagedDrawing : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedDrawing, IsRefusedAndThePictureOpensPlain) {
    const Pictures p = pictures();
    const PictureView under = picture_view(p.under, W, H);
    EncodedFile png = encode_drawing_png(picture_view(p.visible, W, H), {every_kind(), 2}, &under);
    ASSERT_TRUE(png);
    GetParam().damage(png.bytes);
    const OpenedDrawing opened = read_drawing_png(png.bytes.data(), png.bytes.size());
    EXPECT_EQ(opened.status, DrawingStatus::refused);
    EXPECT_TRUE(opened.drawing.shapes.empty());
    EXPECT_TRUE(opened.visible == p.visible);
    // Compared with p.visible and not p.under: once the drawing is refused, the stored picture
    // under it is not used either, even if its chunk is intact.
    EXPECT_TRUE(opened.under == p.visible);
}

// A NaN is false in any ordered comparison, so a check of the form x > limit alone lets it pass.
// As a constant at namespace scope it can be used in the lambdas below without a capture.
const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    DrawingFile, DamagedDrawing,
    ::testing::Values(
        DamageCase{
            "shapes_checksum",
            [](Bytes& b) { set_chunk_data(b, SHAPES_CHUNK, chunk_data(b, SHAPES_CHUNK), false); }},
        DamageCase{
            "under_checksum",
            [](Bytes& b) { set_chunk_data(b, UNDER_CHUNK, chunk_data(b, UNDER_CHUNK), false); }},
        DamageCase{"shapes_cut_short",
                   [](Bytes& b) {
                       // The count and the lengths still describe the whole payload and the new
                       // checksum is right, so the reader has to notice by itself that the last
                       // body ends early.
                       Bytes d = chunk_data(b, SHAPES_CHUNK);
                       d.resize(d.size() - 3);
                       set_chunk_data(b, SHAPES_CHUNK, d);
                   }},
        DamageCase{"shapes_with_bytes_after_the_last",
                   [](Bytes& b) {
                       // The reader has to end exactly at the last byte. Extra bytes are accepted
                       // inside a shape's body, where its length covers them, but not behind the
                       // last shape.
                       Bytes d = chunk_data(b, SHAPES_CHUNK);
                       d.push_back(0);
                       set_chunk_data(b, SHAPES_CHUNK, d);
                   }},
        DamageCase{"under_cut_short",
                   [](Bytes& b) {
                       Bytes d = chunk_data(b, UNDER_CHUNK);
                       d.resize(d.size() - 5);
                       set_chunk_data(b, UNDER_CHUNK, d);
                   }},
        DamageCase{"under_stream_garbled",
                   [](Bytes& b) {
                       // 0x5A flips four bits of the middle byte. The checksum is made to fit the
                       // changed data, so it is the stream itself that has to give the damage
                       // away.
                       Bytes d = chunk_data(b, UNDER_CHUNK);
                       d[d.size() / 2] ^= 0x5A;
                       set_chunk_data(b, UNDER_CHUNK, d);
                   }},
        DamageCase{"shapes_of_a_later_version",
                   [](Bytes& b) {
                       // Byte 0 is the version. Another version is refused outright, while unknown
                       // kinds and longer bodies under the known version are skipped over.
                       Bytes d = chunk_data(b, SHAPES_CHUNK);
                       d[0] = 2;
                       set_chunk_data(b, SHAPES_CHUNK, d);
                   }},
        DamageCase{"under_of_a_later_method",
                   [](Bytes& b) {
                       Bytes d = chunk_data(b, UNDER_CHUNK);
                       d[1] = 1;
                       set_chunk_data(b, UNDER_CHUNK, d);
                   }},
        DamageCase{"shapes_for_another_size",
                   [](Bytes& b) {
                       // Says 97 columns for a picture of 96. Shapes are placed in the coordinates
                       // of their picture, so a drawing made for another size is not taken over.
                       Bytes d = chunk_data(b, SHAPES_CHUNK);
                       put32(d.data() + 1, W + 1);
                       set_chunk_data(b, SHAPES_CHUNK, d);
                   }},
        DamageCase{"shape_count_beyond_the_bytes",
                   [](Bytes& b) {
                       // 4,294,967,295 shapes. One takes at least 5 bytes, for its kind and
                       // length, so the count can be checked against the bytes left before room is
                       // made for it.
                       Bytes d = chunk_data(b, SHAPES_CHUNK);
                       put32(d.data() + 17, 0xFFFFFFFFu);
                       set_chunk_data(b, SHAPES_CHUNK, d);
                   }},
        DamageCase{"shape_length_beyond_the_bytes",
                   [](Bytes& b) {
                       // Added to the body's start at 26, this length gives 0x8000000A, which no
                       // longer fits a signed 32-bit number. Comparing it with the bytes left
                       // avoids that sum.
                       Bytes d = chunk_data(b, SHAPES_CHUNK);
                       put32(d.data() + 22, 0x7FFFFFF0u); // the first shape's body length
                       set_chunk_data(b, SHAPES_CHUNK, d);
                   }},
        DamageCase{"foreign_payload",
                   [](Bytes& b) {
                       // Five bytes where the header alone takes 21, so the size has to be checked
                       // before the fields are read.
                       set_chunk_data(b, SHAPES_CHUNK, Bytes{'h', 'e', 'l', 'l', 'o'});
                   }},
        DamageCase{"empty_payload", [](Bytes& b) { set_chunk_data(b, SHAPES_CHUNK, Bytes{}); }},
        DamageCase{"point_count_beyond_the_body",
                   [](Bytes& b) {
                       Bytes body{1, 2, 3};
                       for (float v : {2.0f, 1.0f}) {
                           const Bytes f = f32_bytes(v);
                           body.insert(body.end(), f.begin(), f.end());
                       }
                       // At 8 bytes a point this asks for 2^31 bytes, one more than a signed
                       // 32-bit number holds.
                       body.insert(body.end(), {0x10, 0, 0, 0}); // 2^28 points
                       body.resize(body.size() + 16);            // room for two
                       set_chunk_data(b, SHAPES_CHUNK, one_shape_payload(0, body));
                   }},
        DamageCase{"stroke_of_one_point",
                   [](Bytes& b) {
                       Bytes body{1, 2, 3};
                       for (float v : {2.0f, 1.0f}) {
                           const Bytes f = f32_bytes(v);
                           body.insert(body.end(), f.begin(), f.end());
                       }
                       // The count and the 8 bytes after it agree, so the refusal rests on the
                       // rule that a stroke needs more than one point.
                       body.insert(body.end(), {0, 0, 0, 1});
                       body.resize(body.size() + 8);
                       set_chunk_data(b, SHAPES_CHUNK, one_shape_payload(0, body));
                   }},
        DamageCase{"coordinate_not_a_number",
                   [](Bytes& b) {
                       set_chunk_data(b, SHAPES_CHUNK,
                                      one_shape_payload(1, line_body(2.0f, 1.0f, NOT_A_NUMBER)));
                   }},
        DamageCase{"coordinate_beyond_the_limit",
                   [](Bytes& b) {
                       // 3.0e9 is finite, so a test for NaN and infinity does not catch it. It is
                       // also more than a signed 32-bit integer holds, 2,147,483,647.
                       set_chunk_data(b, SHAPES_CHUNK,
                                      one_shape_payload(1, line_body(2.0f, 1.0f, 3.0e9f)));
                   }},
        DamageCase{"width_of_zero",
                   [](Bytes& b) {
                       set_chunk_data(b, SHAPES_CHUNK,
                                      one_shape_payload(1, line_body(0.0f, 1.0f, 1.0f)));
                   }},
        DamageCase{"opacity_above_one",
                   [](Bytes& b) {
                       // The limit itself is allowed: several shapes in every_kind() have an
                       // opacity of 1.0.
                       set_chunk_data(b, SHAPES_CHUNK,
                                      one_shape_payload(1, line_body(2.0f, 1.5f, 1.0f)));
                   }},
        DamageCase{"body_shorter_than_its_kind",
                   [](Bytes& b) {
                       Bytes body = line_body(2.0f, 1.0f, 1.0f);
                       // Leaves 26 of 27 bytes, so the last coordinate lacks its final byte. The
                       // stored length says 26 too, and only the size a line needs shows the
                       // fault.
                       body.resize(body.size() - 1);
                       set_chunk_data(b, SHAPES_CHUNK, one_shape_payload(1, body));
                   }},
        DamageCase{"text_not_utf8",
                   [](Bytes& b) {
                       Bytes body{1, 2, 3};
                       for (float v : {20.0f, 1.0f, 1.0f}) {
                           const Bytes f = f32_bytes(v);
                           body.insert(body.end(), f.begin(), f.end());
                       }
                       // 0xC3 opens a two-byte character and needs a byte from 0x80 to 0xBF after
                       // it, which 0x28 is not. The length of 2 is right.
                       body.insert(body.end(), {0, 0, 0, 2, 0xC3, 0x28});
                       set_chunk_data(b, SHAPES_CHUNK, one_shape_payload(7, body));
                   }},
        DamageCase{"text_length_beyond_the_body",
                   [](Bytes& b) {
                       Bytes body{1, 2, 3};
                       for (float v : {20.0f, 1.0f, 1.0f}) {
                           const Bytes f = f32_bytes(v);
                           body.insert(body.end(), f.begin(), f.end());
                       }
                       // The text claims 9 bytes and 2 are there. The shape's own length is right,
                       // so the inner one has to be checked separately.
                       body.insert(body.end(), {0, 0, 0, 9, 'a', 'b'});
                       set_chunk_data(b, SHAPES_CHUNK, one_shape_payload(7, body));
                   }},
        DamageCase{"text_plate_unknown",
                   [](Bytes& b) {
                       Bytes body = text_body_without_plate();
                       // A byte behind the text is read as the plate, so an unknown value is
                       // refused and not skipped like an extra field.
                       body.push_back(3);
                       set_chunk_data(b, SHAPES_CHUNK, one_shape_payload(7, body));
                   }},
        DamageCase{"highlighter_of_one_point",
                   [](Bytes& b) {
                       // A highlighter has a width but no opacity, so the count follows after a
                       // single float: 3 + 4 + 4 + 8 = 19 bytes.
                       Bytes body{1, 2, 3};
                       const Bytes width = f32_bytes(18.0f);
                       body.insert(body.end(), width.begin(), width.end());
                       body.insert(body.end(), {0, 0, 0, 1});
                       body.resize(body.size() + 8);
                       set_chunk_data(b, SHAPES_CHUNK, one_shape_payload(9, body));
                   }},
        DamageCase{"rectangle_filled_flag_not_a_flag",
                   [](Bytes& b) {
                       // The fourth byte is the filled flag, given as 7. Six floats after it bring
                       // the body to a rectangle's full 28 bytes.
                       Bytes body{1, 2, 3, 7};
                       body.resize(body.size() + 24);
                       set_chunk_data(b, SHAPES_CHUNK, one_shape_payload(2, body));
                   }},
        DamageCase{"shapes_twice",
                   [](Bytes& b) {
                       const ChunkAt c = find_chunk(b, SHAPES_CHUNK);
                       // The copy includes length, type and checksum, so both chunks are valid by
                       // themselves and the repetition is what gets refused. It has to be a
                       // separate vector, because insert may not take its range from the one it
                       // changes.
                       const Bytes copy(b.begin() + static_cast<long>(c.at),
                                        b.begin() + static_cast<long>(c.at + 12 + c.length));
                       b.insert(b.begin() + static_cast<long>(c.at), copy.begin(), copy.end());
                   }},
        DamageCase{"under_without_shapes",
                   [](Bytes& b) {
                       // Leaves the under chunk behind. That alone shows that part of a drawing is
                       // gone, so the file is refused and not taken for a plain one.
                       const ChunkAt c = find_chunk(b, SHAPES_CHUNK);
                       b.erase(b.begin() + static_cast<long>(c.at),
                               b.begin() + static_cast<long>(c.at + 12 + c.length));
                   }}),
    test::CaseName{});

// Files written before texts had plates: their texts have none.
TEST(DrawingFile, ATextWithoutThePlatesByteHasNone) {
    Bytes payload = one_shape_payload(7, text_body_without_plate());
    const std::optional<DrawingRecord> drawing =
        decode_shapes(payload.data(), payload.size(), W, H);
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->shapes.size(), 1u);
    const auto* text = std::get_if<TextShape>(&drawing->shapes[0].data);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "ok");
    EXPECT_EQ(text->backdrop, TextBackdrop::none);
}

TEST(DrawingFile, KindsAndFieldsOfALaterVersionAreSkipped) {
    Bytes payload{VERSION};
    payload.resize(1 + 4 + 4 + 8 + 4);
    put32(payload.data() + 1, W);
    put32(payload.data() + 5, H);
    put32(payload.data() + 13, 4);
    // The count includes the unknown kind, though only one shape comes back.
    put32(payload.data() + 17, 2);
    // A kind this reader does not know, then a line with a field it does not know.
    payload.insert(payload.end(), {42, 0, 0, 0, 3, 9, 9, 9});
    // The 27 bytes of a line and 4 more give a length of 31. The reader takes the fields it knows
    // and moves on by the stored length, not by the size it expects.
    Bytes body = line_body(2.0f, 0.5f, 7.0f);
    body.insert(body.end(), {1, 2, 3, 4});
    payload.push_back(1);
    payload.resize(payload.size() + 4);
    put32(payload.data() + payload.size() - 4, static_cast<uint32_t>(body.size()));
    payload.insert(payload.end(), body.begin(), body.end());
    const std::optional<DrawingRecord> drawing =
        decode_shapes(payload.data(), payload.size(), W, H);
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->shapes.size(), 1u);
    EXPECT_EQ(
        test::shape_text(drawing->shapes[0]),
        test::shape_text(Shape{{1, 2, 3}, LineShape{2.0f, 0.5f, {7.0f, 2.0f}, {3.0f, 4.0f}}}));
    EXPECT_EQ(drawing->next_badge, 4u);
}

// --- cost on real screen pictures ----------------------------------------------------------

const bench::CorpusPicture& corpus_picture(const std::string& name) {
    for (const bench::CorpusPicture& p : bench::corpus_pictures()) {
        if (name == p.name) {
            return p;
        }
    }
    // gtest reports the exception as a failure of the test that asked for the picture.
    throw std::runtime_error("no corpus picture " + name);
}

// A typical annotation burned into the visible picture: a rectangle's outline, a mask, a
// stroke across, and the shapes that stand for them.
struct Annotated {
    PixelBuffer visible;
    DrawingRecord drawing;
};

Annotated annotate(const PixelBuffer& under, uint32_t w, uint32_t h) {
    Annotated a{under, {}};
    const auto paint = [&](uint32_t x, uint32_t y) {
        // Drops what falls outside, so the mask and the stroke need no limits of their own on a
        // small picture.
        if (x < w && y < h) {
            uint8_t* q = a.visible.data() + (size_t{y} * w + x) * 4;
            q[0] = 255;
            q[1] = 59;
            q[2] = 48;
        }
    };
    // In a picture of 1920 x 1080 the outline goes from (384, 216) to (960, 540), the mask from
    // (960, 720) to (1260, 760), and the stroke from (0, 0) down to about (959, 319).
    const uint32_t l = w / 5, t = h / 5, r = w / 2, b = h / 2;
    for (uint32_t y = t; y < b; ++y) {
        for (uint32_t x = l; x < r; ++x) {
            if (x < l + 4 || x >= r - 4 || y < t + 4 || y >= b - 4) {
                paint(x, y);
            }
        }
    }
    for (uint32_t y = h * 2 / 3; y < h * 2 / 3 + 40; ++y) {
        for (uint32_t x = w / 2; x < w / 2 + 300; ++x) {
            paint(x, y);
        }
    }
    for (uint32_t x = 0; x < w / 2; ++x) {
        for (uint32_t d = 0; d < 4; ++d) {
            paint(x, x / 3 + d);
        }
    }
    // Braces do not allow the narrowing from uint32_t to float, so the numbers are converted
    // explicitly.
    auto f = [](uint32_t v) { return static_cast<float>(v); };
    a.drawing.shapes = {
        Shape{{255, 59, 48}, RectangleShape{false, {f(l), f(t)}, {f(r), f(b)}, 4.0f, 1.0f}},
        Shape{{255, 59, 48},
              RectangleShape{
                  true, {f(w / 2), f(h * 2 / 3)}, {f(w / 2 + 300), f(h * 2 / 3 + 40)}, 4.0f, 1.0f}},
        Shape{{255, 59, 48}, FreehandShape{4.0f, 1.0f, {}}},
        Shape{{255, 59, 48}, TextShape{28.0f, {f(l), f(b + 10)}, "Here: the setting to change"}},
    };
    // Index 2 is the freehand shape in the list above; std::get throws if another kind stands
    // there.
    auto& points = std::get<FreehandShape>(a.drawing.shapes[2].data).points;
    for (uint32_t x = 0; x < w / 2; x += 3) {
        points.push_back({f(x), f(x) / 3.0f});
    }
    return a;
}

class DrawingCost : public ::testing::TestWithParam<KindCase> {};

TEST_P(DrawingCost, IsASmallShareOfTheFileAndComesBackExactly) {
    const bench::CorpusImage image = bench::load_corpus_picture(corpus_picture(GetParam().name));
    const uint32_t w = image.width, h = image.height;
    const Annotated a = annotate(image.rgba, w, h);
    const PictureView under = picture_view(image.rgba, w, h);
    const EncodedFile plain = encode_png(picture_view(a.visible, w, h));
    const EncodedFile drawn = encode_drawing_png(picture_view(a.visible, w, h), a.drawing, &under);
    ASSERT_TRUE(plain && drawn);
    // Both files hold the same visible pixels, so the difference is what the drawing costs. The
    // sizes are unsigned: a drawn file smaller than the plain one would wrap to a huge cost and
    // fail the limit below.
    const size_t cost = drawn.bytes.size() - plain.bytes.size();
    const double share = 100.0 * double(cost) / double(drawn.bytes.size());
    std::printf("[ cost     ] %s: %zu bytes of %zu (%.2f %% of the file)\n", GetParam().name, cost,
                drawn.bytes.size(), share);
    RecordProperty("chunk_bytes", std::to_string(cost));
    // What lies under the shapes is stored, so the cost follows their area; it stays far
    // below a second copy of the picture.
    EXPECT_LT(cost, plain.bytes.size() / 5);
    const OpenedDrawing opened = read_drawing_png(drawn.bytes.data(), drawn.bytes.size());
    ASSERT_EQ(opened.status, DrawingStatus::drawing);
    EXPECT_TRUE(opened.under == image.rgba);
    EXPECT_TRUE(opened.visible == a.visible);
    EXPECT_EQ(opened.drawing.shapes.size(), a.drawing.shapes.size());
}

INSTANTIATE_TEST_SUITE_P(DrawingFile, DrawingCost,
                         ::testing::Values(KindCase{"docs_100_1080", 0}, KindCase{"photo_1080", 0}),
                         test::CaseName{});

} // namespace
} // namespace zeplar
