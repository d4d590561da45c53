/*
 * Checks what the overlay draws by running the real drawing functions against a recording canvas
 * and reading back the list of calls. A typical test builds an OverlayState, fills its pixel
 * buffers, lets refresh_capture_bitmaps turn them into bitmaps, calls render_frame and then
 * inspects fake::canvas(). That canvas is shared by the helpers and the drawing code, so a test
 * that counts a second frame clears the recorded calls first. Its switches also simulate a failed
 * end of drawing, a lost device and bitmaps that cannot be made. The later suites test the
 * background, the capture bitmaps, the target size and the snip bar layout on their own.
 */
#include "fakes/canvas_recorder.h"
#include "fakes/fake_clock.h"
#include "fakes/render_fixture.h"
#include "render/background.h"
#include "render/dialogs.h"
#include "render/frame.h"
#include "render/snip_chrome.h"
#include "render/toasts.h"
#include "ui/toolbar.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zeplar {
namespace {

using fake::CallKind;
using fake::DrawCall;
using fake::near;

constexpr Rgb RED{255, 59, 48};

// Four bytes per pixel, all set to the same value, so two buffers with different values can be
// told apart by content. Widening w to size_t first makes the whole product size_t: 800 x 600
// gives 1,920,000 bytes.
PixelBuffer pixels_of(uint32_t w, uint32_t h, uint8_t value) {
    return PixelBuffer(size_t{w} * h * 4, value);
}

// A state holding one shape of every kind, a drag in progress and the pointer on the canvas.
OverlayState busy_state() {
    OverlayState state = fake::drawing_state(800, 600);
    state.screen_pixels = pixels_of(800, 600, 0x40);
    state.blurred_pixels = pixels_of(800, 600, 0x80);
    // Has to follow the two pixel assignments, because the bitmaps are made from those buffers at
    // the size of the state.
    refresh_capture_bitmaps(state);
    // The order of these pushes matters: tests expect the freehand path as the first shape drawn,
    // and the text and then the blur region as the last two.
    auto& shapes = state.history.shapes;
    shapes.push_back({RED, FreehandShape{4, 0.6f, {{10, 10}, {20, 30}, {40, 35}}}});
    shapes.push_back({RED, LineShape{4, 0.6f, {50, 50}, {120, 80}}});
    shapes.push_back({RED, RectangleShape{false, {100, 100}, {200, 160}, 4, 0.6f}});
    shapes.push_back({RED, RectangleShape{true, {220, 100}, {300, 160}, 4, 0.6f}});
    shapes.push_back({RED, EllipseShape{4, 0.6f, {320, 100}, {400, 160}}});
    shapes.push_back({RED, ArrowShape{4, 0.6f, {420, 100}, {520, 160}}});
    shapes.push_back({RED, BadgeShape{4, 0.6f, {560, 120}, {640, 200}, 1}});
    shapes.push_back({RED, CurveShape{4, 0.6f, {100, 300}, {150, 200}, {200, 300}}});
    shapes.push_back({RED, TextShape{28, {250, 300}, "Zeplar"}});
    shapes.push_back({Rgb{}, BlurShape{{500, 300}, {600, 400}}});
    state.ui.colour = RED;
    state.ui.opacity = 0.6f;
    state.ui.stroke_width = 4.0f;
    state.ui.tool = ToolKind::line;
    // With the line tool current, this puts an unfinished line from drag_start to the mouse into
    // the frame. Tests that want finished shapes only must set it to false.
    state.drawing = true;
    state.drag_start = {100, 450};
    state.mouse = {300, 500};
    // The toolbar covers (20, 30) to (520, 78), which leaves the pointer at (300, 500) on the
    // canvas. The cursor placement cases rely on these exact edges.
    state.ui.toolbar_x = 20;
    state.ui.toolbar_y = 30;
    state.ui.toolbar_width = 500;
    state.ui.toolbar_height = 48;
    return state;
}

// The frame's calls without the toolbar's: they lie between the shapes and the cursor. The
// toolbar is drawn alone once to learn how many calls it makes.
std::vector<DrawCall> without_toolbar(std::vector<DrawCall> calls, OverlayState& state) {
    // The recording is set aside while the toolbar is drawn alone, then put back, so the caller
    // still finds its frame on the canvas. The calls parameter is a copy and is not affected.
    std::vector<DrawCall> frame = std::move(fake::canvas().calls);
    // A moved-from vector has no guaranteed content, so it is emptied before the toolbar is
    // recorded into it.
    fake::canvas().calls.clear();
    // The toolbar is drawn from a copy, so nothing it writes reaches the state under test. The
    // state must still be as the frame left it, or this second drawing may not match the one
    // inside the frame.
    UiState ui = state.ui;
    draw_toolbar(ui, state.render);
    const std::vector<DrawCall> toolbar = std::move(fake::canvas().calls);
    fake::canvas().calls = std::move(frame);
    if (toolbar.empty()) {
        return calls;
    }
    // Compares only kind, colour and rectangle; text and line end points are ignored. What
    // identifies the toolbar is the whole run of its calls in sequence, not a single matching
    // call.
    const auto same = [](const DrawCall& a, const DrawCall& b) {
        return a.kind == b.kind && a.colour == b.colour && a.rect == b.rect;
    };
    // Finds the first place where the toolbar's calls appear as one unbroken run. Anything drawn
    // between two toolbar calls would make the search fail.
    const auto start =
        std::search(calls.begin(), calls.end(), toolbar.begin(), toolbar.end(), same);
    EXPECT_NE(start, calls.end()) << "the frame holds no toolbar";
    // EXPECT_NE does not stop the function, so this guard keeps the erase from running past the
    // end when no toolbar was found. The calls are then returned whole.
    if (start != calls.end()) {
        calls.erase(start, start + static_cast<std::ptrdiff_t>(toolbar.size()));
    }
    return calls;
}

// Reduces calls to their kinds, so two frames can be compared by sequence without regard to
// coordinates, colours or text.
std::vector<CallKind> kinds(const std::vector<DrawCall>& calls) {
    std::vector<CallKind> out;
    for (const DrawCall& c : calls) {
        out.push_back(c.kind);
    }
    return out;
}

TEST(Frame, DrawsNothingWithoutRenderObjects) {
    OverlayState state = busy_state();
    // A default context holds no render target, so the frame has nothing to draw on. Not even a
    // begin_draw may be recorded.
    state.render = RenderContext{};
    fake::canvas().calls.clear();
    render_frame(state);
    EXPECT_TRUE(fake::canvas().calls.empty());
}

TEST(Frame, IsBracketedAndDrawsBackgroundThenShapesInOrder) {
    OverlayState state = busy_state();
    // Without the drag there is no line preview after the last shape, so the positions counted
    // from the end below are fixed.
    state.drawing = false;
    state.ui.tool = ToolKind::text; // no brush cursor
    render_frame(state);
    const auto calls = without_toolbar(fake::canvas().calls, state);
    // The checks below reach back to size() - 3. That subtraction is unsigned and would wrap round
    // on a shorter list, so the test stops here instead.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, CallKind::begin_draw);
    EXPECT_EQ(calls.back().kind, CallKind::end_draw);
    EXPECT_EQ(calls[1].kind, CallKind::draw_bitmap);
    // Index 0 is begin_draw, so index 1 is the background. It must be the sharp capture, not the
    // blurred one.
    EXPECT_EQ(calls[1].bitmap, state.render.screen_bitmap);
    // Oldest shape first: the freehand path comes before the text, the blur region last.
    EXPECT_EQ(calls[2].kind, CallKind::draw_geometry);
    // Counted from the end: end_draw is last, the blur region comes before it and the text shape
    // before that.
    EXPECT_EQ(calls[calls.size() - 2].kind, CallKind::draw_bitmap);
    EXPECT_EQ(calls[calls.size() - 2].bitmap, state.render.blurred_bitmap);
    EXPECT_EQ(calls[calls.size() - 3].kind, CallKind::draw_text);
}

TEST(Frame, CaptureFrameHoldsOnlyBackgroundShapesAndWorkInProgress) {
    OverlayState state = busy_state();
    // A curve waiting for its bend and a text being typed are both unfinished work. They belong in
    // the capture frame although neither is in the shape history yet.
    state.curve_pending = true;
    state.curve_start = {10, 500};
    state.curve_end = {200, 580};
    state.text_active = true;
    state.text_anchor = {400, 450};
    state.text_buffer = "typed";
    state.dialog = DialogKind::about;
    state.toast_text = "status";
    // The expiry lies 2.2 seconds ahead, so the message is live for both renders. Its absence from
    // the capture is then due to the capture flag and not to time running out.
    state.toast_expiry = monotonic_now() + Millis(2200);

    render_frame(state);
    // The toolbar has to be taken out before capture_in_progress is set, while the state still
    // matches the frame just drawn.
    const std::vector<DrawCall> normal = without_toolbar(fake::canvas().calls, state);
    fake::canvas().calls.clear();
    state.capture_in_progress = true;
    render_frame(state);
    // Taken as recorded, without removing a toolbar: a toolbar in the capture frame would show up
    // in the comparisons below.
    const std::vector<DrawCall> capture = fake::canvas().calls;

    // The capture frame ends with the typed text and its caret: nothing of the overlay's own
    // controls follows.
    ASSERT_GE(capture.size(), 2u);
    // The last call is end_draw, so the typed text stands at size() - 2. The bar after the word is
    // the caret.
    EXPECT_EQ(capture[capture.size() - 2].kind, CallKind::draw_text);
    EXPECT_EQ(capture[capture.size() - 2].text, "typed|");
    // Without its toolbar, the normal frame is the capture frame plus the chrome: the status
    // message and the dialog.
    ASSERT_GT(normal.size(), capture.size());
    const std::vector<CallKind> normal_kinds = kinds(normal);
    const std::vector<CallKind> capture_kinds = kinds(capture);
    // The end_draw of the capture frame is left out, since in the normal frame the chrome stands
    // at that position. The size check before this keeps the comparison inside normal_kinds.
    EXPECT_TRUE(std::equal(capture_kinds.begin(), capture_kinds.end() - 1, normal_kinds.begin()));
    fake::canvas().calls.clear();
    // Drawing the dialog alone gives the sequence of kinds to look for at the end of the normal
    // frame.
    draw_dialog(state.render, state);
    const std::vector<CallKind> dialog_kinds = kinds(fake::canvas().calls);
    ASSERT_FALSE(dialog_kinds.empty());
    // Strictly greater, so at least one call is left over for the status message besides the
    // capture part and the dialog. It also keeps the iterator arithmetic below in range.
    ASSERT_GT(normal.size(), capture.size() + dialog_kinds.size());
    // The dialog comes last, just before the frame ends.
    EXPECT_TRUE(std::equal(dialog_kinds.begin(), dialog_kinds.end(),
                           normal_kinds.end() - 1 - static_cast<long>(dialog_kinds.size())));
    const auto shows_status = [](auto first, auto last) {
        return std::any_of(first, last, [](const DrawCall& c) { return c.text == "status"; });
    };
    // The chrome starts where the capture frame has its end_draw. With 30 capture calls the shared
    // part is indices 0 to 28, and the chrome runs from index 29.
    const auto chrome = normal.begin() + static_cast<std::ptrdiff_t>(capture.size()) - 1;
    EXPECT_TRUE(shows_status(chrome, normal.end()));
    EXPECT_FALSE(shows_status(capture.begin(), capture.end()));
    // Behind the dialog the pointer is the system's arrow: no crosshair (at width 4, two halo
    // lines and two lines) beside it.
    const auto at_pointer = std::count_if(chrome, normal.end(), [&](const DrawCall& c) {
        // A crosshair line is centred on the pointer, so its midpoint gives it away. The
        // unfinished line runs from (100, 450) to (300, 500); its midpoint is (200, 475), so it
        // would not be counted.
        return c.kind == CallKind::draw_line && c.stroke == Stroke::round &&
               near(Point{(c.start.x + c.end.x) / 2, (c.start.y + c.end.y) / 2}, state.mouse);
    });
    EXPECT_EQ(at_pointer, 0);
    // Every shape kind left its mark in the capture frame.
    for (CallKind k : {CallKind::draw_line, CallKind::draw_rectangle, CallKind::fill_rectangle,
                       CallKind::draw_ellipse, CallKind::fill_geometry, CallKind::fill_ellipse,
                       CallKind::draw_geometry, CallKind::draw_text}) {
        // Searches the capture frame rather than the normal one, so a toolbar or dialog call
        // cannot stand in for a shape that was not drawn.
        EXPECT_NE(std::find(capture_kinds.begin(), capture_kinds.end(), k), capture_kinds.end())
            << fake::call_name(k);
    }
}

TEST(Frame, UpdatesUndoAndRedoAvailability) {
    OverlayState state = busy_state();
    // busy_state fills only the shape history, so the redo list needs an entry of its own for
    // can_redo to become true.
    state.history.redo.push_back({RED, LineShape{4, 1, {0, 0}, {1, 1}}});
    render_frame(state);
    EXPECT_TRUE(state.ui.can_undo);
    EXPECT_TRUE(state.ui.can_redo);
    state.history.shapes.clear();
    state.history.redo.clear();
    // The second render must turn both flags off again, which shows that they are worked out anew
    // from the two lists and not merely switched on.
    render_frame(state);
    EXPECT_FALSE(state.ui.can_undo);
    EXPECT_FALSE(state.ui.can_redo);
}

TEST(Frame, AFailedEndLeavesTheNextFrameWhole) {
    OverlayState state = busy_state();
    fake::canvas().fail_end_draw = true;
    render_frame(state);
    // The failing frame still records its calls, so its count serves as the measure for the next
    // one. A begin_draw skipped because of the failure would change the count.
    const size_t first = fake::canvas().calls.size();
    fake::canvas().calls.clear();
    fake::canvas().fail_end_draw = false;
    render_frame(state);
    EXPECT_EQ(fake::canvas().calls.size(), first);
    EXPECT_EQ(fake::canvas().calls.front().kind, CallKind::begin_draw);
    // An ordinary failure is no lost device: nothing is made again.
    EXPECT_EQ(fake::canvas().recreations, 0);
}

TEST(Frame, ALostDeviceIsRebuiltAndTheNextFrameDrawsWhole) {
    OverlayState state = busy_state();
    render_frame(state);
    const size_t whole = fake::canvas().calls.size();
    // The old handles are kept so that the fake can be asked afterwards whether the bitmaps behind
    // them were released.
    BitmapHandle old_screen = state.render.screen_bitmap;
    BitmapHandle old_blurred = state.render.blurred_bitmap;
    const RenderContext before = state.render;

    // Only one frame loses the target. The rebuild is expected inside that same render_frame call,
    // as the count of recreations right after it shows.
    fake::canvas().lose_target_frames = 1;
    render_frame(state);
    EXPECT_EQ(fake::canvas().recreations, 1);
    EXPECT_TRUE(fake::fake_bitmap(old_screen).released);
    EXPECT_TRUE(fake::fake_bitmap(old_blurred).released);
    // New bitmaps on the new target, from the pixels the state kept.
    ASSERT_NE(state.render.screen_bitmap, nullptr);
    ASSERT_NE(state.render.blurred_bitmap, nullptr);
    EXPECT_NE(state.render.screen_bitmap, old_screen);
    // The fake numbers its devices, and the rebuilt target is on the second. A bitmap still marked
    // with device 1 would belong to the lost one.
    EXPECT_EQ(fake::fake_bitmap(state.render.screen_bitmap).device, 2);
    EXPECT_EQ(fake::fake_bitmap(state.render.blurred_bitmap).device, 2);
    // The state must keep its pixel buffers after the bitmaps are made, because a rebuild has no
    // other source for them.
    EXPECT_EQ(state.screen_pixels, pixels_of(800, 600, 0x40));
    EXPECT_EQ(fake::fake_bitmap(state.render.screen_bitmap).pixels, state.screen_pixels);
    EXPECT_EQ(fake::fake_bitmap(state.render.blurred_bitmap).pixels, state.blurred_pixels);
    EXPECT_NE(state.render.render_target, nullptr);
    EXPECT_NE(state.render.brush, nullptr);
    // What belongs to no device stays.
    EXPECT_EQ(state.render.d2d_factory, before.d2d_factory);
    EXPECT_EQ(state.render.dwrite_factory, before.dwrite_factory);
    EXPECT_EQ(state.render.round_stroke, before.round_stroke);

    fake::canvas().calls.clear();
    render_frame(state);
    const auto& calls = fake::canvas().calls;
    EXPECT_EQ(calls.size(), whole);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1].kind, CallKind::draw_bitmap);
    EXPECT_EQ(calls[1].bitmap, state.render.screen_bitmap);
    // Still 1: a frame on a healthy target must not rebuild it again.
    EXPECT_EQ(fake::canvas().recreations, 1);
    // These counters catch what the list of calls does not show: drawing with a bitmap of the lost
    // device, calls out of place and a bitmap released twice.
    EXPECT_EQ(fake::canvas().stale_bitmaps, 0);
    EXPECT_EQ(fake::canvas().misuses, 0);
    EXPECT_EQ(fake::canvas().double_releases, 0);
}

