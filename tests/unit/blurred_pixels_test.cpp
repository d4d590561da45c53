// The blurred copy a show keeps: made on its first read, exactly as the blur makes it at once,
// from the pixels as they were at the show whatever has become of them since.
#include "capture/blurred_pixels.h"

#include "capture/blur.h"
#include "case_name.h"
#include "fakes/canvas_recorder.h"
#include "fakes/fake_screen.h"
#include "fakes/render_fixture.h"
#include "input/overlay_capture.h"
#include "overlay/state.h"
#include "render/frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace zeplar {
namespace {

// A picture as the screen gives it: fourth bytes left undefined, colours that vary.
PixelBuffer screen_picture(uint32_t w, uint32_t h, uint8_t salt) {
    PixelBuffer p(size_t{w} * h * 4);
    for (size_t i = 0; i < p.size(); ++i) {
        p[i] = static_cast<uint8_t>(i % 4 == 3 ? salt : (i * 13 + i / 997 + salt * 31));
    }
    return p;
}

struct KeepCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    unsigned parts;
};

class KeptBlur : public ::testing::TestWithParam<KeepCase> {};

// The pass at the show gives the same opaque pixels as the eager blur's, and the first read
// the same blurred copy, at any number of bands.
TEST_P(KeptBlur, IsMadeOnFirstReadAsTheBlurMakesItAtOnce) {
    const KeepCase& c = GetParam();
    PixelBuffer eager = screen_picture(c.width, c.height, 3);
    PixelBuffer eager_blurred;
    make_opaque_and_blur(eager, c.width, c.height, eager_blurred);

    PixelBuffer pixels = screen_picture(c.width, c.height, 3);
    BlurredPixels blurred;
    make_opaque_and_keep_blur(pixels, c.width, c.height, blurred, c.parts);
    EXPECT_TRUE(pixels == eager) << "alpha bytes set at once";
    EXPECT_FALSE(blurred.made());
    EXPECT_EQ(blurred.size(), pixels.size());
    EXPECT_TRUE(blurred == eager_blurred);
    EXPECT_TRUE(blurred.made());
    EXPECT_TRUE(blurred == eager_blurred) << "a second read gives the same";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptBlur,
    ::testing::Values(KeepCase{"smallest", 16, 16, 0}, KeepCase{"uneven", 61, 37, 0},
                      KeepCase{"one_band", 200, 130, 1}, KeepCase{"two_bands", 200, 130, 2},
                      KeepCase{"three_bands", 203, 301, 3}, KeepCase{"many_bands", 96, 1500, 7},
                      KeepCase{"tall", 16, 777, 0}),
    test::CaseName{});

struct CopiedCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    size_t bytes; // of the pixels given
};

class UnblurredCopy : public ::testing::TestWithParam<CopiedCase> {};

// A picture too small to blur, or a buffer shorter or longer than its size, is its own
// blurred copy, as blur_capture gives it, and nothing is read past its end.
TEST_P(UnblurredCopy, IsTheOpaquePixelsThemselves) {
    const CopiedCase& c = GetParam();
    PixelBuffer pixels = screen_picture(1, static_cast<uint32_t>(c.bytes / 4), 5);
    BlurredPixels blurred;
    make_opaque_and_keep_blur(pixels, c.width, c.height, blurred);
    for (size_t i = 3; i < pixels.size(); i += 4) {
        ASSERT_EQ(pixels[i], 255) << i;
    }
    EXPECT_TRUE(blurred == pixels);
    EXPECT_TRUE(blurred == blur_capture(pixels, c.width, c.height));

    BlurredPixels kept;
    keep_blur(pixels, c.width, c.height, kept);
    EXPECT_TRUE(kept == pixels);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnblurredCopy,
                         ::testing::Values(CopiedCase{"narrow", 15, 40, 15 * 40 * 4},
                                           CopiedCase{"low", 40, 15, 40 * 15 * 4},
                                           CopiedCase{"one_pixel", 1, 1, 4},
                                           CopiedCase{"nothing", 0, 0, 0},
                                           CopiedCase{"short_buffer", 40, 24, 40 * 10 * 4},
                                           CopiedCase{"long_buffer", 40, 24, 40 * 30 * 4}),
                         test::CaseName{});

struct AfterCase {
    const char* name;
    void (*change)(PixelBuffer& pixels);
};

class AfterTheShow : public ::testing::TestWithParam<AfterCase> {};

