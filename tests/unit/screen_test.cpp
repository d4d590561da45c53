/*
 * Checks the screen capture in two layers: first the helpers that label a monitor and cut a
 * rectangle out of a picture, then whole captures taken from a fake screen. A capture test sets
 * the fake's rectangle, picture, displays or failure switches, calls capture_desktop or
 * capture_overlay, and compares the returned buffers with what the fake gave and recorded. The
 * fake is shared through fake::screen(), so CaptureTest and the fixtures derived from it reset it
 * on both sides of a test. Pictures are unpadded rows of four bytes a pixel, and a successful
 * capture is expected to have 255 in the fourth byte whatever the screen supplied.
 */
#include "capture/screen.h"

#include "canvas/render_context.h"
#include "capture/blur.h"
#include "case_name.h"
#include "fakes/canvas_recorder.h"
#include "fakes/fake_screen.h"
#include "input/overlay_capture.h"
#include "overlay/state.h"
#include "render/frame.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zeplar {
namespace {

// --- monitor_label

struct LabelCase {
    const char* name;
    uint64_t index;
    int32_t width;
    int32_t height;
    bool primary;
    const char* label;
};

class MonitorLabel : public ::testing::TestWithParam<LabelCase> {};

// The index counts from zero and the label from one, so index 9 must give "10.". The primary mark
// goes between the number and the size.
TEST_P(MonitorLabel, NumbersFromOneAndMarksThePrimary) {
    const LabelCase& c = GetParam();
    EXPECT_EQ(monitor_label(c.index, c.width, c.height, c.primary), c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorLabel,
    ::testing::Values(
        LabelCase{"second", 1, 2560, 1440, false, "2. Kijelző (2560×1440)"},
        LabelCase{"first_primary", 0, 1920, 1080, true, "1. Kijelző [Főképernyő] (1920×1080)"},
        LabelCase{"tenth_two_digits", 9, 800, 600, false, "10. Kijelző (800×600)"},
        LabelCase{"third_primary_portrait", 2, 1080, 1920, true,
                  "3. Kijelző [Főképernyő] (1080×1920)"}),
    test::CaseName{});

// --- crop_pixels

// A 4 x 3 picture whose pixel (x, y) is (x, y, 100 + x + 10 * y, 255).
PixelBuffer numbered_picture(uint32_t w, uint32_t h) {
    PixelBuffer p(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            // Widening to size_t comes before the multiplication, so the offset is not computed in
            // 32 bits. In a picture 6 wide, pixel (2, 1) starts at byte (1 * 6 + 2) * 4 = 32 and
            // holds 2, 1, 112, 255.
            uint8_t* q = p.data() + (size_t{y} * w + x) * 4;
            q[0] = static_cast<uint8_t>(x);
            q[1] = static_cast<uint8_t>(y);
            // This byte wraps in larger pictures: (47, 31) gives 457, stored as 201. Pixels still
            // differ through their first two bytes as long as neither side exceeds 256.
            q[2] = static_cast<uint8_t>(100 + x + 10 * y);
            q[3] = 255;
        }
    }
    return p;
}

struct CropCase {
    const char* name;
    uint32_t source_width;
    uint32_t source_height;
    uint32_t x;
    uint32_t y;
    uint32_t width;
    uint32_t height;
};

class Crop : public ::testing::TestWithParam<CropCase> {};

// Each output pixel is the source pixel it lies on, or white where the source ends.
TEST_P(Crop, CopiesWhatTheSourceCoversAndWhitensTheRest) {
    const CropCase& c = GetParam();
    const PixelBuffer src = numbered_picture(c.source_width, c.source_height);
    const PixelBuffer out =
        crop_pixels(src, c.source_width, c.source_height, c.x, c.y, c.width, c.height);
    // The loops below index out by the requested size, so a wrong length has to end the test
    // before they read.
    ASSERT_EQ(out.size(), size_t{c.width} * c.height * 4);
    for (uint32_t r = 0; r < c.height; ++r) {
        for (uint32_t col = 0; col < c.width; ++col) {
            const uint8_t* o = out.data() + (size_t{r} * c.width + col) * 4;
            // Output coordinates are shifted into the source. For past_right, x is 4 in a source 6
            // wide: columns 0 and 1 read source columns 4 and 5, while columns 2 and 3 land on 6
            // and 7 and must be white.
            const uint32_t sx = c.x + col;
            const uint32_t sy = c.y + r;
            if (sx < c.source_width && sy < c.source_height) {
                const uint8_t* s = src.data() + (size_t{sy} * c.source_width + sx) * 4;
                ASSERT_TRUE(std::equal(s, s + 4, o)) << col << " " << r;
            } else {
                // The AND of the four bytes is 255 only if each of them is 255, so the fill must
                // be opaque as well as white.
                ASSERT_EQ(o[0] & o[1] & o[2] & o[3], 255) << col << " " << r;
            }
        }
    }
}

// The last two cases start exactly one pixel outside, at x = 6 and y = 5, so a comparison that is
// off by one would show up as a copied pixel.
INSTANTIATE_TEST_SUITE_P(Cases, Crop,
                         ::testing::Values(CropCase{"inside", 6, 5, 1, 2, 3, 2},
                                           CropCase{"whole", 6, 5, 0, 0, 6, 5},
                                           CropCase{"past_right", 6, 5, 4, 1, 4, 2},
                                           CropCase{"past_bottom", 6, 5, 1, 3, 2, 4},
                                           CropCase{"past_both", 6, 5, 3, 2, 5, 5},
                                           CropCase{"right_of_source", 6, 5, 6, 0, 2, 2},
                                           CropCase{"below_source", 6, 5, 0, 5, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Crop, ZeroSizesGiveWhiteOrNothing) {
    const PixelBuffer src = numbered_picture(6, 5);
    EXPECT_TRUE(crop_pixels(src, 6, 5, 1, 1, 0, 3).empty());
    EXPECT_TRUE(crop_pixels(src, 6, 5, 1, 1, 3, 0).empty());
    const PixelBuffer white(size_t{2} * 2 * 4, 255);
    // An empty source still yields a full white output. In the two lines after this one the buffer
    // does hold pixels, but a stated width or height of zero means that none of them may be used.
    EXPECT_EQ(crop_pixels(PixelBuffer{}, 0, 0, 0, 0, 2, 2), white);
    EXPECT_EQ(crop_pixels(src, 0, 5, 0, 0, 2, 2), white);
    EXPECT_EQ(crop_pixels(src, 6, 0, 0, 0, 2, 2), white);
}

TEST(Crop, ASourceShorterThanItsSizeIsNotReadPastItsEnd) {
    PixelBuffer src = numbered_picture(6, 5);
    // The stated size stays 6 x 5, or 120 bytes, while 48 remain. The first 48 output bytes must
    // match those, and the other 72 must be white.
    src.resize(size_t{6} * 2 * 4); // only two rows really there
    const PixelBuffer out = crop_pixels(src, 6, 5, 0, 0, 6, 5);
    EXPECT_TRUE(std::equal(src.begin(), src.end(), out.begin()));
    EXPECT_TRUE(
        std::all_of(out.begin() + src.size(), out.end(), [](uint8_t b) { return b == 255; }));
}

// --- capture_desktop

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset_screen(); }
    void TearDown() override { fake::reset_screen(); }
};

// A picture as the screen gives it: fourth bytes 0, colours that tell pixels apart.
PixelBuffer screen_picture(uint32_t w, uint32_t h) {
    PixelBuffer p = numbered_picture(w, h);
    for (size_t i = 3; i < p.size(); i += 4) {
        p[i] = 0;
    }
    return p;
}

TEST_F(CaptureTest, CopiesTheVirtualDesktopOpaque) {
    fake::Screen& s = fake::screen();
    s.rect = ScreenRect{-40, 10, 40, 24};
    s.picture = screen_picture(40, 24);
    const DesktopCapture c = capture_desktop();
    EXPECT_EQ(c.origin_x, -40);
    EXPECT_EQ(c.origin_y, 10);
    EXPECT_EQ(c.width, 40u);
    EXPECT_EQ(c.height, 24u);
    // Looks for the one entry instead of comparing the whole list, so other recorded calls don't
    // matter here. The entry holds the origin and then the size.
    EXPECT_NE(std::find(s.calls.begin(), s.calls.end(), "copy -40 10 40 24"), s.calls.end());
    ASSERT_EQ(c.screen_pixels.size(), s.picture.size());
    for (size_t i = 0; i < c.screen_pixels.size(); ++i) {
        ASSERT_EQ(c.screen_pixels[i], i % 4 == 3 ? 255 : s.picture[i]) << i;
    }
    EXPECT_EQ(c.blurred_pixels, blur_capture(c.screen_pixels, 40, 24));
    // Without this, the comparison above would also pass if blurring returned its input unchanged.
    EXPECT_NE(c.blurred_pixels, c.screen_pixels);
}

struct FallbackCase {
    int32_t width;
    int32_t height;
    uint32_t expected_width;
    uint32_t expected_height;
};

// Takes the parameter through WithParamInterface because CaptureTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class CaptureSize : public CaptureTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(CaptureSize, AnUnknownSizeBecomesFullHd) {
    const FallbackCase& c = GetParam();
    fake::screen().rect = ScreenRect{5, 6, c.width, c.height};
    const DesktopCapture d = capture_desktop();
    EXPECT_EQ(d.width, c.expected_width);
    EXPECT_EQ(d.height, c.expected_height);
    EXPECT_EQ(d.origin_x, 5);
    EXPECT_EQ(d.origin_y, 6);
    EXPECT_EQ(d.screen_pixels.size(), size_t{c.expected_width} * c.expected_height * 4);
    EXPECT_EQ(d.blurred_pixels.size(), d.screen_pixels.size());
    const std::string copy =
        "copy 5 6 " + std::to_string(c.expected_width) + " " + std::to_string(c.expected_height);
    EXPECT_NE(std::find(fake::screen().calls.begin(), fake::screen().calls.end(), copy),
              fake::screen().calls.end());
}

