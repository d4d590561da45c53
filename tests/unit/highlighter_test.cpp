// The highlighter through the overlay's handlers and the renderer: its own colour and width,
// the stroke it makes (straight with Shift), the history of its shapes, and the tint it
// draws, once per pixel, beneath every other shape.
#include "fakes/canvas_recorder.h"
#include "fakes/fake_files.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/actions.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/show_hide.h"
#include "overlay/history.h"
#include "overlay/selection.h"
#include "render/frame.h"
#include "render/highlighter.h"
#include "settings/settings.h"
#include "unit/case_name.h"
#include "unit/shape_text.h"
#include "unit/shown_overlay_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zeplar {
namespace {

using namespace std::chrono_literals;
using fake::CallKind;
using fake::DrawCall;
using test::shape_text;
using test::shapes_text;

// Modifiers is filled in the order ctrl, shift, alt, as the constants below show. A handler takes
// the modifiers as an argument beside the key, so a test that presses Shift passes both KEY_SHIFT
// and SHIFT.
constexpr Modifiers NONE{};
constexpr Modifiers ALT{false, false, true};
constexpr Modifiers SHIFT{false, true, false};
constexpr Modifiers CTRL{true, false, false};
constexpr uint32_t KEY_SHIFT = 16;
constexpr uint32_t KEY_DELETE = 46;
// A fixed start for the time handed to the key handlers. How long a key is held is then exactly
// what a test adds to now, whatever the speed of the machine.
const TimePoint T0 = TimePoint{} + 100s;

// The tests expect PEN_RED at width 4 for the pen and YELLOW at width 18 for the highlighter
// wherever no step has changed them. A change of either default must be followed here and in the
// expected styles.
constexpr Rgb PEN_RED{255, 59, 48};
constexpr Rgb YELLOW{255, 235, 59};
constexpr Rgb BLUE{0, 122, 255};
constexpr Rgb GREEN{52, 199, 89};

// The colour of the picture's pixel (x, y): blue, green and red bytes all differ, and so do
// neighbouring pixels.
uint8_t blue_at(uint32_t x, uint32_t y) {
    // The cast keeps the low eight bits, so the values wrap instead of stopping at 255: at (200,
    // 300) the sum is 900, which gives 132.
    return static_cast<uint8_t>(x * 3 + y);
}
uint8_t green_at(uint32_t x, uint32_t y) {
    // Unsigned arithmetic, so going below zero is well defined and wraps too: at (200, 300) it is
    // 255 - 200 - 600 = -545, whose low byte is 223.
    return static_cast<uint8_t>(255 - x - 2 * y);
}
uint8_t red_at(uint32_t x, uint32_t y) {
    return static_cast<uint8_t>(x * y + 7);
}

// Four bytes a pixel in the order blue, green, red, alpha, row after row from y = 0 with no
// padding. An Rgb holds red first, so a comparison between the two has to swap the ends.
PixelBuffer picture(uint32_t width, uint32_t height) {
    PixelBuffer p(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // With a width of 800, pixel (200, 300) starts at (300 * 800 + 200) * 4 = 960800.
            // Widening y first does the whole product in size_t.
            uint8_t* px = &p[(size_t{y} * width + x) * 4];
            px[0] = blue_at(x, y);
            px[1] = green_at(x, y);
            px[2] = red_at(x, y);
            px[3] = 255;
        }
    }
    return p;
}

// An 800 x 600 overlay showing a picture, the toolbar at its top-left, the pen current.
class Highlighter : public ::testing::Test {
public:
    void SetUp() override {
        test::visible_overlay_800x600(s);
        s.screen_pixels = picture(800, 600);
        s.blurred_pixels = s.screen_pixels;
        for (size_t i = 0; i < s.blurred_pixels.size(); i += 4) {
            // Only blue is inverted. As 255 is odd, v and 255 - v are never equal, so the blurred
            // copy differs from the screen in every pixel and a test can tell which of them was
            // tinted.
            s.blurred_pixels[i] = static_cast<uint8_t>(255 - s.blurred_pixels[i]);
        }
        // Comes after both buffers are filled, because the capture bitmaps are made from them;
        // filling the buffers later would leave the frames showing the old pictures.
        refresh_capture_bitmaps(s);
        now = T0;
    }
    // hide_overlay saves the styles into the settings that current_settings returns. Without this
    // the colours one test saved could reach the next test in the same process.
    void TearDown() override { forget_cached_settings(); }

