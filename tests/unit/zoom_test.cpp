// Zooming the frozen screen: the view maps the screen to the desktop and back, follows the
// pointer, keeps still while something is being made, and everything drawn or exported is in
// desktop coordinates.
#include "case_name.h"
#include "fakes/canvas_recorder.h"
#include "fakes/fake_autostart.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_export.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/show_hide.h"
#include "input/snip_save.h"
#include "input/zoom.h"
#include "overlay/history.h"
#include "overlay/pointer.h"
#include "overlay/selection.h"
#include "overlay/view.h"
#include "render/frame.h"
#include "render/snip_chrome.h"
#include "render/toasts.h"
#include "settings/settings.h"
#include "shown_overlay_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zeplar {
namespace {

using namespace std::chrono_literals;

// Two displays: the first at the overlay's corner, the second beside it and lower.
const Rect FIRST{0, 0, 1000, 600};
const Rect SECOND{1000, 100, 1800, 700};

ViewZoom view_at(const Rect& display, uint8_t factor_index, Point pointer) {
    ViewZoom view;
    step_zoom(view, display, pointer, factor_index);
    return view;
}

// ---- the mapping --------------------------------------------------------------------------

struct MappingCase {
    const char* name;
    Rect display;
    uint8_t factor_index;
    Point pointer; // where the view was last followed
    Point screen;  // a screen point looked at
    Point desktop; // the desktop point shown there
    Point origin;  // the view's origin for that pointer
};

class Mapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(Mapping, ScreenAndDesktopPointsGoBothWays) {
    const MappingCase& c = GetParam();
    const ViewZoom view = view_at(c.display, c.factor_index, c.pointer);
    EXPECT_TRUE(fake::near(view.origin, c.origin)) << view.origin.x << "," << view.origin.y;
    const Point desktop = screen_to_desktop(view, c.screen);
    EXPECT_TRUE(fake::near(desktop, c.desktop)) << desktop.x << "," << desktop.y;
    const Point back = desktop_to_screen(view, c.desktop);
    EXPECT_TRUE(fake::near(back, c.screen)) << back.x << "," << back.y;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Mapping,
    ::testing::Values(
        // At 1x nothing moves.
        MappingCase{"one_keeps_every_point", FIRST, 0, {300, 200}, {123, 456}, {123, 456}, {0, 0}},
        // 2x, pointer in the middle of the first display: the desktop point under it is its own.
        MappingCase{"two_pointer_point_is_its_own",
                    FIRST,
                    3,
                    {500, 300},
                    {500, 300},
                    {500, 300},
                    {250, 150}},
        MappingCase{"two_display_corner_is_the_origin",
                    FIRST,
                    3,
                    {500, 300},
                    {0, 0},
                    {250, 150},
                    {250, 150}},
        // 4x at the left and top edges: the view starts at the display's corner.
        MappingCase{"four_at_top_left_edge", FIRST, 5, {0, 0}, {40, 80}, {10, 20}, {0, 0}},
        // 4x at the right and bottom edges: the view ends at the display's far corner.
        MappingCase{"four_at_bottom_right_edge",
                    FIRST,
                    5,
                    {1000, 600},
                    {1000, 600},
                    {1000, 600},
                    {750, 450}},
        // 8x: one screen pixel is an eighth of a desktop pixel.
        MappingCase{"eight_fractions", FIRST, 7, {400, 200}, {404, 216}, {400.5f, 202}, {350, 175}},
        // 1.25x and 1.5x: whole-pixel origins, the pointer's pixel still shows its own pixel.
        MappingCase{"one_and_a_quarter", FIRST, 1, {500, 300}, {500, 300}, {500, 300}, {100, 60}},
        MappingCase{"one_and_a_half", FIRST, 2, {600, 300}, {600, 300}, {600, 300}, {200, 100}},
        // The second display, with another origin: everything is counted from its corner.
        MappingCase{
            "second_display_two", SECOND, 3, {1400, 400}, {1400, 400}, {1400, 400}, {1200, 250}},
        MappingCase{
            "second_display_corner", SECOND, 3, {1400, 400}, {1000, 100}, {1200, 250}, {1200, 250}},
        MappingCase{"second_display_far_corner",
                    SECOND,
                    3,
                    {1400, 400},
                    {1800, 700},
                    {1600, 550},
                    {1200, 250}},
        MappingCase{"second_display_left_edge_at_three",
                    SECOND,
                    4,
                    {1000, 700},
                    {1030, 670},
                    {1010, 690},
                    {1000, 500}},
        MappingCase{"second_display_right_edge_at_six",
                    SECOND,
                    6,
                    {1800, 100},
                    {1800, 160},
                    {1799.3333f, 110},
                    {1666, 100}},
        // The first display is shown unzoomed while the second is zoomed.
        MappingCase{
            "other_display_unzoomed", SECOND, 5, {1400, 400}, {700, 300}, {700, 300}, {1300, 325}}),
    test::CaseName{});

// Every factor on both displays, with the pointer anywhere on them, edges included: the
// pointer's pixel shows its own desktop pixel, the view stays on its display, and each screen
// point goes there and back.
TEST(MappingEveryFactor, PointerPixelIsItsOwnAndTheViewStaysOnItsDisplay) {
    for (const Rect& display : {FIRST, SECOND}) {
        for (uint8_t f = 0; f < ZOOM_FACTORS.size(); ++f) {
            for (const Point pointer :
                 {Point{display.left, display.top}, Point{display.right - 1, display.bottom - 1},
                  Point{display.left + 317, display.top + 211}, Point{display.right, display.top},
                  Point{display.left, display.bottom}}) {
                SCOPED_TRACE(std::to_string(ZOOM_FACTORS[f]) + " at " + std::to_string(pointer.x) +
                             "," + std::to_string(pointer.y));
                const ViewZoom view = view_at(display, f, pointer);
                ASSERT_EQ(view.factor_index, f);
                const float z = ZOOM_FACTORS[f];
                const Point centre{pointer.x + 0.5f, pointer.y + 0.5f};
                if (contains(display, centre)) {
                    const Point d = screen_to_desktop(view, centre);
                    EXPECT_EQ(std::floor(d.x), pointer.x);
                    EXPECT_EQ(std::floor(d.y), pointer.y);
                }
                EXPECT_EQ(view.origin.x, std::floor(view.origin.x));
                EXPECT_GE(view.origin.x, display.left);
                EXPECT_GE(view.origin.y, display.top);
                EXPECT_LE(view.origin.x + (display.right - display.left) / z, display.right);
                EXPECT_LE(view.origin.y + (display.bottom - display.top) / z, display.bottom);
                for (const Point s : {Point{display.left, display.top},
                                      Point{display.right, display.bottom}, pointer}) {
                    const Point back = desktop_to_screen(view, screen_to_desktop(view, s));
                    EXPECT_TRUE(fake::near(back, s, 1e-2f)) << back.x << "," << back.y;
                }
            }
        }
    }
}

// Moving the pointer to the far edge reaches the far edge of the display at every factor.
TEST(MappingEveryFactor, TheDisplaysEdgesAreReachedAtItsEdges) {
    for (uint8_t f = 1; f < ZOOM_FACTORS.size(); ++f) {
        ViewZoom view = view_at(SECOND, f, Point{1400, 400});
        ASSERT_TRUE(follow_pointer(view, Point{SECOND.right, SECOND.bottom}));
        const Point far = screen_to_desktop(view, Point{SECOND.right, SECOND.bottom});
        EXPECT_NEAR(far.x, SECOND.right, 1.0f) << ZOOM_FACTORS[f];
        EXPECT_NEAR(far.y, SECOND.bottom, 1.0f) << ZOOM_FACTORS[f];
        ASSERT_TRUE(follow_pointer(view, Point{SECOND.left, SECOND.top}));
        EXPECT_TRUE(fake::near(screen_to_desktop(view, Point{SECOND.left, SECOND.top}),
                               Point{SECOND.left, SECOND.top}));
    }
}

// ---- the handlers -------------------------------------------------------------------------

constexpr uint32_t CTRL = 17;
constexpr uint32_t PLUS = 0xBB;
constexpr uint32_t MINUS = 0xBD;
constexpr uint32_t PAD_PLUS = 0x6B;
constexpr uint32_t PAD_MINUS = 0x6D;
constexpr uint32_t ZERO = '0';
constexpr Modifiers NONE{};
constexpr Modifiers CTRL_DOWN{true, false, false};
const TimePoint T0 = TimePoint{} + 100s;

// A 1400 x 700 overlay over two displays: 800 x 600 at the corner and 600 x 700 beside it.
class Zoom : public ::testing::Test {
protected:
    void SetUp() override {
        test::show_over_displays(s, 1400, 700,
                                 {DisplayEntry{true, 0, 0, 800, 600, true},
                                  DisplayEntry{true, 800, 0, 1400, 700, false}},
                                 T0);
    }
    void TearDown() override { forget_cached_settings(); }

