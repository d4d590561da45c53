#include "capture/blur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace zeplar {
namespace {

PixelBuffer filled(uint32_t w, uint32_t h, uint8_t b, uint8_t g, uint8_t r) {
    PixelBuffer p(size_t{w} * h * 4);
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = b;
        p[i + 1] = g;
        p[i + 2] = r;
        p[i + 3] = 255;
    }
    return p;
}

PixelBuffer random_picture(uint32_t w, uint32_t h, uint32_t seed) {
    std::mt19937 rng(seed);
    PixelBuffer p(size_t{w} * h * 4);
    for (size_t i = 0; i < p.size(); ++i) {
        p[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(rng());
    }
    return p;
}

const uint8_t* pixel(const PixelBuffer& p, uint32_t w, uint32_t x, uint32_t y) {
    return p.data() + (size_t{y} * w + x) * 4;
}

int clamp_index(int i, int n) {
    return std::clamp(i, 0, n - 1);
}

// The blur written the plain way: every tap summed, every index clamped, every pixel mapped
// by its own division.
PixelBuffer reference_blur(const PixelBuffer& src, uint32_t w, uint32_t h) {
    const int sw = static_cast<int>(w / 8);
    const int sh = static_cast<int>(h / 8);
    std::vector<int> small(static_cast<size_t>(sw) * sh * 3);
    std::vector<int> tmp(small.size());
    auto at = [sw](std::vector<int>& v, int x, int y, int c) -> int& {
        return v[(static_cast<size_t>(y) * sw + x) * 3 + c];
    };
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            for (int c = 0; c < 3; ++c) {
                at(small, x, y, c) = pixel(src, w, 8 * x, 8 * y)[c];
            }
        }
    }
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < sh; ++y) {
            for (int x = 0; x < sw; ++x) {
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int k = -3; k <= 3; ++k) {
                        sum += at(small, clamp_index(x + k, sw), y, c);
                    }
                    at(tmp, x, y, c) = sum / 7;
                }
            }
        }
        for (int y = 0; y < sh; ++y) {
            for (int x = 0; x < sw; ++x) {
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int k = -3; k <= 3; ++k) {
                        sum += at(tmp, x, clamp_index(y + k, sh), c);
                    }
                    at(small, x, y, c) = sum / 7;
                }
            }
        }
    }
    PixelBuffer out(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        const int sy = std::min(static_cast<int>(uint64_t{y} * sh / h), sh - 1);
        for (uint32_t x = 0; x < w; ++x) {
            const int sx = std::min(static_cast<int>(uint64_t{x} * sw / w), sw - 1);
            uint8_t* o = out.data() + (size_t{y} * w + x) * 4;
            for (int c = 0; c < 3; ++c) {
                o[c] = static_cast<uint8_t>(at(small, sx, sy, c));
            }
            o[3] = 255;
        }
    }
    return out;
}

// Index of the first differing byte as "x y channel", or "" when equal.
std::string first_difference(const PixelBuffer& a, const PixelBuffer& b, uint32_t w) {
    if (a.size() != b.size()) {
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            const size_t px = i / 4;
            return "x " + std::to_string(px % w) + " y " + std::to_string(px / w) + " channel " +
                   std::to_string(i % 4) + ": " + std::to_string(a[i]) + " vs " +
                   std::to_string(b[i]);
        }
    }
    return "";
}

struct Size {
    uint32_t w;
    uint32_t h;
};

class TooSmallToBlur : public ::testing::TestWithParam<Size> {};

TEST_P(TooSmallToBlur, IsCopiedUnchanged) {
    const auto [w, h] = GetParam();
    PixelBuffer src = random_picture(w, h, 7);
    for (size_t i = 3; i < src.size(); i += 4) {
        src[i] = static_cast<uint8_t>(i); // even alpha is kept as it is
    }
    EXPECT_EQ(blur_capture(src, w, h), src);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooSmallToBlur,
                         ::testing::Values(Size{15, 100}, Size{100, 15}, Size{15, 15}, Size{1, 1},
                                           Size{0, 0}, Size{0, 40}, Size{15, 16}));