// Each side falls back separately: 0 x 500 becomes 1920 x 500, and 640 x -1 becomes 640 x 1080.
// The 1 x 1 case shows that the smallest positive size is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureSize,
    ::testing::Values(FallbackCase{0, 500, 1920, 500}, FallbackCase{-3, 500, 1920, 500},
                      FallbackCase{640, 0, 640, 1080}, FallbackCase{640, -1, 640, 1080},
                      FallbackCase{0, 0, 1920, 1080}, FallbackCase{1, 1, 1, 1}));

TEST_F(CaptureTest, AFailedCopyLeavesBlackWhateverTheBitmapHeld) {
    fake::screen().rect = ScreenRect{0, 0, 20, 18};
    fake::screen().copy_fails = true; // leaves 0x5A bytes behind
    const DesktopCapture c = capture_desktop();
    ASSERT_EQ(c.screen_pixels.size(), size_t{20} * 18 * 4);
    for (size_t i = 0; i < c.screen_pixels.size(); ++i) {
        // The failed copy left non-zero bytes, so black here proves that the capture overwrote
        // them.
        ASSERT_EQ(c.screen_pixels[i], i % 4 == 3 ? 255 : 0) << i;
    }
}

// An entry gives a readable flag, then the left, top, right and bottom edges, then the primary
// flag. The third entry is therefore 4480 - 1920 = 2560 wide, and it gets index 1 because the
// unreadable one before it uses up no number.
TEST_F(CaptureTest, DisplaysWithUnreadableInfoAreSkippedAndTheRestNumberedWithoutGaps) {
    fake::screen().displays = {
        DisplayEntry{true, 0, 0, 1920, 1080, true},
        DisplayEntry{false, 0, 0, 0, 0, false},
        DisplayEntry{true, 1920, 0, 4480, 1440, false},
    };
    const DesktopCapture c = capture_desktop();
    ASSERT_EQ(c.monitors.size(), 2u);
    EXPECT_EQ(c.monitors[0].index, 0u);
    EXPECT_EQ(c.monitors[0].label, "1. Kijelző [Főképernyő] (1920×1080)");
    EXPECT_TRUE(c.monitors[0].primary);
    EXPECT_EQ(c.monitors[1].index, 1u);
    EXPECT_EQ(c.monitors[1].label, "2. Kijelző (2560×1440)");
    EXPECT_EQ(c.monitors[1].left, 1920);
    EXPECT_EQ(c.monitors[1].width, 2560);
    EXPECT_EQ(c.monitors[1].height, 1440);
    EXPECT_FALSE(c.monitors[1].primary);
}