    // Pointer to `at`, then Ctrl+plus until the factor has the index wanted.
    void zoom_to(Point at, uint8_t index) {
        on_pointer_move(s, at);
        for (uint8_t i = 0; i < index; ++i) {
            on_key_down(s, PLUS, false, CTRL_DOWN, T0);
        }
        ASSERT_EQ(s.view.factor_index, index);
    }

    OverlayState s;
};

// 4x on the first display with the pointer at (200, 300): the view starts at (150, 225), so a
// screen point p shows the desktop point (150, 225) + p / 4.
constexpr Point AT{200, 300};
constexpr Point FAR{280, 360}; // shows (220, 315)
constexpr Point FAR_DESKTOP{220, 315};

TEST_F(Zoom, APressAtFourMakesTheShapeAtTheDesktopPoint) {
    zoom_to(AT, 5);
    EXPECT_TRUE(fake::near(s.view.origin, Point{150, 225}));
    s.ui.tool = ToolKind::rectangle;
    on_left_button_down(s, AT);
    on_pointer_move(s, FAR);
    // The view stands still while the drag runs.
    EXPECT_TRUE(fake::near(s.view.origin, Point{150, 225}));
    on_left_button_up(s, FAR, NONE);
    ASSERT_EQ(s.history.shapes.size(), 1u);
    const auto& r = std::get<RectangleShape>(s.history.shapes[0].data);
    EXPECT_TRUE(fake::near(r.start, AT));
    EXPECT_TRUE(fake::near(r.end, FAR_DESKTOP));
    // The width stays the desktop width; the screen shows it four times as wide.
    EXPECT_EQ(r.width, 4.0f);
    // Free again, the view follows the pointer.
    on_pointer_move(s, Point{FAR.x + 1, FAR.y});
    EXPECT_FALSE(fake::near(s.view.origin, Point{150, 225}));
}

struct GestureCase {
    const char* name;
    ToolKind tool;
    void (*check)(const OverlayState&);
};

class Gestures : public Zoom, public ::testing::WithParamInterface<GestureCase> {};

// Each gesture started at 4x keeps desktop points, and the view keeps still until it ends.
TEST_P(Gestures, KeepDesktopPointsAndAStillView) {
    zoom_to(AT, 5);
    s.ui.tool = GetParam().tool;
    on_left_button_down(s, AT);
    on_pointer_move(s, Point{240, 320}, std::vector<Point>{Point{220, 310}});
    on_pointer_move(s, FAR);
    EXPECT_TRUE(fake::near(s.view.origin, Point{150, 225}));
    on_key_down(s, PLUS, false, CTRL_DOWN, T0); // no zoom while a drag runs
    on_wheel(s, 120, CTRL_DOWN);
    EXPECT_EQ(s.view.factor_index, 5);
    on_left_button_up(s, FAR, NONE);
    GetParam().check(s);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Gestures,
    ::testing::Values(
        GestureCase{"line", ToolKind::line,
                    [](const OverlayState& s) {
                        ASSERT_EQ(s.history.shapes.size(), 1u);
                        const auto& l = std::get<LineShape>(s.history.shapes[0].data);
                        EXPECT_TRUE(fake::near(l.start, AT));
                        EXPECT_TRUE(fake::near(l.end, FAR_DESKTOP));
                    }},
        GestureCase{"freehand_with_merged_moves", ToolKind::freehand,
                    [](const OverlayState& s) {
                        ASSERT_EQ(s.history.shapes.size(), 1u);
                        const auto& f = std::get<FreehandShape>(s.history.shapes[0].data);
                        const std::vector<Point> want{AT, {205, 302.5f}, {210, 305}, FAR_DESKTOP};
                        ASSERT_EQ(f.points.size(), want.size());
                        for (size_t i = 0; i < want.size(); ++i) {
                            EXPECT_TRUE(fake::near(f.points[i], want[i])) << i;
                        }
                    }},
        GestureCase{"snip_rectangle", ToolKind::snip,
                    [](const OverlayState& s) {
                        // 20 x 15 desktop pixels, dragged over 80 x 60 screen pixels.
                        ASSERT_TRUE(s.snip_rect_valid);
                        EXPECT_EQ(s.snip_rect, (Rect{200, 300, 220, 315}));
                    }},
        GestureCase{"badge", ToolKind::badge,
                    [](const OverlayState& s) {
                        ASSERT_EQ(s.history.shapes.size(), 1u);
                        const auto& b = std::get<BadgeShape>(s.history.shapes[0].data);
                        EXPECT_TRUE(fake::near(b.centre, AT));
                        EXPECT_TRUE(fake::near(b.target, FAR_DESKTOP));
                    }}),
    test::CaseName{});

// A text anchor and a curve waiting for its bend keep the view still too.
TEST_F(Zoom, TextAndPendingCurveKeepTheViewStill) {
    zoom_to(AT, 5);
    s.ui.tool = ToolKind::text;
    on_left_button_down(s, FAR);
    EXPECT_TRUE(fake::near(s.text_anchor, FAR_DESKTOP));
    on_pointer_move(s, Point{700, 500});
    EXPECT_TRUE(fake::near(s.view.origin, Point{150, 225}));

    on_key_down(s, 27, false, NONE, T0); // Esc drops the text
    ASSERT_FALSE(s.text_active);
    s.ui.tool = ToolKind::curve;
    // The view follows on from where it stood; zoomed afresh at AT, it has its known place.
    s.view = ViewZoom{};
    zoom_to(AT, 5);
    ASSERT_TRUE(fake::near(s.view.origin, Point{150, 225}));
    on_left_button_down(s, AT);
    on_left_button_up(s, FAR, NONE);
    ASSERT_TRUE(s.curve_pending);
    on_pointer_move(s, Point{600, 100});
    EXPECT_TRUE(fake::near(s.view.origin, Point{150, 225}));
    on_left_button_down(s, Point{240, 320}); // shows (210, 305)
    ASSERT_EQ(s.history.shapes.size(), 1u);
    const auto& c = std::get<CurveShape>(s.history.shapes[0].data);
    EXPECT_TRUE(fake::near(c.start, AT));
    EXPECT_TRUE(fake::near(c.end, FAR_DESKTOP));
    // The curve passes through the click's desktop point (210, 305) at its middle.
    EXPECT_TRUE(fake::near(c.control, Point{2 * 210 - 210, 2 * 305 - 307.5f}));
}

// After a drag the view follows on from where it stood: the shape just drawn stays under the
// pointer, and the display's edges are still reached at its edges.
TEST_F(Zoom, AfterADragTheViewFollowsOnWithoutAJump) {
    zoom_to(AT, 5);
    s.ui.tool = ToolKind::rectangle;
    on_left_button_down(s, AT);
    on_pointer_move(s, FAR);
    on_left_button_up(s, FAR, NONE);
    on_pointer_move(s, Point{FAR.x + 1, FAR.y + 1});
    const Point under = desktop_point(s, Point{FAR.x + 1, FAR.y + 1});
    EXPECT_NEAR(under.x, FAR_DESKTOP.x, 1.5f);
    EXPECT_NEAR(under.y, FAR_DESKTOP.y, 1.5f);
    // The first display's far corner shows its far corner.
    for (int i = 1; i <= 10; ++i) {
        const float t = static_cast<float>(i) / 10.0f;
        on_pointer_move(s, Point{FAR.x + (799 - FAR.x) * t, FAR.y + (599 - FAR.y) * t});
    }
    const Point corner = desktop_point(s, Point{799.5f, 599.5f});
    EXPECT_NEAR(corner.x, 799.5f, 0.5f);
    EXPECT_NEAR(corner.y, 599.5f, 0.5f);
}

// At 8x an Alt click takes the line under the pointer, not the one on top of it three desktop
// pixels (24 screen pixels) away.
TEST_F(Zoom, AnAltClickAtEightPicksTheShapeUnderThePointer) {
    zoom_to(AT, 7);
    const Point under = desktop_point(s, AT);
    push_shape(s.history, Shape{{255, 0, 0},
                                LineShape{1, 1, {under.x - 20, under.y}, {under.x + 20, under.y}}});
    push_shape(s.history,
               Shape{{0, 0, 255},
                     LineShape{1, 1, {under.x - 20, under.y - 3}, {under.x + 20, under.y - 3}}});
    const Modifiers alt{false, false, true};
    on_left_button_down(s, AT, alt);
    on_left_button_up(s, AT, alt);
    EXPECT_EQ(s.selection.index, 0u);
}

// Being zoomed is a level of its own: Esc takes the view back to 1x, the next Esc hides.
TEST_F(Zoom, EscStepsBackToOneBeforeTheOverlayHides) {
    zoom_to(AT, 5);
    EXPECT_TRUE(on_key_down(s, 27, false, NONE, T0));
    EXPECT_EQ(s.view.factor_index, 0);
    EXPECT_TRUE(OVERLAY_VISIBLE.load());
    on_key_up(s, 27, NONE, T0);
    EXPECT_FALSE(on_key_down(s, 27, false, NONE, T0));
    EXPECT_FALSE(OVERLAY_VISIBLE.load());
}

// While a text is typed no zoom gesture moves the view: the text stays where it is seen.
TEST_F(Zoom, NoZoomGestureMovesTheViewWhileATextIsTyped) {
    zoom_to(AT, 3);
    s.ui.tool = ToolKind::text;
    on_left_button_down(s, FAR);
    ASSERT_TRUE(s.text_active);
    const Point origin = s.view.origin;
    on_wheel(s, 120, CTRL_DOWN);
    on_key_down(s, PLUS, false, CTRL_DOWN, T0);
    on_key_down(s, '0', false, CTRL_DOWN, T0);
    EXPECT_EQ(s.view.factor_index, 3);
    EXPECT_TRUE(fake::near(s.view.origin, origin));
    EXPECT_TRUE(s.text_active);
}

struct StepCase {
    const char* name;
    uint8_t from;
    void (*act)(OverlayState&);
    uint8_t to;
    const char* message;
};

class Steps : public Zoom, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, StepTheFactorWithinItsEnds) {
    const StepCase& c = GetParam();
    zoom_to(Point{400, 300}, c.from);
    const float width = s.ui.stroke_width;
    c.act(s);
    EXPECT_EQ(s.view.factor_index, c.to);
    EXPECT_EQ(s.toast_text.value_or("<none>"), c.message);
    EXPECT_EQ(s.ui.stroke_width, width); // Ctrl+wheel zooms instead of changing the width
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Steps,
    ::testing::Values(
        StepCase{"wheel_two_notches_from_one", 0,
                 [](OverlayState& s) { on_wheel(s, 240, CTRL_DOWN); }, 2, "Zoom: 1.5×"},
        StepCase{"wheel_one_notch_on_to_two", 2,
                 [](OverlayState& s) { on_wheel(s, 120, CTRL_DOWN); }, 3, "Zoom: 2×"},
        StepCase{"small_wheel_delta_is_one_step", 3,
                 [](OverlayState& s) { on_wheel(s, 30, CTRL_DOWN); }, 4, "Zoom: 3×"},
        StepCase{"wheel_down", 4, [](OverlayState& s) { on_wheel(s, -120, CTRL_DOWN); }, 3,
                 "Zoom: 2×"},
        StepCase{"plus_at_eight_stays", 7,
                 [](OverlayState& s) { on_key_down(s, PLUS, false, CTRL_DOWN, T0); }, 7,
                 "Zoom: 8×"},
        StepCase{"wheel_far_past_eight_stays", 6,
                 [](OverlayState& s) { on_wheel(s, 1200, CTRL_DOWN); }, 7, "Zoom: 8×"},
        StepCase{"minus_at_one_stays", 0,
                 [](OverlayState& s) { on_key_down(s, MINUS, false, CTRL_DOWN, T0); }, 0,
                 "Zoom: 1×"},
        StepCase{"pad_minus_from_six", 6,
                 [](OverlayState& s) { on_key_down(s, PAD_MINUS, false, CTRL_DOWN, T0); }, 5,
                 "Zoom: 4×"},
        StepCase{"pad_plus_from_one", 0,
                 [](OverlayState& s) { on_key_down(s, PAD_PLUS, false, CTRL_DOWN, T0); }, 1,
                 "Zoom: 1.25×"},
        StepCase{"held_plus_repeats_nothing", 1,
                 [](OverlayState& s) {
                     s.toast_text.reset();
                     on_key_down(s, PLUS, true, CTRL_DOWN, T0);
                 },
                 1, "<none>"},
        StepCase{"ctrl_zero_goes_back_to_one", 6,
                 [](OverlayState& s) { on_key_down(s, ZERO, false, CTRL_DOWN, T0); }, 0,
                 "Zoom: 1×"},
        StepCase{"hungarian", 0,
                 [](OverlayState& s) {
                     s.ui.language = Language::Hungarian;
                     on_key_down(s, PLUS, false, CTRL_DOWN, T0);
                     on_key_down(s, PLUS, false, CTRL_DOWN, T0);
                     on_key_down(s, PLUS, false, CTRL_DOWN, T0);
                 },
                 3, "Nagyítás: 2×"}),
    test::CaseName{});

