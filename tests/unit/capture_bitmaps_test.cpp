// The bitmaps a show makes from its capture: the screen's written over in place, the blurred
// one left to the first frame that draws it.
#include "case_name.h"
#include "fakes/canvas_recorder.h"
#include "fakes/render_fixture.h"
#include "render/frame.h"

#include <gtest/gtest.h>

#include <memory>

namespace zeplar {
namespace {

using fake::CallKind;

// Each pixel takes four bytes, so pixels_of(4, 2, 7) is 32 bytes of 7. The braces widen w to
// size_t before the multiplication, which keeps the product out of 32-bit arithmetic. One value
// fills the whole buffer, so that value alone tells which capture a bitmap was made from.
PixelBuffer pixels_of(uint32_t w, uint32_t h, uint8_t value) {
    return PixelBuffer(size_t{w} * h * 4, value);
}

// As start-up leaves it: both bitmaps made from a first capture, the toolbar out of the way.
OverlayState started_state(uint32_t w = 4, uint32_t h = 2) {
    OverlayState state = fake::drawing_state(w, h);
    // 7 and 9 differ from the values the tests give to later captures, so a bitmap still holding
    // start-up pixels fails the comparison.
    state.screen_pixels = pixels_of(w, h, 7);
    state.blurred_pixels = pixels_of(w, h, 9);
    // Unlike update_capture_bitmaps, this leaves the blurred bitmap made as well, so the counts
    // below start from two.
    refresh_capture_bitmaps(state);
    state.ui.tool = ToolKind::text; // no brush cursor
    return state;
}

// A running total: released bitmaps stay in the fake's list. An unchanged count therefore proves
// that nothing new was made, even where an old bitmap went.
size_t bitmaps_made() {
    return fake::canvas().bitmaps.size();
}

TEST(ShowBitmaps, TheScreenIsWrittenOverItsBitmapInPlace) {
    OverlayState state = started_state();
    // The handles are kept from before the update, since the state drops its own and the fake is
    // asked about the old bitmaps afterwards.
    const BitmapHandle screen = state.render.screen_bitmap;
    const BitmapHandle blurred = state.render.blurred_bitmap;
    state.screen_pixels = pixels_of(4, 2, 1);
    state.blurred_pixels = pixels_of(4, 2, 3);
    update_capture_bitmaps(state);

    EXPECT_EQ(state.render.screen_bitmap, screen);
    EXPECT_FALSE(fake::fake_bitmap(screen).released);
    EXPECT_EQ(fake::fake_bitmap(screen).pixels, state.screen_pixels);
    // One copy into the old bitmap, together with the unchanged handle, shows that the pixels were
    // written over and not put into a new bitmap.
    EXPECT_EQ(fake::fake_bitmap(screen).copies, 1);
    // The old blurred bitmap shows the old desktop: it goes now, and no new one is made yet.
    EXPECT_TRUE(fake::fake_bitmap(blurred).released);
    EXPECT_EQ(state.render.blurred_bitmap, nullptr);
    // Still the two from start-up.
    EXPECT_EQ(bitmaps_made(), 2u);
    EXPECT_EQ(fake::canvas().misuses, 0);
}

TEST(ShowBitmaps, ADesktopOfAnotherSizeGetsANewScreenBitmap) {
    OverlayState state = started_state(4, 2);
    const BitmapHandle screen = state.render.screen_bitmap;
    // The overlay's width and the buffers change together: 6 x 2 pixels are 48 bytes, where the
    // old bitmap holds 32.
    state.width = 6;
    state.screen_pixels = pixels_of(6, 2, 1);
    state.blurred_pixels = pixels_of(6, 2, 3);
    update_capture_bitmaps(state);
    ASSERT_NE(state.render.screen_bitmap, nullptr);
    EXPECT_NE(state.render.screen_bitmap, screen);
    EXPECT_TRUE(fake::fake_bitmap(screen).released);
    EXPECT_EQ(fake::fake_bitmap(state.render.screen_bitmap).width, 6u);
    EXPECT_EQ(fake::fake_bitmap(state.render.screen_bitmap).pixels, state.screen_pixels);
    // The old bitmap is dropped without first being written to.
    EXPECT_EQ(fake::fake_bitmap(screen).copies, 0);
}

TEST(ShowBitmaps, PixelsThatDoNotFillTheOverlayLeaveNoScreenBitmap) {
    OverlayState state = started_state(4, 2);
    const BitmapHandle screen = state.render.screen_bitmap;
    // 16 bytes are given where the 4 x 2 overlay needs 32. The size of the overlay is unchanged,
    // so only the length of the buffer tells that the picture does not fit.
    state.screen_pixels = pixels_of(4, 1, 1); // half the rows
    update_capture_bitmaps(state);
    // No bitmap is left, rather than the old one, which would go on showing an earlier desktop.
    EXPECT_EQ(state.render.screen_bitmap, nullptr);
    EXPECT_TRUE(fake::fake_bitmap(screen).released);
    EXPECT_EQ(fake::fake_bitmap(screen).copies, 0);
}

TEST(ShowBitmaps, ABitmapThatCannotBeWrittenOrMadeIsNone) {
    OverlayState state = started_state();
    const BitmapHandle screen = state.render.screen_bitmap;
    // The size has not changed, so the update would otherwise write in place. With this set,
    // neither that nor making a bitmap works.
    fake::canvas().fail_bitmaps = true;
    update_capture_bitmaps(state);
    EXPECT_EQ(state.render.screen_bitmap, nullptr);
    EXPECT_TRUE(fake::fake_bitmap(screen).released);
    state.ui.canvas_mode = CanvasMode::blurred_screen;
    // The blurred board asks for its bitmap here, and the frame has to get through without one.
    render_frame(state);
    EXPECT_EQ(state.render.blurred_bitmap, nullptr);
    // The update has already released both start-up bitmaps, so the failed frame must not release
    // either again.
    EXPECT_EQ(fake::canvas().double_releases, 0);
}

struct FirstFrameCase {
    const char* name;
    CanvasMode mode;
    // True puts a blur shape in the history, false a plain line, so that the frame has a shape to
    // draw in both cases.
    bool blur_shape;
    bool makes_blurred;
};

// The cases pair boards with shapes because either can call for the blurred bitmap: the blurred
// board by itself, and a blur shape on a board that does not show the blurred picture, the
// whiteboard included.
class FirstFrame : public ::testing::TestWithParam<FirstFrameCase> {};

// The blurred bitmap is made by the first frame that draws it, from the latest capture's
// blurred pixels, and drawn in that same frame; a frame that does not draw it makes none.
TEST_P(FirstFrame, MakesTheBlurredBitmapOnlyWhenItIsDrawn) {
    const FirstFrameCase& c = GetParam();
    OverlayState state = started_state(40, 30);
    state.screen_pixels = pixels_of(40, 30, 1);
    state.blurred_pixels = pixels_of(40, 30, 3);
    update_capture_bitmaps(state);
    state.ui.canvas_mode = c.mode;
    if (c.blur_shape) {
        state.history.shapes.push_back({Rgb{}, BlurShape{{5, 5}, {20, 15}}});
    } else {
        state.history.shapes.push_back({Rgb{1, 2, 3}, LineShape{4, 1, {5, 5}, {20, 15}}});
    }
    // Drops the calls recorded so far, so that the search for the drawn bitmap sees this frame's
    // alone.
    fake::canvas().calls.clear();
    render_frame(state);

    if (!c.makes_blurred) {
        EXPECT_EQ(state.render.blurred_bitmap, nullptr);
        EXPECT_EQ(bitmaps_made(), 2u);
        return;
    }
    const BitmapHandle blurred = state.render.blurred_bitmap;
    ASSERT_NE(blurred, nullptr);
    // The two from start-up and the one this frame made.
    EXPECT_EQ(bitmaps_made(), 3u);
    EXPECT_EQ(fake::fake_bitmap(blurred).pixels, pixels_of(40, 30, 3));
    // Having the bitmap in the state is not enough: it must appear in a draw call of the frame
    // that made it, or the blur would show one frame late.
    bool drawn = false;
    for (const fake::DrawCall& call : fake::calls_of(CallKind::draw_bitmap)) {
        drawn = drawn || call.bitmap == blurred;
    }
    EXPECT_TRUE(drawn);
    // Later frames draw the same bitmap.
    render_frame(state);
    EXPECT_EQ(state.render.blurred_bitmap, blurred);
    EXPECT_EQ(bitmaps_made(), 3u);
    EXPECT_EQ(fake::canvas().stale_bitmaps, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FirstFrame,
    ::testing::Values(
        FirstFrameCase{"blurred_board", CanvasMode::blurred_screen, false, true},
        FirstFrameCase{"blur_shape_on_the_screen", CanvasMode::screen, true, true},
        FirstFrameCase{"blur_shape_on_the_whiteboard", CanvasMode::whiteboard, true, true},
        FirstFrameCase{"screen_without_blur", CanvasMode::screen, false, false},
        FirstFrameCase{"blackboard_without_blur", CanvasMode::blackboard, false, false}),
    test::CaseName{});

// Two shows pass before the blurred board is chosen. The bitmap must hold the second show's 5, not
// the 3 that was pending when the first frame was drawn.
TEST(ShowBitmaps, TheBlurredBitmapComesFromTheLatestShowsPixels) {
    OverlayState state = started_state();
    state.blurred_pixels = pixels_of(4, 2, 3);
    update_capture_bitmaps(state);
    render_frame(state); // the screen board: none made
    state.blurred_pixels = pixels_of(4, 2, 5);
    update_capture_bitmaps(state);
    state.ui.canvas_mode = CanvasMode::blurred_screen;
    render_frame(state);
    ASSERT_NE(state.render.blurred_bitmap, nullptr);
    EXPECT_EQ(fake::fake_bitmap(state.render.blurred_bitmap).pixels, pixels_of(4, 2, 5));
}

// The pixels are found in the state the frame draws, wherever it lives by then.
TEST(ShowBitmaps, TheBlurredBitmapFollowsAStateThatMoved) {
    // The state lives on the heap so that reset() really ends the first object. Anything that kept
    // a pointer to it, or to its pixels, from the update would then read freed memory.
    auto first = std::make_unique<OverlayState>(started_state());
    first->blurred_pixels = pixels_of(4, 2, 3);
    update_capture_bitmaps(*first);
    OverlayState moved = std::move(*first);
    first.reset();
    moved.ui.canvas_mode = CanvasMode::blurred_screen;
    render_frame(moved);
    ASSERT_NE(moved.render.blurred_bitmap, nullptr);
    EXPECT_EQ(fake::fake_bitmap(moved.render.blurred_bitmap).pixels, pixels_of(4, 2, 3));
}

// A device lost before the blurred bitmap was drawn makes both again from the pixels.
TEST(ShowBitmaps, ALostDeviceMakesThePendingBlurredBitmapWithTheOthers) {
    OverlayState state = started_state();
    state.blurred_pixels = pixels_of(4, 2, 3);
    update_capture_bitmaps(state);
    // The next frame finds its target lost, once, and the canvas is made again. The board is still
    // the screen's, so it is the recreation and not the drawing that makes the blurred bitmap.
    fake::canvas().lose_target_frames = 1;
    render_frame(state);
    EXPECT_EQ(fake::canvas().recreations, 1);
    ASSERT_NE(state.render.blurred_bitmap, nullptr);
    const BitmapHandle blurred = state.render.blurred_bitmap;
    // Device 2 is the one the recreation made; a bitmap of the first device could not be drawn on
    // it.
    EXPECT_EQ(fake::fake_bitmap(blurred).device, 2);
    EXPECT_EQ(fake::fake_bitmap(blurred).pixels, pixels_of(4, 2, 3));
    state.ui.canvas_mode = CanvasMode::blurred_screen;
    render_frame(state);
    EXPECT_EQ(state.render.blurred_bitmap, blurred);
    EXPECT_EQ(fake::canvas().stale_bitmaps, 0);
    EXPECT_EQ(fake::canvas().double_releases, 0);
}

TEST(ShowBitmaps, NothingIsMadeWithoutATarget) {
    OverlayState state = started_state();
    fake::canvas().lose_target_frames = 1;
    // The one attempt to make the target again fails too, which leaves the state with no target at
    // all.
    fake::canvas().failing_recreations = 1;
    render_frame(state); // lost, and not made again
    ASSERT_EQ(state.render.render_target, nullptr);
    // A show can arrive in this condition. Both handles must stay null, and the canvas must not be
    // called wrongly for want of a target.
    update_capture_bitmaps(state);
    EXPECT_EQ(state.render.screen_bitmap, nullptr);
    EXPECT_EQ(state.render.blurred_bitmap, nullptr);
    EXPECT_EQ(fake::canvas().misuses, 0);
}

TEST(RenderTarget, IsResizedOnlyWhenTheSizeChanges) {
    OverlayState state = fake::drawing_state(1920, 1080);
    // The target already has the state's size, so this first call has nothing to do.
    resize_render_target(state);
    EXPECT_EQ(fake::canvas().resize_count, 0);
    state.width = 3840;
    state.height = 2160;
    resize_render_target(state);
    // The repeat, with the size unchanged since the call before, must not reach the canvas: the
    // count stays at one.
    resize_render_target(state);
    EXPECT_EQ(fake::canvas().resize_count, 1);
    EXPECT_EQ(fake::canvas().resized_width, 3840u);
    EXPECT_EQ(fake::canvas().resized_height, 2160u);
}

} // namespace
} // namespace zeplar