TEST(Blur, SixteenSquareGivesFourFlatBlocksFromTheBlockCorners) {
    // Four distinct colours at the sampled corners (0,0), (8,0), (0,8), (8,8); every other
    // pixel is noise that must not matter.
    PixelBuffer src = random_picture(16, 16, 3);
    const uint8_t corners[4][3] = {{200, 10, 30}, {20, 220, 40}, {60, 90, 250}, {0, 0, 0}};
    for (int k = 0; k < 4; ++k) {
        uint8_t* p = src.data() + ((size_t{8} * (k / 2)) * 16 + 8 * (k % 2)) * 4;
        std::copy(corners[k], corners[k] + 3, p);
    }
    const PixelBuffer out = blur_capture(src, 16, 16);
    ASSERT_EQ(out.size(), src.size());
    EXPECT_EQ(first_difference(out, reference_blur(src, 16, 16), 16), "");

    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            const uint8_t* block = pixel(out, 16, x / 8 * 8, y / 8 * 8);
            ASSERT_TRUE(std::equal(block, block + 4, pixel(out, 16, x, y))) << x << " " << y;
        }
    }
    EXPECT_FALSE(std::equal(pixel(out, 16, 0, 0), pixel(out, 16, 0, 0) + 3, pixel(out, 16, 8, 0)));
    EXPECT_FALSE(std::equal(pixel(out, 16, 0, 0), pixel(out, 16, 0, 0) + 3, pixel(out, 16, 0, 8)));

    // Pixels off the sample grid change nothing.
    PixelBuffer other = random_picture(16, 16, 99);
    for (int k = 0; k < 4; ++k) {
        const size_t at = ((size_t{8} * (k / 2)) * 16 + 8 * (k % 2)) * 4;
        std::copy(src.begin() + at, src.begin() + at + 4, other.begin() + at);
    }
    EXPECT_EQ(blur_capture(other, 16, 16), out);
}

TEST(Blur, EachPassTruncatesItsDivision) {
    // Blue falls from 255 to 0 left to right, red from 255 to 0 top to bottom. By hand, each
    // two-pixel pass truncates: 145/109, then 129/124, then 126/126; the exact mean would be
    // 127.5, so a rounding or floating-point blur cannot give 126.
    PixelBuffer src = filled(16, 16, 0, 77, 0);
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            uint8_t* p = src.data() + (size_t{y} * 16 + x) * 4;
            p[0] = x < 8 ? 255 : 0;
            p[2] = y < 8 ? 255 : 0;
        }
    }
    EXPECT_EQ(blur_capture(src, 16, 16), filled(16, 16, 126, 77, 126));
}

TEST(Blur, LastColumnsOfA1927WidePictureShareTheLastSmallColumn) {
    // 1927 / 8 = 240 small columns. Only the last one (sampled at x = 1912) is bright; the
    // blur spreads it over its neighbours but leaves it the brightest.
    const uint32_t w = 1927;
    const uint32_t h = 16;
    PixelBuffer src = filled(w, h, 0, 0, 0);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = src.data() + (size_t{y} * w + x) * 4;
            p[0] = x >= 1912 ? 255 : 0;
            p[1] = static_cast<uint8_t>(x / 8);
        }
    }
    const PixelBuffer out = blur_capture(src, w, h);
    EXPECT_EQ(first_difference(out, reference_blur(src, w, h), w), "");
    const uint8_t* last = pixel(out, w, 1926, 0);
    for (uint32_t x = 1919; x <= 1926; ++x) {
        EXPECT_TRUE(std::equal(last, last + 4, pixel(out, w, x, 0))) << x;
    }
    // Column 1918 maps to small column 238, which is darker.
    EXPECT_NE(pixel(out, w, 1918, 0)[0], last[0]);
}

class UniformPicture : public ::testing::TestWithParam<Size> {};

TEST_P(UniformPicture, IsUnchanged) {
    const auto [w, h] = GetParam();
    const PixelBuffer src = filled(w, h, 17, 128, 254);
    EXPECT_EQ(first_difference(blur_capture(src, w, h), src, w), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, UniformPicture,
                         ::testing::Values(Size{16, 16}, Size{1927, 17}, Size{100, 37},
                                           Size{23, 200}));

struct RandomCase {
    uint32_t w;
    uint32_t h;
    uint32_t seed;
};

class MatchesTheReference : public ::testing::TestWithParam<RandomCase> {};

TEST_P(MatchesTheReference, OnRandomPictures) {
    const auto [w, h, seed] = GetParam();
    const PixelBuffer src = random_picture(w, h, seed);
    const PixelBuffer out = blur_capture(src, w, h);
    EXPECT_EQ(first_difference(out, reference_blur(src, w, h), w), "");
}

// Odd sizes: rows and columns spread over small pixels unevenly, small images narrower than
// the 7 taps (clamping on both sides at once) and wider ones.
INSTANTIATE_TEST_SUITE_P(Sizes, MatchesTheReference,
                         ::testing::Values(RandomCase{16, 16, 1}, RandomCase{17, 23, 2},
                                           RandomCase{31, 16, 3}, RandomCase{16, 57, 4},
                                           RandomCase{63, 65, 5}, RandomCase{127, 41, 6},
                                           RandomCase{250, 131, 7}, RandomCase{1001, 24, 8},
                                           RandomCase{95, 303, 9}));

TEST(Blur, ABufferThatDoesNotMatchItsSizeIsCopied) {
    const PixelBuffer src = random_picture(20, 19, 5); // stated as 20 x 20 below
    EXPECT_EQ(blur_capture(src, 20, 20), src);
}

} // namespace
} // namespace zeplar