TEST(Frame, ATargetThatCannotBeMadeAgainIsTriedAtTheNextFrames) {
    OverlayState state = busy_state();
    fake::canvas().lose_target_frames = 1;
    // The fake counts failed attempts in recreations too, so the count rises by one with each of
    // the three renders below.
    fake::canvas().failing_recreations = 2;
    render_frame(state); // lost; the first attempt fails
    // After a failed rebuild the handles must be null, not left pointing at released objects,
    // because the next frame decides by them whether it can draw.
    EXPECT_EQ(state.render.render_target, nullptr);
    EXPECT_EQ(state.render.screen_bitmap, nullptr);
    EXPECT_EQ(state.render.blurred_bitmap, nullptr);

    fake::canvas().calls.clear();
    render_frame(state); // the second attempt fails: nothing is drawn
    EXPECT_TRUE(fake::canvas().calls.empty());
    EXPECT_EQ(fake::canvas().recreations, 2);

    // A show meanwhile brings a new capture and size; they wait for the new target.
    state.width = 640;
    state.height = 480;
    state.screen_pixels = pixels_of(640, 480, 0x11);
    state.blurred_pixels = pixels_of(640, 480, 0x22);
    // With no target no bitmap can be made, so this must leave the handle null and let the new
    // pixels wait in the state.
    refresh_capture_bitmaps(state);
    resize_render_target(state);
    EXPECT_EQ(state.render.screen_bitmap, nullptr);
    // The new size is recorded even though there is no target to resize. Otherwise a later target
    // could come up at the old 800 x 600.
    EXPECT_EQ(state.render.target_width, 640u);
    EXPECT_EQ(state.render.target_height, 480u);

    fake::canvas().calls.clear();
    render_frame(state); // the third attempt works and the frame is drawn
    EXPECT_EQ(fake::canvas().recreations, 3);
    ASSERT_NE(state.render.screen_bitmap, nullptr);
    // The bitmap has the size and pixels of the capture that arrived in between, not those from
    // before the loss.
    EXPECT_EQ(fake::fake_bitmap(state.render.screen_bitmap).width, 640u);
    EXPECT_EQ(fake::fake_bitmap(state.render.screen_bitmap).pixels, state.screen_pixels);
    const auto& calls = fake::canvas().calls;
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().kind, CallKind::begin_draw);
    EXPECT_EQ(calls[1].bitmap, state.render.screen_bitmap);
    EXPECT_EQ(calls.back().kind, CallKind::end_draw);
    EXPECT_EQ(fake::canvas().misuses, 0);
    EXPECT_EQ(fake::canvas().stale_bitmaps, 0);
}