// Sizes must come from subtracting signed edges: 0 - (-1280) = 1280 wide and 824 - (-200) = 1024
// high. Monitor positions stay in desktop coordinates and are not shifted to the capture's origin.
TEST_F(CaptureTest, SecondaryDisplayLeftOfThePrimaryHasTheNegativeOrigin) {
    fake::Screen& s = fake::screen();
    s.rect = ScreenRect{-1280, -200, 3200, 1280};
    s.displays = {
        DisplayEntry{true, 0, 0, 1920, 1080, true},
        DisplayEntry{true, -1280, -200, 0, 824, false},
    };
    const DesktopCapture c = capture_desktop();
    EXPECT_EQ(c.origin_x, -1280);
    EXPECT_EQ(c.origin_y, -200);
    ASSERT_EQ(c.monitors.size(), 2u);
    EXPECT_EQ(c.monitors[1].left, c.origin_x);
    EXPECT_EQ(c.monitors[1].top, -200);
    EXPECT_EQ(c.monitors[1].width, 1280);
    EXPECT_EQ(c.monitors[1].height, 1024);
    EXPECT_EQ(c.monitors[1].label, "2. Kijelző (1280×1024)");
}

TEST_F(CaptureTest, NoDisplaysGiveAnEmptyList) {
    EXPECT_TRUE(capture_desktop().monitors.empty());
}