TEST_F(Zoom, HidingReturnsToOne) {
    zoom_to(AT, 6);
    hide_overlay(s);
    EXPECT_EQ(s.view.factor_index, 0);
    show_overlay(&s);
    EXPECT_EQ(s.view.factor_index, 0);
    s.ui.tool = ToolKind::line;
    on_left_button_down(s, AT);
    on_left_button_up(s, FAR, NONE);
    ASSERT_EQ(s.history.shapes.size(), 1u);
    EXPECT_TRUE(fake::near(std::get<LineShape>(s.history.shapes[0].data).end, FAR));
}

// Zooming the second display starts there from 1x and leaves the first unzoomed.
TEST_F(Zoom, TheDisplayUnderThePointerIsZoomed) {
    zoom_to(AT, 3);
    on_pointer_move(s, Point{1100, 350});
    on_wheel(s, 120, CTRL_DOWN);
    EXPECT_EQ(s.view.factor_index, 1);
    EXPECT_EQ(s.view.display, (Rect{800, 0, 1400, 700}));
    EXPECT_TRUE(fake::near(desktop_point(s, AT), AT));
}

TEST_F(Zoom, ThePipetteSamplesTheDesktopPixel) {
    s.screen_pixels.assign(size_t{s.width} * s.height * 4, 0);
    for (uint32_t y = 0; y < s.height; ++y) {
        for (uint32_t x = 0; x < s.width; ++x) {
            uint8_t* p = &s.screen_pixels[(size_t{y} * s.width + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 7;
        }
    }
    zoom_to(AT, 5);
    s.ui.tool = ToolKind::pipette;
    s.tool_before_pipette = ToolKind::freehand;
    s.pipette_pixels.reset();
    on_left_button_down(s, FAR);
    EXPECT_EQ(s.ui.colour, (Rgb{7, static_cast<uint8_t>(315), 220}));
}

// The selection is kept on the desktop and shown zoomed, with its bar beside it as shown and
// its size in desktop pixels.
TEST_F(Zoom, TheSnipRectangleAndItsBarFollowTheZoom) {
    zoom_to(AT, 5);
    s.ui.tool = ToolKind::snip;
    s.snip_rect = Rect{200, 300, 260, 340}; // shown at (200, 300) - (440, 460)
    s.snip_rect_valid = true;
    const auto bar = snip_bar_layout(s);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->bar.left, 200.0f);
    EXPECT_EQ(bar->bar.top, 468.0f);
    // A click on the bar's first button is taken there, on the screen.
    const Rect first = bar->buttons[0].rect;
    on_pointer_move(s, Point{(first.left + first.right) / 2, (first.top + first.bottom) / 2});
    EXPECT_EQ(s.snip_bar_hover, SnipBarButton::copy);

    fake::canvas().calls.clear();
    render_frame(s);
    const auto frames = fake::calls_of(fake::CallKind::draw_rectangle);
    bool outlined = false;
    for (const auto& c : frames) {
        outlined = outlined || c.rect == (Rect{200, 300, 440, 460});
    }
    EXPECT_TRUE(outlined);
    bool labelled = false;
    for (const auto& c : fake::calls_of(fake::CallKind::draw_text)) {
        labelled = labelled || c.text == "60 × 40 px";
    }
    EXPECT_TRUE(labelled);
}

// Which of the selection box's and the snip frame's rectangles and dashes (the toolbar's
// rounded buttons aside) are seen outside the first display: reaching past it with no clip,
// or under a clip that reaches past it.
size_t calls_seen_beside(const ColourF& colour) {
    std::vector<Rect> clips;
    size_t outside = 0;
    for (const auto& call : fake::canvas().calls) {
        if (call.kind == fake::CallKind::push_clip) {
            clips.push_back(call.rect);
        } else if (call.kind == fake::CallKind::pop_clip && !clips.empty()) {
            clips.pop_back();
        } else if (call.has_colour && fake::near(call.colour, colour) &&
                   (call.kind == fake::CallKind::draw_rectangle ||
                    call.kind == fake::CallKind::fill_rectangle ||
                    call.kind == fake::CallKind::draw_geometry)) {
            const bool boxed = (call.kind == fake::CallKind::draw_rectangle ||
                                call.kind == fake::CallKind::fill_rectangle) &&
                               call.rect.right <= 800.0f;
            const bool held = clips.empty() ? boxed : clips.back().right <= 800.0f;
            outside += held ? 0 : 1;
        }
    }
    return outside;
}

// A picked shape on the zoomed display, just right of the view: its box would be shown on the
// second display. Nothing of it is drawn or taken there.
TEST_F(Zoom, APickedShapeOutOfTheZoomedViewIsNeitherDrawnNorHitBesideIt) {
    zoom_to(AT, 5); // shows desktop (150, 225) to (350, 375) on the first display
    push_shape(s.history, Shape{{255, 0, 0}, RectangleShape{false, {360, 250}, {380, 300}, 4, 1}});
    s.selection.index = 0;
    const auto layout = selection_layout(s);
    ASSERT_TRUE(layout);
    ASSERT_GT(layout->box.right, 800.0f); // mapped onto the second display
    fake::canvas().calls.clear();
    render_frame(s);
    EXPECT_EQ(calls_seen_beside(ColourF{0.04f, 0.52f, 1.0f, 1.0f}), 0u);
    // A press on where its top-left handle would be is the pen's, on the second display.
    const Rect handle = layout->handles[0].rect;
    on_left_button_down(s,
                        Point{(handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2});
    EXPECT_FALSE(s.selection.drag.has_value());
}

// The snip selection's frame and bar stay on the zoomed display too.
TEST_F(Zoom, TheSnipFrameAndBarStayOnTheZoomedDisplay) {
    zoom_to(AT, 5);
    s.ui.tool = ToolKind::snip;
    s.snip_rect = Rect{300, 250, 400, 330}; // shown from (600, 100) to (1000, 420)
    s.snip_rect_valid = true;
    const auto bar = snip_bar_layout(s);
    ASSERT_TRUE(bar);
    EXPECT_LE(bar->bar.right, 800.0f);
    EXPECT_LE(bar->bar.bottom, 600.0f);
    fake::canvas().calls.clear();
    render_frame(s);
    EXPECT_EQ(calls_seen_beside(ColourF{0.04f, 0.52f, 1.0f, 0.95f}), 0u);
}

// ---- the frame ----------------------------------------------------------------------------

TEST_F(Zoom, AZoomedFrameMagnifiesWithoutSmoothingAndDrawsShapesScaled) {
    s.screen_pixels.assign(size_t{s.width} * s.height * 4, 90);
    refresh_capture_bitmaps(s);
    s.history.shapes.push_back(Shape{{1, 2, 3}, LineShape{4, 1, {210, 310}, {230, 330}}});
    zoom_to(AT, 5);
    fake::canvas().calls.clear();
    render_frame(s);
    const auto& calls = fake::canvas().calls;
    const auto clips = fake::calls_of(fake::CallKind::push_clip);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].rect, (Rect{0, 0, 800, 600}));
    // The second display keeps its unzoomed picture; the first shows 200 x 150 desktop pixels
    // from (150, 225), each a 4 x 4 square.
    const auto bitmaps = fake::calls_of(fake::CallKind::draw_bitmap);
    ASSERT_EQ(bitmaps.size(), 2u);
    EXPECT_EQ(bitmaps[0].sampling, Sampling::linear);
    EXPECT_EQ(bitmaps[1].sampling, Sampling::nearest);
    EXPECT_EQ(bitmaps[1].source, (Rect{150, 225, 350, 375}));
    EXPECT_EQ(bitmaps[1].rect, (Rect{0, 0, 800, 600}));
    const auto transforms = fake::calls_of(fake::CallKind::set_transform);
    ASSERT_EQ(transforms.size(), 2u);
    EXPECT_EQ(transforms[0].scale, 4.0f);
    EXPECT_TRUE(fake::near(transforms[0].start, Point{-600, -900}));
    EXPECT_EQ(transforms[1].scale, 1.0f);
    // The line is drawn twice, unzoomed and under the zoom, both in desktop coordinates.
    const auto lines = fake::calls_of(fake::CallKind::draw_line);
    size_t shape_lines = 0;
    for (const auto& l : lines) {
        if (fake::near(l.start, Point{210, 310}) && fake::near(l.end, Point{230, 330})) {
            ++shape_lines;
            EXPECT_EQ(l.width, 4.0f);
        }
    }
    EXPECT_EQ(shape_lines, 2u);
    // Clip and zoom end before the chrome.
    size_t pop = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].kind == fake::CallKind::pop_clip) {
            pop = i;
        }
    }
    ASSERT_GT(pop, 0u);
    EXPECT_EQ(calls[pop - 1].kind, fake::CallKind::set_transform);
}

