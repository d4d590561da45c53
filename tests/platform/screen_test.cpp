// The GDI screen copy and the display list on a display that shows a known picture. The
// picture is read from the binary PPM file named by ZEPLAR_TEST_SCREEN_PICTURE; it must be
// what the whole virtual screen shows.
#include "capture/screen.h"
#include "capture/screen_seam.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace zeplar {
namespace {

// When read_ppm returns one, rgb holds exactly width x height x 3 bytes. expect_matches relies on
// this to index pixels without a bounds check of its own.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::string rgb; // width x height x 3 bytes, rows top to bottom
};

// A binary PPM (P6) with 8-bit channels, or nothing.
std::optional<Picture> read_ppm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    // Skips whitespace and # comments, then reads the digits at the cursor and leaves it on the
    // byte after them, or gives none when no digit is there. Digits stop being taken once the
    // value reaches 100000, so the result is at most 999999 and fits 32 bits. A header "P6 800 600
    // 255" gives 800, 600 and 255 from three calls.
    auto next_number = [&]() -> std::optional<uint32_t> {
        while (at < data.size()) {
            if (data[at] == '#') {
                while (at < data.size() && data[at] != '\n') {
                    ++at;
                }
            } else if (std::isspace(static_cast<unsigned char>(data[at]))) {
                ++at;
            } else {
                break;
            }
        }
        uint64_t value = 0;
        const size_t start = at;
        while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at])) &&
               value < 100000) {
            value = value * 10 + static_cast<uint64_t>(data[at++] - '0');
        }
        if (at == start) {
            return std::nullopt;
        }
        return static_cast<uint32_t>(value);
    };
    if (data.compare(0, 2, "P6") != 0) {
        return std::nullopt;
    }
    at = 2;
    const auto w = next_number();
    const auto h = next_number();
    const auto max = next_number();
    // The cursor must still be on a byte here. At the end of the data the step below would pass
    // it, and the unsigned subtraction in the size check would wrap to a huge number.
    if (!w || !h || !max || *max != 255 || at >= data.size()) {
        return std::nullopt;
    }
    ++at; // the one whitespace byte before the pixels
    // Widening the first factor makes the whole product size_t arithmetic: 800 x 600 x 3 is
    // 1440000 bytes. Bytes beyond that count are ignored.
    const size_t size = size_t{*w} * *h * 3;
    if (data.size() - at < size) {
        return std::nullopt;
    }
    return Picture{*w, *h, data.substr(at, size)};
}