// Every byte as the screen gave it, the fourth set to 255.
PixelBuffer opaque(PixelBuffer p) {
    for (size_t i = 3; i < p.size(); i += 4) {
        p[i] = 255;
    }
    return p;
}

TEST_F(CaptureTest, ARefillCopiesIntoTheBuffersItAlreadyHas) {
    fake::Screen& s = fake::screen();
    s.rect = ScreenRect{0, 0, 48, 32};
    s.picture = screen_picture(48, 32);
    DesktopCapture c = capture_desktop();
    // The addresses are remembered before the refill, since a reallocation would show only as a
    // changed pointer.
    const uint8_t* screen = c.screen_pixels.data();
    const uint8_t* blurred = c.blurred_pixels.data();

    // The same desktop showing something else: the copy lands in the kept buffer.
    for (size_t i = 0; i < s.picture.size(); i += 4) {
        // No byte equals 255 minus itself, so each pixel changes and the old contents can't pass
        // for a fresh copy.
        s.picture[i] = static_cast<uint8_t>(255 - s.picture[i]);
    }
    // Drops the first capture's target, so the list compared below holds the refill's copies
    // alone: exactly one, straight into the kept buffer.
    s.copy_targets.clear();
    capture_desktop(c);
    EXPECT_EQ(c.screen_pixels.data(), screen);
    EXPECT_EQ(c.blurred_pixels.data(), blurred);
    EXPECT_EQ(s.copy_targets, std::vector<const uint8_t*>{screen});
    EXPECT_EQ(c.screen_pixels, opaque(s.picture));
    EXPECT_EQ(c.blurred_pixels, blur_capture(c.screen_pixels, 48, 32));
}

TEST_F(CaptureTest, AFailedRefillIsBlackNotThePreviousPicture) {
    fake::Screen& s = fake::screen();
    s.rect = ScreenRect{0, 0, 20, 18};
    s.picture = screen_picture(20, 18);
    DesktopCapture c = capture_desktop();
    s.copy_fails = true;
    capture_desktop(c);
    EXPECT_EQ(c.screen_pixels, opaque(PixelBuffer(size_t{20} * 18 * 4, 0)));
    // A uniform picture stays the same when blurred, so equality here shows that the blurred
    // buffer was renewed too and kept nothing of the earlier picture.
    EXPECT_EQ(c.blurred_pixels, c.screen_pixels);
}

// --- capture_overlay

class OverlayCapture : public CaptureTest {
protected:
    void SetUp() override {
        // The base reset has to come first, or it would undo the rectangle and picture set below.
        CaptureTest::SetUp();
        state.origin_x = -16;
        state.origin_y = 4;
        state.width = 16;
        state.height = 8;
        state.hwnd = reinterpret_cast<WindowHandle>(uintptr_t{0x1234});
        // Every byte is 77, the fourth ones included, so a result taken from this frozen screen
        // can be told from a fresh copy, whose fourth bytes are 255.
        state.screen_pixels = PixelBuffer(size_t{16} * 8 * 4, 77);
        fake::Screen& s = fake::screen();
        s.rect = ScreenRect{-16, 4, 16, 8};
        s.picture = screen_picture(16, 8);
    }
    OverlayState state;
};

TEST_F(OverlayCapture, PushesAChromeFreeFrameToTheScreenBeforeCopyingIt) {
    fake::Screen& s = fake::screen();
    std::vector<bool> flag_at_update;
    std::vector<bool> flag_at_copy;
    // The flag is sampled inside the hooks because its value after the call says nothing about the
    // moments between. Each hook adds one entry per call, so the one-element lists expected below
    // also prove that it ran once. The hooks refer to local variables and must not fire after this
    // body ends.
    s.on_update_window = [&] { flag_at_update.push_back(state.capture_in_progress); };
    s.on_copy = [&] { flag_at_copy.push_back(state.capture_in_progress); };

    capture_overlay(state);

    EXPECT_EQ(s.calls, (std::vector<std::string>{"update_window", "copy -16 4 16 8"}));
    EXPECT_EQ(s.updated_windows, std::vector<WindowHandle>{state.hwnd});
    EXPECT_EQ(flag_at_update, std::vector<bool>{true});
    EXPECT_EQ(flag_at_copy, std::vector<bool>{false});
    EXPECT_FALSE(state.capture_in_progress);
}