// Brush cursor placement

struct CursorPlace {
    const char* name;
    ToolKind tool;
    Point mouse;
    // Puts a finished selection on the canvas, so that its action bar becomes a second area where
    // the brush cursor is hidden.
    bool snip_selection;
    bool cursor;
};

class CursorPlacement : public ::testing::TestWithParam<CursorPlace> {};

TEST_P(CursorPlacement, DrawnOnlyOnTheCanvasForDrawingTools) {
    const CursorPlace& c = GetParam();
    OverlayState state = busy_state();
    // Without shapes no badge or other filled ellipse from the history can be mistaken for the
    // cursor's centre dot.
    state.history.shapes.clear();
    state.drawing = false;
    state.ui.tool = c.tool;
    state.mouse = c.mouse;
    state.ui.stroke_width = 20.0f; // the ring cursor: its white centre dot marks it
    if (c.snip_selection) {
        state.snip_rect_valid = true;
        state.snip_rect = Rect{100, 200, 500, 400}; // bar at (100, 408)-(556, 448)
    }
    render_frame(state);
    bool drawn = false;
    // The dot is recognised by its exact centre at the mouse and its radius of 1.5. Other filled
    // ellipses in the frame are ignored.
    for (const DrawCall& call : fake::calls_of(CallKind::fill_ellipse)) {
        drawn = drawn || (call.centre == c.mouse && near(call.radius_x, 1.5f));
    }
    EXPECT_EQ(drawn, c.cursor);
}