TEST_F(Zoom, TheBrushCursorShowsTheZoomedWidth) {
    s.ui.stroke_width = 8.0f;
    s.ui.tool = ToolKind::freehand;
    on_pointer_move(s, Point{400, 400});
    fake::canvas().calls.clear();
    render_frame(s);
    // The cursor's filled disc, centred at the pointer, has the line's half width.
    const auto disc = [] {
        float radius = 0;
        for (const auto& c : fake::calls_of(fake::CallKind::fill_ellipse)) {
            if (fake::near(c.centre, Point{400, 400}) && c.radius_x > radius) {
                radius = c.radius_x;
            }
        }
        return radius;
    };
    EXPECT_EQ(disc(), 4.0f);
    zoom_to(Point{400, 400}, 3);
    fake::canvas().calls.clear();
    render_frame(s);
    EXPECT_EQ(disc(), 8.0f);
}

// A display saved at 4x is drawn for its capture unzoomed.
TEST_F(Zoom, ExportsAreCapturedUnzoomed) {
    s.screen_pixels.assign(size_t{s.width} * s.height * 4, 90);
    refresh_capture_bitmaps(s);
    zoom_to(AT, 5);
    std::vector<fake::DrawCall> capture_frame;
    fake::screen().on_update_window = [&] { capture_frame = fake::canvas().calls; };
    fake::canvas().calls.clear();
    save_display(s, 0, ExportKind::clipboard);
    ASSERT_FALSE(capture_frame.empty());
    for (const auto& c : capture_frame) {
        EXPECT_NE(c.kind, fake::CallKind::set_transform);
        EXPECT_NE(c.kind, fake::CallKind::push_clip);
        if (c.kind == fake::CallKind::draw_bitmap) {
            EXPECT_EQ(c.rect, (Rect{0, 0, 1400, 700}));
        }
    }
    EXPECT_EQ(s.view.factor_index, 5); // the view is as it was once the export is done
}

} // namespace
} // namespace zeplar