// Keeps the kind and order of the drawing calls and drops their arguments, which is enough to
// compare whole frames.
std::vector<fake::CallKind> frame_kinds() {
    std::vector<fake::CallKind> out;
    for (const fake::DrawCall& c : fake::canvas().calls) {
        out.push_back(c.kind);
    }
    return out;
}

TEST_F(OverlayCapture, CopiesAFrameWithoutChromeAndThenDrawsTheChromeAgain) {
    state.render = create_render_context(state.hwnd, state.width, state.height);
    // The two frames as render_frame draws them with and without the flag.
    fake::reset_canvas();
    state.capture_in_progress = true;
    render_frame(state);
    const std::vector<fake::CallKind> chrome_free = frame_kinds();
    fake::reset_canvas();
    state.capture_in_progress = false;
    render_frame(state);
    const std::vector<fake::CallKind> ordinary = frame_kinds();
    // If the two frames had the same kinds, the combined list below could not show which one was
    // drawn first.
    ASSERT_NE(chrome_free, ordinary); // the toolbar tells them apart

    fake::reset_canvas();
    std::vector<size_t> calls_at_update;
    std::vector<size_t> calls_at_copy;
    // The number of canvas calls so far serves as a clock. If the chrome-free frame takes n calls,
    // both the window update and the copy must see exactly n, which places the second frame after
    // the copy.
    fake::screen().on_update_window = [&] {
        calls_at_update.push_back(fake::canvas().calls.size());
    };
    fake::screen().on_copy = [&] { calls_at_copy.push_back(fake::canvas().calls.size()); };

    capture_overlay(state);

    std::vector<fake::CallKind> expected = chrome_free;
    expected.insert(expected.end(), ordinary.begin(), ordinary.end());
    EXPECT_EQ(frame_kinds(), expected);
    EXPECT_EQ(calls_at_update, std::vector<size_t>{chrome_free.size()});
    EXPECT_EQ(calls_at_copy, std::vector<size_t>{chrome_free.size()});
    // The canvas recorder is shared as well, and the fixture's TearDown names only the screen, so
    // this test empties it itself.
    fake::reset_canvas();
}

TEST_F(OverlayCapture, AReadableScreenIsUsedAsCaptured) {
    const PixelBuffer out = capture_overlay(state);
    const PixelBuffer& picture = fake::screen().picture;
    ASSERT_EQ(out.size(), picture.size());
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i], i % 4 == 3 ? 255 : picture[i]) << i;
    }
}

// One non-zero byte is enough for the copy to count as readable. The first byte then stays 0,
// where the frozen screen would have given 77.
TEST_F(OverlayCapture, AReadableScreenWithASingleNonZeroByteIsKept) {
    PixelBuffer& picture = fake::screen().picture;
    std::fill(picture.begin(), picture.end(), 0);
    picture[size_t{16} * 8 * 4 - 2] = 1; // green of the last pixel
    const PixelBuffer out = capture_overlay(state);
    EXPECT_EQ(out[out.size() - 2], 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[3], 255);
}

TEST_F(OverlayCapture, AnAllZeroCopyFallsBackToTheFrozenScreen) {
    fake::screen().copy_all_zero = true;
    EXPECT_EQ(capture_overlay(state), state.screen_pixels);
}

// A check for zeros alone would accept these leftovers, so the reported failure must count by
// itself.
TEST_F(OverlayCapture, AReportedFailureFallsBackToTheFrozenScreen) {
    fake::screen().copy_fails = true; // the bitmap holds leftovers, not zeros
    EXPECT_EQ(capture_overlay(state), state.screen_pixels);
}

TEST_F(OverlayCapture, WithoutAFrozenScreenOfTheSameSizeAnUnreadableScreenIsBlack) {
    // With 40 bytes instead of 512 the frozen screen no longer fits the overlay, so it can't stand
    // in, and opaque black is the last resort.
    state.screen_pixels.resize(40);
    fake::screen().copy_fails = true;
    const PixelBuffer out = capture_overlay(state);
    ASSERT_EQ(out.size(), size_t{16} * 8 * 4);
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i], i % 4 == 3 ? 255 : 0) << i;
    }
}

} // namespace
} // namespace zeplar