namespace zeplar {
namespace {

// --- parts, storage reuse and the alpha pass

struct PartsCase {
    uint32_t w;
    uint32_t h;
    unsigned parts;
};

class CutIntoParts : public ::testing::TestWithParam<PartsCase> {};

// However the rows are shared out (bands with their halos, on however many threads), every
// byte is that of the plain blur.
TEST_P(CutIntoParts, GivesTheSameResult) {
    const auto [w, h, parts] = GetParam();
    const PixelBuffer src = random_picture(w, h, w * 31 + h);
    const PixelBuffer expected = reference_blur(src, w, h);
    PixelBuffer out;
    blur_capture_into(src, w, h, out, parts);
    EXPECT_EQ(first_difference(out, expected, w), "") << parts << " parts";
}

// 1600 rows make 200 small rows, enough for 16 bands of 12; 97 rows make 12 small rows, one
// band whatever is asked; 1037 rows spread unevenly over 129 small rows. A fresh result of
// 640 x 1600 is made ready in several steps while its bands are scaled up.
INSTANTIATE_TEST_SUITE_P(Parts, CutIntoParts,
                         ::testing::Values(PartsCase{64, 1600, 1}, PartsCase{64, 1600, 2},
                                           PartsCase{64, 1600, 3}, PartsCase{64, 1600, 5},
                                           PartsCase{64, 1600, 8}, PartsCase{64, 1600, 16},
                                           PartsCase{64, 1600, 1000}, PartsCase{41, 97, 4},
                                           PartsCase{203, 1037, 7}, PartsCase{203, 1037, 10},
                                           PartsCase{1927, 200, 2}, PartsCase{640, 1600, 16}));

TEST(BlurInto, KeepsTheStorageOfAResultOfTheRightSize) {
    const PixelBuffer first = random_picture(160, 96, 1);
    const PixelBuffer second = random_picture(160, 96, 2);
    PixelBuffer out;
    blur_capture_into(first, 160, 96, out);
    const uint8_t* storage = out.data();
    blur_capture_into(second, 160, 96, out);
    EXPECT_EQ(out.data(), storage);
    EXPECT_EQ(first_difference(out, reference_blur(second, 160, 96), 160), "");
}

struct Resize {
    uint32_t w0, h0; // the picture blurred first
    uint32_t w1, h1; // the picture blurred into the same result next
};

class BlurIntoAnotherSize : public ::testing::TestWithParam<Resize> {};

// A result kept from a picture of another size (a display added or unplugged) ends up with
// exactly the new picture's size and bytes, nothing of the old one left.
TEST_P(BlurIntoAnotherSize, GivesTheNewSizeAndPixels) {
    const Resize r = GetParam();
    PixelBuffer out;
    blur_capture_into(random_picture(r.w0, r.h0, 5), r.w0, r.h0, out);
    const PixelBuffer src = random_picture(r.w1, r.h1, 6);
    blur_capture_into(src, r.w1, r.h1, out);
    const PixelBuffer expected = r.w1 >= 16 && r.h1 >= 16 ? reference_blur(src, r.w1, r.h1) : src;
    EXPECT_EQ(first_difference(out, expected, r.w1), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlurIntoAnotherSize,
                         ::testing::Values(Resize{320, 200, 160, 200}, Resize{160, 200, 320, 200},
                                           Resize{64, 64, 64, 128}, Resize{200, 100, 15, 40},
                                           Resize{15, 40, 200, 100}));

class OpaqueAndBlurred : public ::testing::TestWithParam<Size> {};

// The screen leaves the fourth bytes undefined: afterwards every one is 255 and the blurred
// copy is that of the opaque picture, for pictures blurred and pictures only copied alike.
TEST_P(OpaqueAndBlurred, SetsEveryAlphaAndBlursTheOpaquePicture) {
    const auto [w, h] = GetParam();
    PixelBuffer pixels = random_picture(w, h, 77);
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(i * 13);
    }
    PixelBuffer opaque = pixels;
    for (size_t i = 3; i < opaque.size(); i += 4) {
        opaque[i] = 255;
    }
    PixelBuffer blurred(7, 1); // leftovers of another size
    make_opaque_and_blur(pixels, w, h, blurred);
    EXPECT_EQ(first_difference(pixels, opaque, w), "");
    EXPECT_EQ(first_difference(blurred, blur_capture(opaque, w, h), w), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, OpaqueAndBlurred,
                         ::testing::Values(Size{16, 16}, Size{250, 131}, Size{64, 1601},
                                           Size{15, 40}, Size{40, 15}));

TEST(OpaqueAndBlurred, TheSameInAnyNumberOfParts) {
    PixelBuffer first = random_picture(96, 1500, 8); // alpha bytes random as well
    PixelBuffer blurred_first;
    PixelBuffer second = first;
    make_opaque_and_blur(first, 96, 1500, blurred_first, 1);
    for (const unsigned parts : {2u, 6u, 11u}) {
        PixelBuffer pixels = second;
        PixelBuffer blurred;
        make_opaque_and_blur(pixels, 96, 1500, blurred, parts);
        EXPECT_EQ(first_difference(pixels, first, 96), "") << parts;
        EXPECT_EQ(first_difference(blurred, blurred_first, 96), "") << parts;
    }
}

} // namespace
} // namespace zeplar