// Edges count as inside for both bars: (520, 78) lies on the toolbar's corner and hides the
// cursor, while half a pixel lower it is drawn. In the same way (556, 448) is still on the snip
// bar, and x = 558 is past its right edge.
INSTANTIATE_TEST_SUITE_P(
    Places, CursorPlacement,
    ::testing::Values(
        CursorPlace{"pen_on_canvas", ToolKind::freehand, {300, 300}, false, true},
        CursorPlace{"mask_on_canvas", ToolKind::filled_rectangle, {300, 300}, false, true},
        CursorPlace{"blur_on_canvas", ToolKind::blur, {300, 300}, false, true},
        CursorPlace{"badge_on_canvas", ToolKind::badge, {300, 300}, false, true},
        CursorPlace{"curve_on_canvas", ToolKind::curve, {300, 300}, false, true},
        CursorPlace{"text_tool", ToolKind::text, {300, 300}, false, false},
        CursorPlace{"snip_tool", ToolKind::snip, {300, 300}, false, false},
        CursorPlace{"pipette_tool", ToolKind::pipette, {300, 300}, false, false},
        CursorPlace{"inside_toolbar", ToolKind::freehand, {200, 50}, false, false},
        CursorPlace{"toolbar_top_left_edge", ToolKind::freehand, {20, 30}, false, false},
        CursorPlace{"toolbar_bottom_right_edge", ToolKind::freehand, {520, 78}, false, false},
        CursorPlace{"just_below_toolbar", ToolKind::freehand, {520, 78.5f}, false, true},
        // Another tool may be current while a finished snip selection still shows its bar.
        CursorPlace{"on_snip_bar", ToolKind::freehand, {110, 420}, true, false},
        CursorPlace{"snip_bar_edge", ToolKind::freehand, {556, 448}, true, false},
        CursorPlace{"beside_snip_bar", ToolKind::freehand, {558, 420}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Brush rule: every coloured call carries a colour the drawing names for it.

TEST(Frame, EveryCallCarriesItsNamedColour) {
    OverlayState state = busy_state();
    state.ui.canvas_mode = CanvasMode::whiteboard;
    state.ui.tool = ToolKind::filled_rectangle;
    // The drag is moved so that it previews a mask with its outline. The pointer stays off the
    // toolbar, so the cursor colours appear in the frame as well.
    state.drag_start = {600, 450};
    state.mouse = {700, 550};
    render_frame(state);
    const std::vector<ColourF> named{
        {1, 1, 1, 1},            // board, badge number
        to_colour_f(RED, 0.6f),  // shapes and previews at the set opacity
        to_colour_f(RED, 1.0f),  // badge disc, text
        to_colour_f(RED, 0.8f),  // mask preview outline
        to_colour_f(RED, 0.95f), // cursor
        {0, 0, 0, 0.25f},        // badge shadow
        {1, 1, 1, 0.95f},        // badge ring, cursor dot
        {0, 0, 0, 0.5f},         // cursor halo
    };
    int coloured = 0;
    for (const DrawCall& c : without_toolbar(fake::canvas().calls, state)) {
        // Only the frame brackets and bitmaps may come without a colour. The whiteboard is a clear
        // and therefore does carry one.
        if (!c.has_colour) {
            EXPECT_TRUE(c.kind == CallKind::begin_draw || c.kind == CallKind::end_draw ||
                        c.kind == CallKind::draw_bitmap)
                << fake::call_name(c.kind);
            continue;
        }
        ++coloured;
        const bool known =
            std::any_of(named.begin(), named.end(), [&](ColourF n) { return near(c.colour, n); });
        EXPECT_TRUE(known) << fake::call_name(c.kind) << " (" << c.colour.r << ", " << c.colour.g
                           << ", " << c.colour.b << ", " << c.colour.a << ")";
    }
    // Keeps the loop from passing on a nearly empty frame, where there would be few colours to
    // check.
    EXPECT_GT(coloured, 15);
}

// Backgrounds

struct BackgroundCase {
    const char* name;
    CanvasMode mode;
    // When false, the pixel buffers and both bitmap handles stay unset, which is how the fallback
    // cases are reached.
    bool with_bitmaps;
    bool bitmap;          // draws a bitmap rather than clearing
    bool blurred;         // which bitmap
    ColourF clear_colour; // when clearing
};

class Background : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(Background, DrawsTheModeOrItsFallback) {
    const BackgroundCase& c = GetParam();
    OverlayState state = fake::drawing_state(640, 480);
    if (c.with_bitmaps) {
        state.screen_pixels = pixels_of(640, 480, 1);
        state.blurred_pixels = pixels_of(640, 480, 2);
        refresh_capture_bitmaps(state);
    }
    state.ui.canvas_mode = c.mode;
    // Called directly, outside a frame, so no brackets are recorded and the background must be
    // exactly one call.
    draw_background(state.render, state);
    const auto& calls = fake::canvas().calls;
    ASSERT_EQ(calls.size(), 1u);
    if (c.bitmap) {
        ASSERT_EQ(calls[0].kind, CallKind::draw_bitmap);
        EXPECT_EQ(calls[0].bitmap, c.blurred ? state.render.blurred_bitmap : state.render.screen_bitmap);
        // Target and source are the same full rectangle, so the capture is drawn one to one
        // without scaling or cropping.
        EXPECT_EQ(calls[0].rect, (Rect{0, 0, 640, 480}));
        EXPECT_EQ(calls[0].source, (Rect{0, 0, 640, 480}));
        EXPECT_FLOAT_EQ(calls[0].opacity, 1.0f);
    } else {
        ASSERT_EQ(calls[0].kind, CallKind::clear);
        EXPECT_TRUE(near(calls[0].colour, c.clear_colour));
    }
}

// A missing screen capture falls back to black and a missing blurred one to a dark blue-grey. The
// boards clear to their colour even though bitmaps are present.
INSTANTIATE_TEST_SUITE_P(
    Modes, Background,
    ::testing::Values(
        BackgroundCase{"screen", CanvasMode::screen, true, true, false, {}},
        BackgroundCase{"screen_missing", CanvasMode::screen, false, false, false, {0, 0, 0, 1}},
        BackgroundCase{"blurred", CanvasMode::blurred_screen, true, true, true, {}},
        BackgroundCase{"blurred_missing",
                       CanvasMode::blurred_screen,
                       false,
                       false,
                       false,
                       {0.10f, 0.12f, 0.15f, 1}},
        BackgroundCase{"whiteboard", CanvasMode::whiteboard, true, false, false, {1, 1, 1, 1}},
        BackgroundCase{
            "blackboard", CanvasMode::blackboard, true, false, false, {0.08f, 0.09f, 0.11f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

class BoardBlur : public ::testing::TestWithParam<CanvasMode> {};

TEST_P(BoardBlur, BlurRegionStillShowsTheBlurredScreen) {
    OverlayState state = fake::drawing_state(640, 480);
    state.screen_pixels = pixels_of(640, 480, 1);
    state.blurred_pixels = pixels_of(640, 480, 2);
    refresh_capture_bitmaps(state);
    state.ui.canvas_mode = GetParam();
    // The text tool brings no brush cursor, and the board clears instead of drawing a bitmap, so
    // the one bitmap call left must be the blur region.
    state.ui.tool = ToolKind::text;
    state.history.shapes.push_back({Rgb{}, BlurShape{{10, 20}, {110, 70}}});
    render_frame(state);
    const auto bitmaps = fake::calls_of(CallKind::draw_bitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].bitmap, state.render.blurred_bitmap);
    // The region takes the two corners of the shape as they are, and only that part of the blurred
    // screen is drawn over the board.
    EXPECT_EQ(bitmaps[0].rect, (Rect{10, 20, 110, 70}));
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardBlur,
                         ::testing::Values(CanvasMode::whiteboard, CanvasMode::blackboard));

// Capture bitmaps

TEST(CaptureBitmaps, AreMadeFromTheCaptureAndReplaceTheOldOnes) {
    OverlayState state = fake::drawing_state(4, 2);
    state.screen_pixels = pixels_of(4, 2, 7);
    state.blurred_pixels = pixels_of(4, 2, 9);
    refresh_capture_bitmaps(state);
    BitmapHandle first_screen = state.render.screen_bitmap;
    BitmapHandle first_blurred = state.render.blurred_bitmap;
    ASSERT_NE(first_screen, nullptr);
    ASSERT_NE(first_blurred, nullptr);
    EXPECT_EQ(fake::fake_bitmap(first_screen).pixels, state.screen_pixels);
    EXPECT_EQ(fake::fake_bitmap(first_blurred).pixels, state.blurred_pixels);
    EXPECT_EQ(fake::fake_bitmap(first_screen).width, 4u);
    EXPECT_EQ(fake::fake_bitmap(first_screen).height, 2u);

    // Only the screen pixels change, yet both old bitmaps must be released: a refresh replaces the
    // pair together.
    state.screen_pixels = pixels_of(4, 2, 1);
    refresh_capture_bitmaps(state);
    EXPECT_TRUE(fake::fake_bitmap(first_screen).released);
    EXPECT_TRUE(fake::fake_bitmap(first_blurred).released);
    EXPECT_FALSE(fake::fake_bitmap(state.render.screen_bitmap).released);
    EXPECT_EQ(fake::fake_bitmap(state.render.screen_bitmap).pixels, state.screen_pixels);
    EXPECT_EQ(fake::canvas().double_releases, 0);
}

TEST(CaptureBitmaps, ABufferOfTheWrongSizeGetsNoBitmap) {
    OverlayState state = fake::drawing_state(4, 2);
    // A 4 x 2 bitmap needs 32 bytes and this buffer has 16. Reading it at full height would run
    // past its end, so no bitmap may be made from it.
    state.screen_pixels = pixels_of(4, 1, 7); // half the rows
    state.blurred_pixels = pixels_of(4, 2, 9);
    refresh_capture_bitmaps(state);
    EXPECT_EQ(state.render.screen_bitmap, nullptr);
    // Each buffer is judged on its own, so a bad screen capture does not cost the blurred one.
    EXPECT_NE(state.render.blurred_bitmap, nullptr);
    // The screen canvas then falls back to black.
    fake::canvas().calls.clear();
    draw_background(state.render, state);
    ASSERT_EQ(fake::canvas().calls.size(), 1u);
    EXPECT_EQ(fake::canvas().calls[0].kind, CallKind::clear);
}

TEST(CaptureBitmaps, AFailedCreationLeavesTheBitmapEmpty) {
    OverlayState state = fake::drawing_state(4, 2);
    state.screen_pixels = pixels_of(4, 2, 7);
    state.blurred_pixels = pixels_of(4, 2, 9);
    refresh_capture_bitmaps(state);
    BitmapHandle old = state.render.screen_bitmap;
    // The old bitmaps are released even though no new ones can be made. The handles must therefore
    // become null, or the next frame would draw with released bitmaps.
    fake::canvas().fail_bitmaps = true;
    refresh_capture_bitmaps(state);
    EXPECT_EQ(state.render.screen_bitmap, nullptr);
    EXPECT_EQ(state.render.blurred_bitmap, nullptr);
    EXPECT_TRUE(fake::fake_bitmap(old).released);
}

TEST(CaptureBitmaps, NothingHappensWithoutRenderObjects) {
    OverlayState state = fake::drawing_state(4, 2);
    state.render = RenderContext{};
    state.screen_pixels = pixels_of(4, 2, 7);
    refresh_capture_bitmaps(state);
    // Without render objects the resize must not reach the target either; resize_count stays at 0.
    resize_render_target(state);
    EXPECT_EQ(state.render.screen_bitmap, nullptr);
    EXPECT_TRUE(fake::canvas().bitmaps.empty());
    EXPECT_EQ(fake::canvas().resize_count, 0);
}

TEST(RenderTarget, FollowsTheOverlaySize) {
    OverlayState state = fake::drawing_state(4, 2);
    state.width = 1920;
    state.height = 1080;
    resize_render_target(state);
    // The size has to arrive in two places: in the render context, checked here, and at the target
    // itself, checked through the fake below.
    EXPECT_EQ(state.render.target_width, 1920u);
    EXPECT_EQ(state.render.target_height, 1080u);
    EXPECT_EQ(fake::canvas().resize_count, 1);
    EXPECT_EQ(fake::canvas().resized_width, 1920u);
    EXPECT_EQ(fake::canvas().resized_height, 1080u);
}

// Snip action bar

struct BarCase {
    const char* name;
    Rect selection;
    bool dragging;
    bool bar;
    // Read only when a bar is expected; the cases without one leave it at its default.
    Point top_left;
};

class SnipBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(SnipBar, SitsUnderTheSelectionInsideTheOverlay) {
    const BarCase& c = GetParam();
    OverlayState state = fake::drawing_state(1000, 700);
    state.snip_rect_valid = true;
    state.snip_rect = c.selection;
    state.snip_dragging = c.dragging;
    const auto layout = snip_bar_layout(state);
    ASSERT_EQ(layout.has_value(), c.bar);
    if (!c.bar) {
        return;
    }
    EXPECT_EQ(layout->bar,
              (Rect{c.top_left.x, c.top_left.y, c.top_left.x + 456, c.top_left.y + 40}));
    ASSERT_EQ(layout->buttons.size(), 5u);
    // Offsets from the bar's left edge. The margins are 6 and the gaps 4; the two outer buttons
    // are 88 wide and the three inner ones 84, which adds up to 12 + 16 + 176 + 252 = 456.
    const float lefts[5] = {6, 98, 186, 274, 362};
    const float rights[5] = {94, 182, 270, 358, 450};
    for (int i = 0; i < 5; ++i) {
        // Buttons come in the order of the enum values, 0 to 4, so an index into the layout can
        // stand for the button's id.
        EXPECT_EQ(layout->buttons[i].id, static_cast<SnipBarButton>(i));
        EXPECT_EQ(layout->buttons[i].rect, (Rect{c.top_left.x + lefts[i], c.top_left.y + 4,
                                                 c.top_left.x + rights[i], c.top_left.y + 36}));
    }
}

// The bar sits 8 below the selection and keeps 10 from the overlay's edges: 300 + 8 = 308, on the
// right 1000 - 456 - 10 = 534, and at the bottom 708 is pulled up to 700 - 40 - 10 = 650. A width
// of 15.4 rounds to 15 and gets no bar; 15.5 rounds to 16 and does.
INSTANTIATE_TEST_SUITE_P(
    Selections, SnipBar,
    ::testing::Values(
        BarCase{"below", {100, 100, 400, 300}, false, true, {100, 308}},
        BarCase{"while_dragging", {100, 100, 400, 300}, true, false, {}},
        BarCase{"left_margin", {2, 100, 400, 300}, false, true, {10, 308}},
        BarCase{"right_edge", {900, 100, 990, 300}, false, true, {534, 308}},
        // Reaching the bottom pushes the bar up over the selection.
        BarCase{"bottom_edge", {100, 400, 400, 700}, false, true, {100, 650}},
        BarCase{"width_15_after_rounding", {100, 100, 115.4f, 300}, false, false, {}},
        BarCase{"width_16_after_rounding", {100, 100, 115.5f, 300}, false, true, {100, 308}},
        BarCase{"height_15", {100, 300, 400, 285}, false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SnipBarNarrow, KeepsItsLeftMarginOnAnOverlayTooNarrowForIt) {
    // The rightmost allowed position would be 300 - 456 - 10 = -166, which is left of the left
    // margin. The two limits contradict each other and the left one must win, so that the first
    // buttons stay visible.
    OverlayState state = fake::drawing_state(300, 700);
    state.snip_rect_valid = true;
    state.snip_rect = Rect{50, 100, 250, 300};
    const auto layout = snip_bar_layout(state);
    ASSERT_TRUE(layout.has_value());
    EXPECT_FLOAT_EQ(layout->bar.left, 10.0f);
}

} // namespace
} // namespace zeplar