// Loads the picture anew for each test. Without the environment variable the tests are skipped,
// while a named file that cannot be read is a failure.
class KnownScreen : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("ZEPLAR_TEST_SCREEN_PICTURE");
        if (!path || !*path) {
            // A skip in SetUp also keeps the test body from running, so no test compares the
            // screen with an empty picture.
            GTEST_SKIP() << "ZEPLAR_TEST_SCREEN_PICTURE is not set: it names a binary PPM of "
                            "the picture the whole screen shows";
        }
        auto read = read_ppm(path);
        ASSERT_TRUE(read) << "cannot read the picture " << path;
        picture = std::move(*read);
    }

    // Compares a copy of the screen rectangle at (x, y) with the picture: blue, green, red
    // of every pixel, and the fourth byte when alpha is given. Reports the first mismatches.
    void expect_matches(const PixelBuffer& pixels, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                        std::optional<uint8_t> alpha) const {
        // Guards the pointer steps below. It returns from this helper only, so the calling test
        // goes on after a wrong size.
        ASSERT_EQ(pixels.size(), size_t{w} * h * 4);
        int reported = 0;
        size_t mismatches = 0;
        for (uint32_t r = 0; r < h; ++r) {
            for (uint32_t c = 0; c < w; ++c) {
                // The copy has four bytes per pixel and no padding between rows, and its rows are
                // w wide, while the picture's are picture.width wide. In the 101-wide copy taken
                // at (37, 23), the pixel at r = 1, c = 2 lies at byte (101 + 2) * 4 = 412 and is
                // compared with picture pixel (39, 24).
                const uint8_t* got = pixels.data() + (size_t{r} * w + c) * 4;
                const auto* want = reinterpret_cast<const uint8_t*>(picture.rgb.data()) +
                                   (size_t{y + r} * picture.width + x + c) * 3;
                const bool same = got[0] == want[2] && got[1] == want[1] && got[2] == want[0] &&
                                  (!alpha || got[3] == *alpha);
                if (!same) {
                    ++mismatches;
                    // Details stop after five pixels so that a wholly wrong screen stays readable;
                    // the total is still counted and checked below.
                    if (reported++ < 5) {
                        ADD_FAILURE() << "pixel (" << x + c << ", " << y + r << "): got BGRA "
                                      << int(got[0]) << " " << int(got[1]) << " " << int(got[2])
                                      << " " << int(got[3]) << ", picture RGB " << int(want[0])
                                      << " " << int(want[1]) << " " << int(want[2]);
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0u);
    }

    Picture picture;
};

TEST_F(KnownScreen, VirtualScreenIsThePicturesSize) {
    const ScreenRect r = virtual_screen_rect();
    // With the origin at (0, 0), screen coordinates and picture coordinates are the same, which
    // the other tests count on.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.width, static_cast<int32_t>(picture.width));
    EXPECT_EQ(r.height, static_cast<int32_t>(picture.height));
}

TEST_F(KnownScreen, CopyOfTheWholeScreenIsThePicture) {
    const ScreenCopy copy = copy_screen(0, 0, picture.width, picture.height);
    EXPECT_TRUE(copy.copied);
    expect_matches(copy.pixels, 0, 0, picture.width, picture.height, std::nullopt);
}

TEST_F(KnownScreen, CopyOfARectangleStartsAtItsCorner) {
    // Odd sizes and an offset: rows and columns cannot line up by accident.
    const uint32_t x = 37, y = 23, w = 101, h = 57;
    // The rectangle ends at column 138 and row 80. A smaller picture must stop the test here, or
    // the comparison would read past its pixels.
    ASSERT_LE(x + w, picture.width);
    ASSERT_LE(y + h, picture.height);
    const ScreenCopy copy = copy_screen(x, y, w, h);
    EXPECT_TRUE(copy.copied);
    expect_matches(copy.pixels, x, y, w, h, std::nullopt);
}

TEST_F(KnownScreen, DesktopCaptureIsThePictureOpaque) {
    const DesktopCapture c = capture_desktop();
    EXPECT_EQ(c.origin_x, 0);
    EXPECT_EQ(c.origin_y, 0);
    // These are assertions because the captured size is what steps through the picture below.
    ASSERT_EQ(c.width, picture.width);
    ASSERT_EQ(c.height, picture.height);
    expect_matches(c.screen_pixels, 0, 0, c.width, c.height, uint8_t{255});
    EXPECT_EQ(c.blurred_pixels.size(), c.screen_pixels.size());
    // A picture of one flat colour could blur to itself, so this check needs one with some detail.
    EXPECT_NE(c.blurred_pixels, c.screen_pixels);
}

TEST_F(KnownScreen, OneDisplayCoversTheScreenAndIsPrimary) {
    const DesktopCapture c = capture_desktop();
    ASSERT_EQ(c.monitors.size(), 1u);
    const MonitorInfo& m = c.monitors[0];
    EXPECT_EQ(m.index, 0u);
    EXPECT_EQ(m.left, 0);
    EXPECT_EQ(m.top, 0);
    EXPECT_EQ(m.width, static_cast<int32_t>(picture.width));
    EXPECT_EQ(m.height, static_cast<int32_t>(picture.height));
    EXPECT_TRUE(m.primary);
    // The label counts from 1 although the index counts from 0. An 800 x 600 picture gives "1.
    // Kijelző [Főképernyő] (800×600)".
    EXPECT_EQ(m.label, "1. Kijelző [Főképernyő] (" + std::to_string(picture.width) + "×" +
                           std::to_string(picture.height) + ")");

    const std::vector<DisplayEntry> raw = enumerate_displays();
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_TRUE(raw[0].info_read);
}

} // namespace
} // namespace zeplar