// What becomes of the screen pixels after the show does not reach the copy kept of them.
TEST_P(AfterTheShow, TheCopyIsOfThePixelsAsTheyWere) {
    PixelBuffer pixels = screen_picture(64, 48, 9);
    BlurredPixels blurred;
    make_opaque_and_keep_blur(pixels, 64, 48, blurred);
    const PixelBuffer expected = blur_capture(pixels, 64, 48);
    GetParam().change(pixels);
    EXPECT_TRUE(blurred == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AfterTheShow,
    ::testing::Values(AfterCase{"written_over",
                                [](PixelBuffer& p) {
                                    for (uint8_t& b : p) {
                                        b = static_cast<uint8_t>(255 - b);
                                    }
                                }},
                      AfterCase{"freed", [](PixelBuffer& p) { PixelBuffer().swap(p); }},
                      AfterCase{"replaced_larger",
                                [](PixelBuffer& p) { p = screen_picture(128, 96, 1); }}),
    test::CaseName{});

TEST(BlurredPixels, AMoveTakesAPendingCopyAlongAndLeavesNothingBehind) {
    PixelBuffer pixels = screen_picture(64, 48, 2);
    BlurredPixels first;
    make_opaque_and_keep_blur(pixels, 64, 48, first);
    const PixelBuffer expected = blur_capture(pixels, 64, 48);

    BlurredPixels copied = first;
    BlurredPixels moved(std::move(first));
    EXPECT_TRUE(first.empty()); // NOLINT(bugprone-use-after-move): what a move leaves
    EXPECT_TRUE(first == PixelBuffer{});
    BlurredPixels assigned;
    assigned = pixels;
    assigned = std::move(moved);
    EXPECT_TRUE(moved.empty()); // NOLINT(bugprone-use-after-move)
    EXPECT_FALSE(assigned.made());
    EXPECT_TRUE(assigned == expected);
    EXPECT_TRUE(copied == expected);
}

TEST(BlurredPixels, AnAssignedPictureTakesThePlaceOfAPendingCopy) {
    PixelBuffer pixels = screen_picture(64, 48, 2);
    BlurredPixels blurred;
    make_opaque_and_keep_blur(pixels, 64, 48, blurred);
    const PixelBuffer given(16, 7);
    blurred = given;
    EXPECT_TRUE(blurred.made());
    EXPECT_EQ(blurred.size(), given.size());
    EXPECT_TRUE(blurred == given);

    keep_blur(pixels, 64, 48, blurred);
    EXPECT_FALSE(blurred.made());
    EXPECT_TRUE(blurred == blur_capture(pixels, 64, 48));
}

// --- captures

class KeptCapture : public ::testing::Test {
protected:
    void SetUp() override { fake::reset_screen(); }
    void TearDown() override { fake::reset_screen(); }

    static void show_desktop(uint32_t w, uint32_t h, uint8_t salt) {
        fake::screen().rect = ScreenRect{0, 0, int32_t(w), int32_t(h)};
        fake::screen().picture = screen_picture(w, h, salt);
    }
};

struct ReshowCase {
    const char* name;
    uint32_t second_width; // the first and third shows are 48 x 32
    uint32_t second_height;
    bool read_between;
};

class ShownAgain : public KeptCapture, public ::testing::WithParamInterface<ReshowCase> {};

// Each read gives the latest show's blur, read or not after the shows before it, over a
// desktop that kept its size or changed it in between.
TEST_P(ShownAgain, AReadGivesTheLatestShowsBlur) {
    const ReshowCase& c = GetParam();
    DesktopCapture capture;
    show_desktop(48, 32, 1);
    capture_desktop(capture);
    if (c.read_between) {
        ASSERT_TRUE(capture.blurred_pixels == blur_capture(capture.screen_pixels, 48, 32));
    }
    show_desktop(c.second_width, c.second_height, 2);
    capture_desktop(capture);
    if (c.read_between) {
        ASSERT_TRUE(capture.blurred_pixels ==
                    blur_capture(capture.screen_pixels, c.second_width, c.second_height));
    }
    show_desktop(48, 32, 3);
    capture_desktop(capture);
    EXPECT_FALSE(capture.blurred_pixels.made());
    EXPECT_EQ(capture.blurred_pixels.size(), capture.screen_pixels.size());
    EXPECT_TRUE(capture.blurred_pixels == blur_capture(capture.screen_pixels, 48, 32));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShownAgain,
                         ::testing::Values(ReshowCase{"same_size_unread", 48, 32, false},
                                           ReshowCase{"same_size_read", 48, 32, true},
                                           ReshowCase{"other_size_unread", 64, 40, false},
                                           ReshowCase{"other_size_read", 64, 40, true},
                                           ReshowCase{"too_small_between", 12, 40, true}),
                         test::CaseName{});

// The state a show fills, moved before anything reads its blurred copy: the frame on the
// blurred board draws the blur of the state's own show, and nothing before makes it.
TEST_F(KeptCapture, AMovedStateDrawsTheBlurOfItsShow) {
    auto first = std::make_unique<OverlayState>(fake::drawing_state(48, 32));
    show_desktop(48, 32, 4);
    recapture_desktop(*first);
    update_capture_bitmaps(*first);
    render_frame(*first); // the screen board
    EXPECT_FALSE(first->blurred_pixels.made());
    const PixelBuffer expected = blur_capture(first->screen_pixels, 48, 32);

    OverlayState moved = std::move(*first);
    first.reset();
    moved.ui.canvas_mode = CanvasMode::blurred_screen;
    render_frame(moved);
    ASSERT_NE(moved.render.blurred_bitmap, nullptr);
    EXPECT_EQ(fake::fake_bitmap(moved.render.blurred_bitmap).pixels, expected);
}

// A device lost before the blurred board was chosen makes the bitmap again from the copy
// still to be made: the latest show's blur, never an earlier one's.
TEST_F(KeptCapture, ALostDeviceMakesTheLatestShowsBlur) {
    OverlayState state = fake::drawing_state(48, 32);
    show_desktop(48, 32, 5);
    recapture_desktop(state);
    update_capture_bitmaps(state);
    state.ui.canvas_mode = CanvasMode::blurred_screen;
    render_frame(state);
    state.ui.canvas_mode = CanvasMode::screen;
    show_desktop(48, 32, 6);
    recapture_desktop(state);
    update_capture_bitmaps(state);
    fake::canvas().lose_target_frames = 1;
    render_frame(state);
    ASSERT_NE(state.render.blurred_bitmap, nullptr);
    EXPECT_EQ(fake::fake_bitmap(state.render.blurred_bitmap).pixels,
              blur_capture(state.screen_pixels, 48, 32));
}

} // namespace
} // namespace zeplar