    // A press and release 50 ms apart, short enough that the new tool stays in effect; the
    // held_h_then_back case shows the long press. It moves now forward, so later events of the
    // test carry a later time.
    void tap(uint32_t key) {
        on_key_down(s, key, false, NONE, now);
        now += 50ms;
        on_key_up(s, key, NONE, now);
    }
    // Needs at least one point, since front() and back() of an empty vector are undefined. With a
    // single point there is no move at all, only a press and a release in place, which is how a
    // plain click is made.
    void drag(std::vector<Point> points, Modifiers at_release = NONE) {
        on_left_button_down(s, points.front(), NONE);
        for (size_t i = 1; i < points.size(); ++i) {
            on_pointer_move(s, points[i], {}, NONE);
        }
        on_left_button_up(s, points.back(), at_release);
    }
    // Clears the recorder first, so the result holds this frame's calls and none from earlier
    // ones. It is returned as a copy and stays valid when the next frame clears the recorder
    // again.
    std::vector<DrawCall> frame() {
        fake::canvas().calls.clear();
        render_frame(s);
        return fake::canvas().calls;
    }

    OverlayState s;
    TimePoint now;
};

// ---- its own colour and width ---------------------------------------------------------------

struct StyleCase {
    const char* name;
    // Gets the fixture itself, so a case can drive the state and move now between events.
    std::function<void(Highlighter&)> steps;
    ToolKind tool;         // in effect afterwards
    ToolStyle pen;         // the other tools' colour and width afterwards
    ToolStyle highlighter; // the highlighter's
};

class OwnStyle : public Highlighter, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(OwnStyle, TheHighlighterKeepsItsColourAndWidthApartFromTheOtherTools) {
    GetParam().steps(*this);
    const StyleCase& c = GetParam();
    EXPECT_EQ(s.ui.tool, c.tool);
    // Both styles are read from the same ui whatever tool is in effect, so a change that landed on
    // the wrong tool shows up even when that tool is not the current one.
    const ToolStyle pen = pen_style(s.ui);
    const ToolStyle highlighter = highlighter_style(s.ui);
    EXPECT_EQ(pen.colour, c.pen.colour);
    EXPECT_FLOAT_EQ(pen.width, c.pen.width);
    EXPECT_EQ(highlighter.colour, c.highlighter.colour);
    EXPECT_FLOAT_EQ(highlighter.width, c.highlighter.width);
    // What the toolbar, the cursor and a new shape read is the style of the tool in effect.
    const ToolStyle& shown = c.tool == ToolKind::highlighter ? c.highlighter : c.pen;
    EXPECT_EQ(s.ui.colour, shown.colour);
    EXPECT_FLOAT_EQ(s.ui.stroke_width, shown.width);
}

