/*
 * Checks the message pill and the pipette loupe through the drawing calls that a fake canvas
 * records. Tables cover the pure calculations, toast_width() and loupe_centre(), while the drawing
 * tests look up calls by index, so the order of drawing is part of what they fix. A fake clock and
 * a fake cursor make expiry and display choice exact. Recorded calls add up across drawings, so a
 * test that draws twice clears them in between.
 */
#include "fakes/canvas_recorder.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "overlay/history.h"
#include "overlay/status_message.h"
#include "render/frame.h"
#include "render/loupe.h"
#include "render/toasts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeplar {
namespace {

using namespace std::chrono_literals;
using fake::CallKind;
using fake::DrawCall;
using fake::near;

const TimePoint T0 = TimePoint{} + 100s;

// Sets just the geometry; the other fields of MonitorInfo keep their defaults.
MonitorInfo monitor(int32_t left, int32_t top, int32_t width, int32_t height) {
    MonitorInfo m;
    m.left = left;
    m.top = top;
    m.width = width;
    m.height = height;
    return m;
}

// Adds a Rect overload beside the imported fake::near, which does the comparison of the single
// edges with its own tolerance.
bool near(const Rect& a, const Rect& b) {
    return near(a.left, b.left) && near(a.top, b.top) && near(a.right, b.right) &&
           near(a.bottom, b.bottom);
}

class ToastPill : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset_window();
        // The clock stands still unless a test advances it, which lets the expiry be checked to
        // the millisecond.
        fake::set_now(T0);
        s = fake::drawing_state(1920, 1080);
        s.monitors = {monitor(0, 0, 1920, 1080)};
        fake::window_log().cursor = {500, 500};
    }
    // Sets the text directly instead of going through show_toast(), so no expiry time is involved.
    // The calls are returned as a copy, which a later drawing can't change.
    std::vector<DrawCall> draw(const std::string& text) {
        s.toast_text = text;
        fake::canvas().calls.clear();
        draw_toast(s.render, s);
        return fake::canvas().calls;
    }
    OverlayState s;
};

struct WidthCase {
    const char* name;
    std::string text;
    float width;
};

class ToastWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ToastWidth, CountsCharactersNotBytesBetween180And580) {
    EXPECT_FLOAT_EQ(toast_width(GetParam().text), GetParam().width);
}