// Chooses a colour the way the menu does. With no shape picked it goes to the style of the tool in
// effect; with a picked shape, as after alt_pick, it recolours that shape.
void swatch(Highlighter& t, Rgb colour) {
    run_menu_action(t.s, MenuItemId{MenuItemKind::colour_swatch, colour, 0, 0, CanvasMode::screen},
                    0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OwnStyle,
    ::testing::Values(
        StyleCase{"tap_h", [](Highlighter& t) { t.tap('H'); }, ToolKind::highlighter,
                  ToolStyle{PEN_RED, 4}, ToolStyle{YELLOW, 18}},
        StyleCase{
            "toolbar_button",
            [](Highlighter& t) { run_button_action(t.s, ToolbarButton::highlighter, Point{}); },
            ToolKind::highlighter, ToolStyle{PEN_RED, 4}, ToolStyle{YELLOW, 18}},
        StyleCase{"wheel_and_swatch_then_pen",
                  [](Highlighter& t) {
                      t.tap('H');
                      // A wheel notch is 120 and changes the width by one, so 240 takes the
                      // highlighter from 18 to 20. The pen must still be at 4 after the switch
                      // back.
                      on_wheel(t.s, 240);
                      swatch(t, BLUE);
                      t.tap('P');
                  },
                  ToolKind::freehand, ToolStyle{PEN_RED, 4}, ToolStyle{BLUE, 20}},
        StyleCase{"the_pen_changes_alone",
                  [](Highlighter& t) {
                      on_wheel(t.s, -120);
                      swatch(t, GREEN);
                      t.tap('H');
                  },
                  ToolKind::highlighter, ToolStyle{GREEN, 3}, ToolStyle{YELLOW, 18}},
        StyleCase{"held_h_then_back",
                  [](Highlighter& t) {
                      // The tool changes on the press, not on the release, so the highlighter's
                      // colour is already in effect while the key is down.
                      on_key_down(t.s, 'H', false, NONE, t.now);
                      EXPECT_EQ(t.s.ui.colour, YELLOW);
                      on_wheel(t.s, 120);
                      // Makes the press a long one: its release puts the freehand pen back, where
                      // the 50 ms of tap leaves the highlighter in effect. The wheel turn in
                      // between still belongs to the highlighter, 18 + 1 = 19.
                      t.now += 600ms;
                      on_key_up(t.s, 'H', NONE, t.now);
                  },
                  ToolKind::freehand, ToolStyle{PEN_RED, 4}, ToolStyle{YELLOW, 19}},
        StyleCase{"shift_spring_from_the_highlighter",
                  [](Highlighter& t) {
                      t.tap('H');
                      // With no button down, Shift switches to the line tool for as long as it is
                      // held, and the line takes the pen's style. The release has to bring back
                      // the highlighter together with its own colour.
                      on_key_down(t.s, KEY_SHIFT, false, SHIFT, t.now);
                      EXPECT_EQ(t.s.ui.colour, PEN_RED); // the line is drawn in the pen's
                      on_key_up(t.s, KEY_SHIFT, NONE, t.now);
                  },
                  ToolKind::highlighter, ToolStyle{PEN_RED, 4}, ToolStyle{YELLOW, 18}},
        StyleCase{"picker_from_the_highlighter",
                  [](Highlighter& t) {
                      t.tap('H');
                      t.tap('I');
                      // A failed ASSERT leaves only this lambda; the test body goes on with its
                      // own checks.
                      ASSERT_EQ(t.s.ui.tool, ToolKind::pipette);
                      // The press alone picks the colour and returns to the highlighter, so no
                      // release follows. The pixel at (10, 300) is red 191, green 157, blue 74,
                      // and it must go to the highlighter's style, not the pen's.
                      on_left_button_down(t.s, Point{10, 300}, NONE);
                  },
                  ToolKind::highlighter, ToolStyle{PEN_RED, 4},
                  ToolStyle{Rgb{red_at(10, 300), green_at(10, 300), blue_at(10, 300)}, 18}}),
    test::CaseName{});

TEST_F(Highlighter, AHideKeepsBothStylesAndTheNextStartTakesThemBack) {
    tap('H');
    on_wheel(s, 360);
    swatch(*this, BLUE);
    tap('P');
    swatch(*this, GREEN);
    hide_overlay(s);
    const SettingsRecord saved = current_settings();
    EXPECT_EQ(saved.highlighter_color, BLUE);
    // 360 is three notches, so 18 + 3 = 21.
    EXPECT_FLOAT_EQ(saved.highlighter_thickness, 21.0f);
    EXPECT_EQ(saved.last_color, GREEN);
    EXPECT_FLOAT_EQ(saved.last_thickness, 4.0f);

    // Also when the highlighter is the tool at the hide.
    tap('H');
    hide_overlay(s);
    EXPECT_EQ(current_settings().highlighter_color, BLUE);
    // The colour in effect at this hide is the highlighter's blue. The pen's green must be saved
    // all the same, so the save cannot simply take ui.colour as the last colour.
    EXPECT_EQ(current_settings().last_color, GREEN);

    // Built from an empty capture and the saved record, so both styles can only have come through
    // the settings.
    const OverlayState next =
        make_overlay_state(DesktopCapture{}, current_settings(), Cursors{}, nullptr, T0);
    EXPECT_EQ(pen_style(next.ui).colour, GREEN);
    EXPECT_EQ(highlighter_style(next.ui).colour, BLUE);
    EXPECT_FLOAT_EQ(highlighter_style(next.ui).width, 21.0f);
}

// ---- the stroke ---------------------------------------------------------------------------

TEST_F(Highlighter, ADragMakesAHighlighterShapeInItsOwnColourAndWidth) {
    tap('H');
    EXPECT_EQ(s.toast_text.value_or(""), "Highlighter");
    EXPECT_EQ(s.selected_tool, ToolKind::highlighter);
    // The release is at the point the last move already reached. The shape has three points, so
    // the release must not add that point a second time.
    drag({{100, 300}, {150, 305}, {200, 300}});
    ASSERT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(
        shape_text(s.history.shapes[0]),
        shape_text(Shape{YELLOW, HighlighterShape{18, {{100, 300}, {150, 305}, {200, 300}}}}));
    // A click that does not move leaves nothing.
    drag({{400, 400}});
    EXPECT_EQ(s.history.shapes.size(), 1u);
}

// The modifiers at the release decide the shape. With Shift it is the press point and the release
// point; without it, the points gathered from the press and the moves, including those made while
// Shift was down.
struct StraightCase {
    const char* name;
    bool shift_down_during_drag;
    bool shift_up_before_release;
    Modifiers at_release;
    std::vector<Point> points; // of the shape made
};

class Straight : public Highlighter, public ::testing::WithParamInterface<StraightCase> {};

TEST_P(Straight, ShiftAfterThePressDrawsStraightFromThePressPoint) {
    const StraightCase& c = GetParam();
    tap('H');
    on_left_button_down(s, {100, 300}, NONE);
    on_pointer_move(s, {140, 320}, {}, NONE);
    if (c.shift_down_during_drag) {
        EXPECT_TRUE(on_key_down(s, KEY_SHIFT, false, SHIFT, now));
        EXPECT_EQ(s.ui.tool, ToolKind::highlighter); // no line spring in the middle of it
    }
    // The moves carry the same modifiers as the key state, as real pointer events would.
    const Modifiers moving = c.shift_down_during_drag ? SHIFT : NONE;
    on_pointer_move(s, {180, 280}, {}, moving);
    if (c.shift_down_during_drag) {
        // The frame shows it straight already: from the press point to the pointer.
        const std::vector<DrawCall> shown = frame();
        // The frame also holds calls for the rest of the overlay; the tinted stroke is found by
        // its kind, the only one here that paints a geometry with a bitmap.
        const auto stroke = std::find_if(shown.begin(), shown.end(), [](const DrawCall& d) {
            return d.kind == CallKind::draw_bitmap_geometry;
        });
        ASSERT_NE(stroke, shown.end());
        ASSERT_EQ(stroke->path.figures.size(), 1u);
        EXPECT_EQ(stroke->path.figures[0].start, (Point{100, 300}));
        // One segment, although a move to (140, 320) came before Shift: the preview skips the
        // gathered points without dropping them, as the let_go_before_the_release case needs them
        // again.
        ASSERT_EQ(stroke->path.figures[0].segments.size(), 1u);
        EXPECT_EQ(stroke->path.figures[0].segments[0].p1, (Point{180, 280}));
    }
    if (c.shift_up_before_release) {
        on_key_up(s, KEY_SHIFT, NONE, now);
    }
    // Away from the last move on purpose. Only the straight stroke ends at (220, 300); the
    // freehand one still ends at (180, 280).
    on_left_button_up(s, {220, 300}, c.at_release);
    EXPECT_EQ(s.ui.tool, ToolKind::highlighter);
    ASSERT_EQ(s.history.shapes.size(), 1u);
    EXPECT_EQ(shape_text(s.history.shapes[0]),
              shape_text(Shape{YELLOW, HighlighterShape{18, c.points}}));
}

INSTANTIATE_TEST_SUITE_P(
    Shift, Straight,
    ::testing::Values(
        StraightCase{"held_to_the_release", true, false, SHIFT, {{100, 300}, {220, 300}}},
        StraightCase{
            "let_go_before_the_release", true, true, NONE, {{100, 300}, {140, 320}, {180, 280}}},
        StraightCase{"never", false, false, NONE, {{100, 300}, {140, 320}, {180, 280}}}),
    test::CaseName{});

// The straight counterpart of a click that does not move: both ends would be (100, 300), so no
// shape and no undo step may come of it.
TEST_F(Highlighter, AStraightStrokeOfNoLengthLeavesNothing) {
    tap('H');
    on_left_button_down(s, {100, 300}, NONE);
    on_key_down(s, KEY_SHIFT, false, SHIFT, now);
    on_left_button_up(s, {100, 300}, SHIFT);
    EXPECT_TRUE(s.history.shapes.empty());
}

// ---- the history --------------------------------------------------------------------------

const Shape MARK{YELLOW, HighlighterShape{18, {{100, 300}, {300, 300}}}};
// Lies 200 pixels under MARK, so a press near y = 300 can only pick MARK.
const Shape NOTE_BELOW{PEN_RED, LineShape{4, 1, {100, 500}, {300, 500}}};

struct HistoryCase {
    const char* name;
    std::function<void(Highlighter&)> change;
    std::vector<Shape> changed; // the list after the change; one Ctrl+Z gives {NOTE_BELOW, MARK}
    bool redone = true;         // a clear taken back stays taken back
};

class HistoryRule : public Highlighter, public ::testing::WithParamInterface<HistoryCase> {};

// NOTE_BELOW is pushed directly and MARK is drawn through the handlers, which puts MARK at index
// 1. The pen is taken up again before the change, so the change has to reach the picked shape
// whatever tool is in effect.
TEST_P(HistoryRule, EachChangeIsOneStepUndoneAndRedone) {
    push_shape(s.history, NOTE_BELOW);
    tap('H');
    drag({{100, 300}, {300, 300}});
    tap('P');
    ASSERT_EQ(shapes_text(s.history.shapes), shapes_text({NOTE_BELOW, MARK}));
    GetParam().change(*this);
    EXPECT_EQ(shapes_text(s.history.shapes), shapes_text(GetParam().changed));
    EXPECT_TRUE(on_key_down(s, 'Z', false, CTRL, now));
    EXPECT_EQ(shapes_text(s.history.shapes), shapes_text({NOTE_BELOW, MARK}));
    EXPECT_TRUE(on_key_down(s, 'Y', false, CTRL, now));
    // For a clear, Ctrl+Y after the undo has nothing to bring back, so both shapes are still
    // there.
    EXPECT_EQ(
        shapes_text(s.history.shapes),
        shapes_text(GetParam().redone ? GetParam().changed : std::vector<Shape>{NOTE_BELOW, MARK}));
}

// An Alt press picks a shape instead of drawing. The point is 2 pixels off the stroke's centre
// line at y = 300, well within half its width of 9, and the release in the same place moves
// nothing.
void alt_pick(Highlighter& t) {
    on_left_button_down(t.s, {200, 302}, ALT);
    on_left_button_up(t.s, {200, 302}, ALT);
    ASSERT_EQ(t.s.selection.index, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, HistoryRule,
    ::testing::Values(
        HistoryCase{"moved",
                    [](Highlighter& t) {
                        // Alt counts at the press only; the move and the release come without it.
                        // The pointer goes by (30, 40), so MARK's points go from (100, 300) and
                        // (300, 300) to (130, 340) and (330, 340).
                        on_left_button_down(t.s, {200, 302}, ALT);
                        on_pointer_move(t.s, {230, 342}, {}, NONE);
                        on_left_button_up(t.s, {230, 342}, NONE);
                    },
                    {NOTE_BELOW, Shape{YELLOW, HighlighterShape{18, {{130, 340}, {330, 340}}}}}},
        HistoryCase{"recoloured",
                    [](Highlighter& t) {
                        alt_pick(t);
                        swatch(t, BLUE);
                    },
                    {NOTE_BELOW, Shape{BLUE, HighlighterShape{18, {{100, 300}, {300, 300}}}}}},
        HistoryCase{"widened",
                    [](Highlighter& t) {
                        alt_pick(t);
                        // Two notches widen the picked stroke from 18 to 20, and they make one
                        // undo step together.
                        on_wheel(t.s, 240);
                    },
                    {NOTE_BELOW, Shape{YELLOW, HighlighterShape{20, {{100, 300}, {300, 300}}}}}},
        HistoryCase{"deleted_alone",
                    [](Highlighter& t) {
                        alt_pick(t);
                        on_key_down(t.s, KEY_DELETE, false, NONE, t.now);
                    },
                    {NOTE_BELOW}},
        HistoryCase{"cleared", [](Highlighter& t) { clear_all_drawings(t.s); }, {}, false}),
    test::CaseName{});

TEST_F(Highlighter, TheStrokeItselfIsOneStep) {
    push_shape(s.history, NOTE_BELOW);
    tap('H');
    drag({{100, 300}, {300, 300}});
    EXPECT_TRUE(on_key_down(s, 'Z', false, CTRL, now));
    EXPECT_EQ(shapes_text(s.history.shapes), shapes_text({NOTE_BELOW}));
    EXPECT_TRUE(on_key_down(s, 'Y', false, CTRL, now));
    EXPECT_EQ(shapes_text(s.history.shapes), shapes_text({NOTE_BELOW, MARK}));
}

TEST_F(Highlighter, AnOpacityChoiceOnAPickedHighlighterIsNoStep) {
    push_shape(s.history, MARK);
    on_left_button_down(s, {200, 302}, ALT);
    on_left_button_up(s, {200, 302}, ALT);
    ASSERT_EQ(s.selection.index, 0u);
    // The counter is compared as well as the shape, because a step that replaced the shape with an
    // equal one would leave the text the same and still cost the user an undo.
    const uint64_t changes = s.history.changes;
    run_menu_action(s, MenuItemId{MenuItemKind::opacity_preset, {}, 0.5f, 0, CanvasMode::screen},
                    0.5f);
    EXPECT_EQ(s.history.changes, changes);
    EXPECT_EQ(shape_text(s.history.shapes[0]), shape_text(MARK));
}

TEST_F(Highlighter, TheLastShowsHighlighterComesBackWithCtrlZOnTheNextShow) {
    test::show_over_displays(s, 800, 600, {}, T0);
    tap('H');
    drag({{100, 300}, {300, 300}});
    ASSERT_EQ(shapes_text(s.history.shapes), shapes_text({MARK}));
    // The hide puts the drawing aside in the history rather than dropping it. The next show starts
    // with an empty list, and the first undo fetches the drawing back.
    hide_overlay(s);
    show_overlay(&s);
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_EQ(s.ui.tool, ToolKind::highlighter); // the show starts with the last tool
    EXPECT_TRUE(on_key_down(s, 'Z', false, CTRL, now));
    EXPECT_EQ(shapes_text(s.history.shapes), shapes_text({MARK}));
}

// ---- the tint -----------------------------------------------------------------------------

struct TintCase {
    const char* name;
    uint8_t beneath; // one channel's value
    uint8_t colour;  // the same channel of the highlighter
    uint8_t tinted;
};

class TintOfAChannel : public ::testing::TestWithParam<TintCase> {};

// The expected value is beneath * colour / 255, rounded. In whole numbers that is (beneath *
// colour + 127) / 255: for 50 under 59, (2950 + 127) / 255 gives 12, where plain division would
// give 11.
TEST_P(TintOfAChannel, IsTheProductRoundedToTheNearestLevel) {
    const TintCase& c = GetParam();
    // The channel under test in each of blue, green and red in turn; the others stay white.
    for (size_t channel = 0; channel < 3; ++channel) {
        // One pixel in the buffer's order, so index 0 is blue, 1 green and 2 red. White times
        // white is 255 again, so the two channels not under test must come out unchanged.
        PixelBuffer pixels = {255, 255, 255, 255};
        pixels[channel] = c.beneath;
        Rgb colour{255, 255, 255};
        (channel == 0 ? colour.b : channel == 1 ? colour.g : colour.r) = c.colour;
        const PixelBuffer out = tinted_pixels(pixels, colour);
        ASSERT_EQ(out.size(), 4u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(out[i], i == channel ? c.tinted : 255) << "channel " << channel;
        }
        EXPECT_EQ(out[3], 255); // alpha kept
    }
}

INSTANTIATE_TEST_SUITE_P(Values, TintOfAChannel,
                         ::testing::Values(TintCase{"black_stays_black", 0, 59, 0},
                                           TintCase{"white_takes_the_colour", 255, 59, 59},
                                           TintCase{"white_under_white_stays", 255, 255, 255},
                                           TintCase{"grey_under_yellow_green", 128, 235,
                                                    118}, // 118.04
                                           TintCase{"rounds_up_past_a_half", 100, 235, 92}, // 92.16
                                           TintCase{"one_level_under_half", 50, 59, 12},    // 11.57
                                           TintCase{"anything_under_black_is_black", 200, 0, 0}),
                         test::CaseName{});

TEST(TintOfAPicture, EveryPixelTakesItsOwnProductAndThePictureKeepsItsSize) {
    const PixelBuffer p = picture(37, 23); // pieces of the parallel work do not fit it evenly
    const Rgb colour{200, 100, 50};
    const PixelBuffer out = tinted_pixels(p, colour);
    ASSERT_EQ(out.size(), p.size());
    for (size_t i = 0; i < p.size(); i += 4) {
        // The buffer starts with blue, so the first byte goes with the colour's last component,
        // 50. The three components differ, so a mix-up of red and blue fails here.
        ASSERT_EQ(out[i], (p[i] * 50 + 127) / 255) << i;
        ASSERT_EQ(out[i + 1], (p[i + 1] * 100 + 127) / 255) << i;
        ASSERT_EQ(out[i + 2], (p[i + 2] * 200 + 127) / 255) << i;
        ASSERT_EQ(out[i + 3], 255);
    }
}

std::vector<DrawCall> of_kind(const std::vector<DrawCall>& calls, CallKind kind) {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls) {
        if (c.kind == kind) {
            out.push_back(c);
        }
    }
    return out;
}

// The tolerance is about two and a half of 255 levels. Alpha is not compared, so a translucent
// layer in the colour counts as well.
bool paints_in(const DrawCall& c, Rgb colour) {
    return c.has_colour && fake::near(c.colour.r, colour.r / 255.0f, 0.01f) &&
           fake::near(c.colour.g, colour.g / 255.0f, 0.01f) &&
           fake::near(c.colour.b, colour.b / 255.0f, 0.01f);
}

TEST_F(Highlighter, AStrokeThatCrossesItselfIsOnePaintOfTheTintedCanvas) {
    // A loop: the second half runs back over the first.
    Shape loop{YELLOW, HighlighterShape{18, {{100, 300}, {300, 300}, {200, 200}, {200, 400}}}};
    push_shape(s.history, loop);
    s.ui.tool = ToolKind::rectangle; // no highlighter cursor in the frame
    s.mouse = {700, 580};
    const std::vector<DrawCall> calls = frame();
    const std::vector<DrawCall> strokes = of_kind(calls, CallKind::draw_bitmap_geometry);
    ASSERT_EQ(strokes.size(), 1u);
    const DrawCall& stroke = strokes[0];
    // Taken by reference because the check below compares addresses; a copy would have a buffer of
    // its own.
    const auto& points = std::get<HighlighterShape>(s.history.shapes[0].data).points;
    // One figure through every point, read where the shape keeps them.
    EXPECT_EQ(stroke.lines_data, points.data());
    EXPECT_EQ(stroke.lines_size, 4u);
    ASSERT_EQ(stroke.path.figures.size(), 1u);
    EXPECT_FALSE(stroke.path.figures[0].filled);
    EXPECT_FLOAT_EQ(stroke.width, 18.0f);
    EXPECT_EQ(stroke.stroke, Stroke::chisel);
    // The paint is the frozen screen multiplied by the colour, every pixel of it: where the
    // stroke crosses itself a pixel takes that same value again, not a second tint.
    const fake::FakeBitmap& paint = fake::fake_bitmap(stroke.bitmap);
    ASSERT_EQ(paint.width, 800u);
    ASSERT_EQ(paint.height, 600u);
    EXPECT_EQ(paint.pixels, tinted_pixels(s.screen_pixels, YELLOW));
    // The picture has red 103, green 223 and blue 132 here, which the tint turns into 103, 206 and
    // 31. A second tint would bring blue down to 7, so blue shows a double paint most clearly.
    const size_t crossing = (size_t{300} * 800 + 200) * 4;
    EXPECT_EQ(paint.pixels[crossing + 2], (red_at(200, 300) * 255 + 127) / 255);
    EXPECT_EQ(paint.pixels[crossing + 1], (green_at(200, 300) * 235 + 127) / 255);
    EXPECT_EQ(paint.pixels[crossing], (blue_at(200, 300) * 59 + 127) / 255);
    // Nothing is laid over it in the highlighter's colour.
    for (const DrawCall& c : calls) {
        EXPECT_FALSE(paints_in(c, YELLOW)) << fake::call_name(c.kind);
    }
}

TEST_F(Highlighter, HighlightersLieBeneathEveryOtherShapeWhateverTheirOrder) {
    push_shape(s.history, Shape{PEN_RED, LineShape{4, 1, {150, 310}, {250, 290}}});
    push_shape(s.history, MARK);
    push_shape(s.history, Shape{GREEN, TextShape{28, {120, 280}, "note", TextBackdrop::none}});
    s.ui.tool = ToolKind::rectangle;
    s.mouse = {700, 580};
    const std::vector<DrawCall> calls = frame();
    std::vector<CallKind> order;
    for (const DrawCall& c : calls) {
        // The frame draws more than the shapes, so the line is told by its start point and the
        // text by its words. Of the three only the highlighter changes place: it was pushed second
        // and must be drawn first.
        if (c.kind == CallKind::draw_bitmap_geometry ||
            (c.kind == CallKind::draw_line && c.start == Point{150, 310}) ||
            (c.kind == CallKind::draw_text && c.text == "note")) {
            order.push_back(c.kind);
        }
    }
    EXPECT_EQ(order, (std::vector<CallKind>{CallKind::draw_bitmap_geometry, CallKind::draw_line,
                                            CallKind::draw_text}));
}

TEST_F(Highlighter, TheStrokeBeingDrawnTintsBeneathTheShapesToo) {
    push_shape(s.history, Shape{PEN_RED, LineShape{4, 1, {150, 310}, {250, 290}}});
    tap('H');
    on_left_button_down(s, {100, 300}, NONE);
    on_pointer_move(s, {300, 300}, {}, NONE);
    const std::vector<DrawCall> calls = frame();
    const auto tint = std::find_if(calls.begin(), calls.end(), [](const DrawCall& c) {
        return c.kind == CallKind::draw_bitmap_geometry;
    });
    const auto line = std::find_if(calls.begin(), calls.end(),
                                   [](const DrawCall& c) { return paints_in(c, PEN_RED); });
    ASSERT_NE(tint, calls.end());
    ASSERT_NE(line, calls.end());
    // Both iterators point into the same calls vector, so the distances from its start are
    // positions in drawing order.
    EXPECT_LT(tint - calls.begin(), line - calls.begin());
    // The button is still down, so the stroke is not in the history yet; its points are read
    // directly from the live stroke.
    EXPECT_EQ(tint->lines_data, s.stroke_points.data());
}

struct CanvasCase {
    const char* name;
    CanvasMode mode;
    ColourF flat; // for a board: the board times the colour
};

class OnABoard : public Highlighter, public ::testing::WithParamInterface<CanvasCase> {};

// A board has the same colour everywhere, so the product is a single colour and needs no tinted
// bitmap. On the blackboard, green 0.09 becomes about 0.083 and blue 0.11 about 0.025, while red
// stays 0.08 because yellow's red is full.
TEST_P(OnABoard, ABoardIsTintedAsOneFlatColour) {
    s.ui.canvas_mode = GetParam().mode;
    push_shape(s.history, MARK);
    s.ui.tool = ToolKind::rectangle;
    const std::vector<DrawCall> calls = frame();
    EXPECT_TRUE(of_kind(calls, CallKind::draw_bitmap_geometry).empty());
    // Counted because the checks inside the loop would pass unseen if no chisel stroke were drawn
    // at all.
    int strokes = 0;
    for (const DrawCall& c : of_kind(calls, CallKind::draw_geometry)) {
        if (c.stroke == Stroke::chisel) {
            ++strokes;
            EXPECT_TRUE(fake::near(c.colour, GetParam().flat))
                << c.colour.r << " " << c.colour.g << " " << c.colour.b;
            EXPECT_FLOAT_EQ(c.width, 18.0f);
        }
    }
    EXPECT_EQ(strokes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, OnABoard,
    ::testing::Values(CanvasCase{"whiteboard",
                                 CanvasMode::whiteboard,
                                 {1.0f, 235.0f / 255.0f, 59.0f / 255.0f, 1.0f}},
                      CanvasCase{"blackboard",
                                 CanvasMode::blackboard,
                                 {0.08f, 0.09f * 235.0f / 255.0f, 0.11f * 59.0f / 255.0f, 1.0f}}),
    test::CaseName{});

TEST_F(Highlighter, OnTheBlurredCanvasItTintsTheBlurredCopy) {
    s.ui.canvas_mode = CanvasMode::blurred_screen;
    push_shape(s.history, MARK);
    s.ui.tool = ToolKind::rectangle;
    const std::vector<DrawCall> strokes = of_kind(frame(), CallKind::draw_bitmap_geometry);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(fake::fake_bitmap(strokes[0].bitmap).pixels, tinted_pixels(s.blurred_pixels, YELLOW));
}

// A released bitmap stays in the recorder's list with its flag set, so this counts the bitmaps
// ever made, not those still alive.
size_t bitmaps_made() {
    return fake::canvas().bitmaps.size();
}

TEST_F(Highlighter, TintedCopiesAreMadeOncePerColourAndGoWithTheCapture) {
    const size_t captures = bitmaps_made(); // the screen and its blurred copy
    for (const Rgb colour : {YELLOW, BLUE, GREEN, PEN_RED}) {
        push_shape(s.history, Shape{colour, HighlighterShape{10, {{10, 200}, {700, 200}}}});
    }
    s.ui.tool = ToolKind::rectangle;
    frame();
    // The second frame must find all four copies of the first; the count would grow past four if
    // any were made again.
    frame();
    EXPECT_EQ(bitmaps_made(), captures + 4);
    EXPECT_EQ(fake::canvas().stale_bitmaps, 0);

    // A fifth colour makes room by giving back the copy that served longest ago.
    push_shape(s.history, Shape{Rgb{1, 2, 3}, HighlighterShape{10, {{10, 250}, {700, 250}}}});
    frame();
    size_t released = 0;
    for (const fake::FakeBitmap& b : fake::canvas().bitmaps) {
        released += b.released ? 1 : 0;
    }
    EXPECT_GE(released, 1u);
    EXPECT_EQ(fake::canvas().stale_bitmaps, 0);

    // A new capture: every tinted copy goes, and the next frame tints the new pictures.
    s.screen_pixels = PixelBuffer(s.screen_pixels.size(), 255);
    refresh_capture_bitmaps(s);
    size_t live_tints = 0;
    for (const TintedBitmap& t : s.render.tinted) {
        live_tints += t.bitmap ? 1 : 0;
    }
    EXPECT_EQ(live_tints, 0u);
    // Keeps the first shape only, the yellow one, so the next frame has a single stroke to
    // compare.
    s.history.shapes.resize(1);
    const std::vector<DrawCall> strokes = of_kind(frame(), CallKind::draw_bitmap_geometry);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(fake::fake_bitmap(strokes[0].bitmap).pixels, tinted_pixels(s.screen_pixels, YELLOW));
    EXPECT_EQ(fake::canvas().stale_bitmaps, 0);
}

TEST_F(Highlighter, ALostDeviceTakesTheTintedCopiesAlongAndTheNextFrameMakesThemAgain) {
    push_shape(s.history, MARK);
    s.ui.tool = ToolKind::rectangle;
    frame();
    // Set after a frame that has already made the tinted copy, so there is one to lose. The frames
    // after it give the renderer room to rebuild before the stroke is looked at.
    fake::canvas().lose_target_frames = 1;
    frame();
    frame();
    EXPECT_EQ(fake::canvas().stale_bitmaps, 0);
    const std::vector<DrawCall> strokes = of_kind(frame(), CallKind::draw_bitmap_geometry);
    ASSERT_EQ(strokes.size(), 1u);
    // A bitmap belongs to the device that made it, so the copy must come from the device in use
    // now.
    EXPECT_EQ(fake::fake_bitmap(strokes[0].bitmap).device, fake::canvas().device);
}

TEST_F(Highlighter, WithoutATintedCopyTheStrokeStillShowsInItsColour) {
    push_shape(s.history, MARK);
    s.ui.tool = ToolKind::rectangle;
    // Must be set before the first frame with the stroke, or a tinted copy would already exist and
    // be used.
    fake::canvas().fail_bitmaps = true; // the capture bitmaps exist, no new one can be made
    const std::vector<DrawCall> calls = frame();
    EXPECT_TRUE(of_kind(calls, CallKind::draw_bitmap_geometry).empty());
    int strokes = 0;
    for (const DrawCall& c : of_kind(calls, CallKind::draw_geometry)) {
        if (c.stroke == Stroke::chisel) {
            ++strokes;
            // The fallback is a plain translucent stroke, the highlighter's colour at 0.4 alpha,
            // in place of the multiplied picture.
            EXPECT_TRUE(fake::near(c.colour, to_colour_f(YELLOW, 0.4f)));
        }
    }
    EXPECT_EQ(strokes, 1);
}

} // namespace
} // namespace zeplar