// The rows follow 44 + 9.5 per character, held between 180 and 580. Twenty characters give 234 and
// fifty-six give 576, while fourteen give 177 and are raised to 180, and sixty give 614 and are
// cut to 580. The thirty accented letters take 60 bytes, so counting bytes would give 580 instead
// of 329.
INSTANTIATE_TEST_SUITE_P(
    Toast, ToastWidth,
    ::testing::Values(WidthCase{"one_character", "A", 180}, WidthCase{"empty", "", 180},
                      WidthCase{"just_under_the_floor", std::string(14, 'x'), 180},
                      WidthCase{"twenty", std::string(20, 'x'), 234},
                      WidthCase{"thirty_accented",
                                [] {
                                    std::string t;
                                    for (int i = 0; i < 30; ++i) {
                                        t += "ő"; // two bytes each
                                    }
                                    return t;
                                }(),
                                329},
                      WidthCase{"fifty_six", std::string(56, 'x'), 576},
                      WidthCase{"sixty", std::string(60, 'x'), 580},
                      WidthCase{"two_hundred", std::string(200, 'x'), 580}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToastPill, PillSitsNinetyPixelsAboveTheDisplayBottomWithShadowBodyBorderAndText) {
    const auto calls = draw("Undo");
    ASSERT_EQ(calls.size(), 4u);
    // "Undo" gets the smallest width of 180, centred on 960, so it runs from 870 to 1050. The
    // middle of the pill is 90 above the display bottom, at 990, and its height of 38 puts the
    // edges at 971 and 1009.
    const Rect pill{870, 971, 1050, 1009};
    EXPECT_EQ(calls[0].kind, CallKind::fill_rounded_rectangle);
    // The shadow is drawn first so that the body covers most of it. It reaches 2 pixels past the
    // pill on the left and right and 4 below, and starts 2 lower at the top.
    EXPECT_TRUE(near(calls[0].rect, Rect{868, 973, 1052, 1013}));
    EXPECT_TRUE(near(calls[0].colour, ColourF{0, 0, 0, 0.35f}));
    // Half of the 38 pixel height, which makes the ends of the pill full half circles.
    EXPECT_FLOAT_EQ(calls[0].radius_x, 19);
    EXPECT_EQ(calls[1].kind, CallKind::fill_rounded_rectangle);
    EXPECT_TRUE(near(calls[1].rect, pill));
    EXPECT_TRUE(near(calls[1].colour, ColourF{0.07f, 0.09f, 0.14f, 0.94f}));
    EXPECT_EQ(calls[2].kind, CallKind::draw_rounded_rectangle);
    EXPECT_TRUE(near(calls[2].rect, pill));
    EXPECT_FLOAT_EQ(calls[2].width, 1.2f);
    EXPECT_FLOAT_EQ(calls[2].radius_y, 19);
    EXPECT_TRUE(near(calls[2].colour, ColourF{0.22f, 0.74f, 0.97f, 0.7f}));
    EXPECT_EQ(calls[3].kind, CallKind::draw_text);
    EXPECT_EQ(calls[3].text, "Undo");
    // The text area is the pill less 12 pixels on the left and right and 2 at the top and bottom.
    EXPECT_TRUE(near(calls[3].rect, Rect{882, 973, 1038, 1007}));
    EXPECT_FLOAT_EQ(calls[3].size, 13.5f);
    EXPECT_TRUE(calls[3].bold);
    EXPECT_TRUE(calls[3].centred);
    EXPECT_TRUE(near(calls[3].colour, ColourF{1, 1, 1, 0.98f}));
}

TEST_F(ToastPill, ALongMessageGetsThe580PillAndWrapsInsideIt) {
    const std::string text =
        "Pipetta: Kattints a képernyőre a szín mintavételezéséhez! (Esc: mégse)";
    const auto calls = draw(text);
    ASSERT_EQ(calls.size(), 4u);
    // At the full width of 580 the pill reaches 290 to either side of 960. Its height stays 38
    // however long the message is.
    EXPECT_TRUE(near(calls[1].rect, Rect{670, 971, 1250, 1009}));
    // The whole text goes to one centred, wrapping layout 556 wide.
    EXPECT_EQ(calls[3].text, text);
    EXPECT_FLOAT_EQ(calls[3].rect.right - calls[3].rect.left, 556);
    EXPECT_FLOAT_EQ(calls[3].rect.bottom - calls[3].rect.top, 34);
}

struct DisplayCase {
    const char* name;
    std::vector<MonitorInfo> monitors;
    int32_t origin_x;
    int32_t origin_y;
    ScreenPoint cursor;
    Point centre_bottom; // pill centre x and the display bottom in overlay pixels
};

class ToastDisplay : public ToastPill, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(ToastDisplay, IsCentredOnTheDisplayUnderThePointer) {
    s.monitors = GetParam().monitors;
    s.origin_x = GetParam().origin_x;
    s.origin_y = GetParam().origin_y;
    fake::window_log().cursor = GetParam().cursor;
    const auto calls = draw("Redo");
    ASSERT_EQ(calls.size(), 4u);
    const Rect& pill = calls[1].rect;
    EXPECT_FLOAT_EQ((pill.left + pill.right) / 2, GetParam().centre_bottom.x);
    // The middle lies 90 above the display bottom and the pill ends 19 lower. For a bottom of 1024
    // that is 953.
    EXPECT_FLOAT_EQ(pill.bottom, GetParam().centre_bottom.y - 90 + 19);
}

// Displays and pointer are in desktop coordinates, the expected point in overlay pixels. For the
// display left of the primary the middle is -1280 + 640 = -640, and less the origin of -1280 that
// is 640; its bottom is 56 + 1024 = 1080. The pointer at {1919, 1079} is on the last pixel of the
// first display, so it must not count as the second.
INSTANTIATE_TEST_SUITE_P(
    Toast, ToastDisplay,
    ::testing::Values(DisplayCase{"secondary_right",
                                  {monitor(0, 0, 1920, 1080), monitor(1920, 0, 1280, 1024)},
                                  0,
                                  0,
                                  {2000, 500},
                                  {2560, 1024}},
                      DisplayCase{"primary_of_two",
                                  {monitor(0, 0, 1920, 1080), monitor(1920, 0, 1280, 1024)},
                                  0,
                                  0,
                                  {1919, 1079},
                                  {960, 1080}},
                      DisplayCase{"secondary_left_of_primary",
                                  {monitor(0, 0, 1920, 1080), monitor(-1280, 56, 1280, 1024)},
                                  -1280,
                                  0,
                                  {-1, 60},
                                  {640, 1080}},
                      DisplayCase{"pointer_off_every_display_takes_the_first",
                                  {monitor(0, 0, 1920, 1080), monitor(1920, 0, 1280, 1024)},
                                  0,
                                  0,
                                  {5000, 5000},
                                  {960, 1080}},
                      DisplayCase{"no_displays_uses_the_overlay", {}, 0, 0, {0, 0}, {960, 1080}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToastPill, AFrameShowsThePillUntilTheMessageExpires) {
    show_toast(s, "Curve placed");
    // Counts only texts with this exact message, because a frame may draw other text as well.
    const auto pills = [] {
        int n = 0;
        for (const DrawCall& c : fake::calls_of(CallKind::draw_text)) {
            n += c.text == "Curve placed" ? 1 : 0;
        }
        return n;
    };
    fake::canvas().calls.clear();
    fake::advance(2199ms);
    render_frame(s);
    EXPECT_EQ(pills(), 1);
    fake::canvas().calls.clear();
    // This reaches 2200 ms after show_toast(). The message must be gone at that very instant, so
    // the expiry time itself no longer counts as showing.
    fake::advance(1ms);
    render_frame(s);
    EXPECT_EQ(pills(), 0);
}

// ---- the pipette loupe --------------------------------------------------------------------

struct LoupeCase {
    const char* name;
    Point pointer;
    Point centre;
};

class LoupePlace : public ::testing::TestWithParam<LoupeCase> {};

TEST_P(LoupePlace, SitsUpRightFlippingAtTheRightAndTopEdges) {
    EXPECT_TRUE(near(loupe_centre(GetParam().pointer, 800, 600), GetParam().centre));
}

// The centre is normally 79 right of the pointer and 46 above it. Past x = 735 it flips to 75
// left: 656 + 79 = 735 still fits, while 656.5 goes to 581.5. Above y = 44 it flips to 54 below:
// 90 - 46 = 44 stays, while 89.5 goes to 143.5. At the bottom edge 599 - 46 = 553 is pulled up to
// 529.
INSTANTIATE_TEST_SUITE_P(
    Toast, LoupePlace,
    ::testing::Values(LoupeCase{"middle", {400, 300}, {479, 254}},
                      LoupeCase{"right_edge", {799, 300}, {724, 254}},
                      LoupeCase{"just_fits_right", {656, 300}, {735, 254}},
                      LoupeCase{"just_too_far_right", {656.5f, 300}, {581.5f, 254}},
                      LoupeCase{"top_edge", {400, 0}, {479, 54}},
                      LoupeCase{"just_below_the_top_band", {400, 90}, {479, 44}},
                      LoupeCase{"just_inside_the_top_band", {400, 89.5f}, {479, 143.5f}},
                      LoupeCase{"bottom_edge", {400, 599}, {479, 529}},
                      LoupeCase{"top_right_corner", {800, 0}, {725, 54}}),
    [](const auto& info) { return std::string(info.param.name); });

class Loupe : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset_window();
        s = fake::drawing_state(800, 600);
        s.ui.tool = ToolKind::pipette;
        // Four bytes per pixel for the 800 by 600 screen, one flat grey that the fallback test
        // expects back as #101010.
        s.screen_pixels = PixelBuffer(800 * 600 * 4, 0x10);
    }
    OverlayState s;
};

TEST_F(Loupe, ShowsThePictureColourUnderThePointerAsHexAndDecimal) {
    // The picture is filled with a different grey than the screen, so reading the wrong buffer or
    // a neighbouring pixel gives a visibly wrong colour.
    s.pipette_pixels = PixelBuffer(800 * 600 * 4, 0x20);
    // Rows are stored one after another, 800 pixels each with four bytes per pixel, so this is the
    // pixel at x = 401, y = 300.
    uint8_t* p = &(*s.pipette_pixels)[(300 * 800 + 401) * 4];
    p[0] = 0x00;                // blue
    p[1] = 0x80;                // green
    p[2] = 0xFF;                // red
    s.mouse = {400.5f, 300.2f}; // rounds to (401, 300)
    draw_pipette_loupe(s.render, s);
    const auto& calls = fake::canvas().calls;
    // The checks below go by index: crosshair at 0 to 3, centre dot at 4, the large colour disc at
    // 9, the label box at 12 and its two lines at 14 and 15. A call added or moved in
    // draw_pipette_loupe() shifts them.
    ASSERT_EQ(calls.size(), 16u);
    // crosshair: dark lines first, then white ones over them
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].kind, CallKind::draw_line);
        EXPECT_EQ(calls[i].stroke, Stroke::round);
        EXPECT_FLOAT_EQ(calls[i].width, i < 2 ? 2.5f : 1.2f);
    }
    // The crosshair reaches 10 pixels to either side of the unrounded pointer. Rounding serves
    // only to find the pixel to sample.
    EXPECT_TRUE(near(calls[0].start, Point{390.5f, 300.2f}));
    EXPECT_TRUE(near(calls[0].end, Point{410.5f, 300.2f}));
    EXPECT_TRUE(near(calls[3].start, Point{400.5f, 290.2f}));
    const ColourF sampled{1.0f, 0x80 / 255.0f, 0.0f, 1.0f};
    EXPECT_TRUE(near(calls[4].colour, sampled)); // the centre dot
    EXPECT_FLOAT_EQ(calls[4].radius_x, 2);
    // The usual offset from the pointer: 400.5 + 79 and 300.2 - 46.
    const Point c{479.5f, 254.2f};
    EXPECT_TRUE(near(calls[6].centre, Point{c.x, c.y + 2}));
    EXPECT_FLOAT_EQ(calls[6].radius_x, 26);
    EXPECT_EQ(calls[9].kind, CallKind::fill_ellipse);
    EXPECT_TRUE(near(calls[9].centre, c));
    EXPECT_FLOAT_EQ(calls[9].radius_x, 20.5f);
    EXPECT_TRUE(near(calls[9].colour, sampled));
    EXPECT_TRUE(near(calls[12].rect, Rect{c.x - 55, c.y + 28, c.x + 55, c.y + 60}));
    EXPECT_EQ(calls[14].kind, CallKind::draw_text);
    // The text names red first although the bytes are stored blue first, so swapped channels would
    // read #0080FF here.
    EXPECT_EQ(calls[14].text, "#FF8000");
    EXPECT_TRUE(calls[14].bold);
    EXPECT_FLOAT_EQ(calls[14].size, 11.5f);
    // The two lines share the label box without overlapping: the hex text ends 45 below the
    // centre, just where the decimal one starts.
    EXPECT_TRUE(near(calls[14].rect, Rect{c.x - 55, c.y + 30, c.x + 55, c.y + 45}));
    EXPECT_EQ(calls[15].text, "RGB(255, 128, 0)");
    EXPECT_FALSE(calls[15].bold);
    EXPECT_FLOAT_EQ(calls[15].size, 9.5f);
    EXPECT_TRUE(near(calls[15].rect, Rect{c.x - 55, c.y + 45, c.x + 55, c.y + 59}));
}

TEST_F(Loupe, FallsBackToTheScreenThenToWhite) {
    s.mouse = {10, 10};
    draw_pipette_loupe(s.render, s);
    // No pipette picture is set in this test, so the screen bytes of 0x10 are used, which is 16 in
    // the decimal line.
    EXPECT_EQ(fake::calls_of(CallKind::draw_text).at(0).text, "#101010");
    EXPECT_EQ(fake::calls_of(CallKind::draw_text).at(1).text, "RGB(16, 16, 16)");
    fake::canvas().calls.clear();
    // With the screen pixels gone too, nothing is left to sample. The loupe must then show white
    // rather than index into an empty buffer.
    s.screen_pixels.clear();
    draw_pipette_loupe(s.render, s);
    EXPECT_EQ(fake::calls_of(CallKind::draw_text).at(0).text, "#FFFFFF");
}

} // namespace
} // namespace zeplar
