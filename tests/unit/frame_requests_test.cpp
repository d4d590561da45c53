// Which events ask for a frame: a shown overlay draws only when something a person can see
// has changed, and the status message's timer brings the frame that takes it away.
#include "case_name.h"
#include "fakes/canvas_recorder.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "overlay/history.h"
#include "overlay/status_message.h"
#include "render/frame.h"
#include "settings/settings.h"
#include "shown_overlay_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeplar {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t SHIFT = 16;
constexpr uint32_t ESC = 27;
constexpr uint32_t F1 = 112;
constexpr uint32_t PLUS = 0xBB;
constexpr Modifiers NONE{};
constexpr Modifiers CTRL_DOWN{true, false, false};

// The show and the key events get this one fixed moment, so a press and its repeat carry the same
// time and the real clock plays no part.
const TimePoint T0 = TimePoint{} + 100s;
const Point CANVAS_A{300, 400};
const Point CANVAS_B{320, 410};

class FrameRequests : public ::testing::Test {
protected:
    void SetUp() override {
        test::show_over_displays(s, 800, 600, {DisplayEntry{true, 0, 0, 800, 600, true}}, T0);
        // Cleared after the show, because the timer tests compare the whole list of calls: one
        // made by the show would stand before the first set_timer.
        fake::window_log().calls.clear();
    }
    void TearDown() override { forget_cached_settings(); }

    OverlayState s;
};

// Sets both fields that hold the tool so that they agree, and writes them directly: a key press
// would run the handler that some rows are there to test.
void use(OverlayState& s, ToolKind tool) {
    s.ui.tool = tool;
    s.selected_tool = tool;
}

bool key(OverlayState& s, uint32_t code, bool repeat, Modifiers m = NONE) {
    return on_key_down(s, code, repeat, m, T0);
}

// The two steps are plain function pointers, so the lambdas in the table can capture nothing and
// reach the overlay through their argument alone.
struct RequestCase {
    const char* name;
    void (*arrange)(OverlayState&); // what went before; its own frames do not count
    bool (*event)(OverlayState&);
    bool frame;
};

// FrameRequests already is a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in that base a second time.
class Requests : public FrameRequests, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(Requests, AskForAFrameOnlyWhenSomethingVisibleChanged) {
    GetParam().arrange(s);
    EXPECT_EQ(GetParam().event(s), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Requests,
    ::testing::Values(
        // Pointer moves over the canvas.
        RequestCase{"pen_move_takes_the_brush_cursor_along",
                    [](OverlayState& s) {
                        use(s, ToolKind::freehand);
                        s.mouse = CANVAS_A;
                    },
                    [](OverlayState& s) { return on_pointer_move(s, CANVAS_B); }, true},
        RequestCase{"pen_move_to_where_the_pointer_was",
                    [](OverlayState& s) {
                        use(s, ToolKind::freehand);
                        // The stored position already equals the one the event brings, so the
                        // picture would come out the same.
                        s.mouse = CANVAS_A;
                    },
                    [](OverlayState& s) { return on_pointer_move(s, CANVAS_A); }, false},
        RequestCase{"text_tool_move_has_no_brush_cursor",
                    [](OverlayState& s) {
                        use(s, ToolKind::text);
                        // The same change of place as in the pen row, from (300, 400) to (320,
                        // 410), yet no frame: this tool draws nothing at the pointer.
                        s.mouse = CANVAS_A;
                    },
                    [](OverlayState& s) { return on_pointer_move(s, CANVAS_B); }, false},
        RequestCase{"snip_tool_move_has_no_brush_cursor",
                    [](OverlayState& s) {
                        use(s, ToolKind::snip);
                        s.mouse = CANVAS_A;
                    },
                    [](OverlayState& s) { return on_pointer_move(s, CANVAS_B); }, false},
        RequestCase{"pipette_move_takes_the_loupe_along",
                    [](OverlayState& s) { use(s, ToolKind::pipette); },
                    [](OverlayState& s) { return on_pointer_move(s, CANVAS_B); }, true},
        RequestCase{"move_of_a_drag_redraws_its_preview",
                    [](OverlayState& s) {
                        // The press goes through the real handler, since it is what starts the
                        // drag; its answer is dropped as part of the arranging.
                        use(s, ToolKind::rectangle);
                        (void)on_left_button_down(s, CANVAS_A);
                    },
                    [](OverlayState& s) { return on_pointer_move(s, CANVAS_B); }, true},
        RequestCase{"pen_press_that_drops_the_picked_shape_takes_its_box_away",
                    [](OverlayState& s) {
                        use(s, ToolKind::freehand);
                        // The line runs from x 100 to 500 at y 300. Alt + click at its middle,
                        // (300, 300), picks it, and the release ends that gesture. The plain press
                        // at (600, 500), 100 past its end and 200 below, then drops the pick.
                        push_shape(s.history, Shape{{255, 0, 0}, LineShape{4, 1, {100, 300},
                                                                          {500, 300}}});
                        const Modifiers alt{false, false, true};
                        (void)on_left_button_down(s, {300, 300}, alt);
                        (void)on_left_button_up(s, {300, 300}, alt);
                    },
                    [](OverlayState& s) { return on_left_button_down(s, {600, 500}); }, true},
        RequestCase{"pen_press_without_a_picked_shape",
                    [](OverlayState& s) { use(s, ToolKind::freehand); },
                    [](OverlayState& s) { return on_left_button_down(s, {600, 500}); }, false},
        // Keys whose repeat changes nothing.
        RequestCase{"tool_key_repeat", [](OverlayState& s) { (void)key(s, 'A', false); },
                    [](OverlayState& s) { return key(s, 'A', true); }, false},
        RequestCase{"shift_repeat", [](OverlayState& s) { (void)key(s, SHIFT, false); },
                    [](OverlayState& s) { return key(s, SHIFT, true); }, false},
        RequestCase{"esc_repeat", [](OverlayState& s) { s.ui.open_menu = MenuKind::main; },
                    [](OverlayState& s) { return key(s, ESC, true); }, false},
        RequestCase{"f1_repeat", [](OverlayState& s) { (void)key(s, F1, false); },
                    [](OverlayState& s) { return key(s, F1, true); }, false},
        RequestCase{"ctrl_plus_repeat",
                    [](OverlayState& s) { (void)key(s, PLUS, false, CTRL_DOWN); },
                    [](OverlayState& s) { return key(s, PLUS, true, CTRL_DOWN); }, false},
        // Keys that change what is shown.
        RequestCase{"tool_key_press_takes_its_tool",
                    [](OverlayState& s) { use(s, ToolKind::freehand); },
                    [](OverlayState& s) { return key(s, 'A', false); }, true},
        RequestCase{"esc_closes_the_menu", [](OverlayState& s) { s.ui.open_menu = MenuKind::main; },
                    [](OverlayState& s) { return key(s, ESC, false); }, true},
        // The status message's timer.
        RequestCase{"status_tick_before_the_expiry",
                    [](OverlayState& s) {
                        show_toast(s, "Undo");
                        // 200 ms short of the 2200 ms the message stays, so it is still shown and
                        // nothing changes.
                        fake::advance(Millis(2000));
                    },
                    [](OverlayState& s) { return on_toast_tick(s); }, false},
        RequestCase{"status_tick_at_the_expiry",
                    [](OverlayState& s) {
                        show_toast(s, "Undo");
                        // The moment of expiry itself, at exactly 2200 ms, already counts as
                        // expired.
                        fake::advance(Millis(2200));
                    },
                    [](OverlayState& s) { return on_toast_tick(s); }, true},
        RequestCase{"status_tick_after_the_message_went_with_a_hide",
                    [](OverlayState& s) {
                        show_toast(s, "Undo");
                        // Only the text is dropped, so the tick past the expiry finds nothing to
                        // take away and the screen stays as it is.
                        s.toast_text.reset();
                        fake::advance(Millis(2200));
                    },
                    [](OverlayState& s) { return on_toast_tick(s); }, false}),
    test::CaseName());

// ---- the status message's timer -----------------------------------------------------------

TEST_F(FrameRequests, TheTimerIsSetForTheExpiryAndClearedWithTheMessage) {
    show_toast(s, "Undo");
    // The whole list is compared, so this also shows that the message makes no other window call.
    // The last number is the period in milliseconds.
    EXPECT_EQ(fake::window_log().calls, (std::vector<std::string>{"set_timer 9999 2200"}));
    // A tick that comes early sets the timer again for what is left, rounded up.
    fake::advance(Millis(2195));
    // 2200 - 2195 = 5 ms are left: the message stays, no frame is asked for and the timer is set
    // again for the rest.
    EXPECT_FALSE(on_toast_tick(s));
    EXPECT_EQ(fake::window_log().calls.back(), "set_timer 9999 5");
    // 4.5 of the 5 ms pass, which leaves 0.5. Rounded up that is a timer of 1 ms; cut down to
    // whole milliseconds it would be 0.
    fake::set_now(monotonic_now() + 4500us);
    EXPECT_FALSE(on_toast_tick(s));
    EXPECT_EQ(fake::window_log().calls.back(), "set_timer 9999 1");
    EXPECT_TRUE(s.toast_text.has_value());
    // At the expiry the message goes with its timer, and the frame without it is due.
    fake::set_now(s.toast_expiry);
    EXPECT_TRUE(on_toast_tick(s));
    EXPECT_FALSE(s.toast_text.has_value());
    EXPECT_EQ(fake::window_log().calls.back(), "kill_timer 9999");
}

TEST_F(FrameRequests, AMessageDroppedByAHideLeavesTheTimerToItsOwnPeriod) {
    show_toast(s, "Undo");
    s.toast_text.reset();
    fake::advance(Millis(1000));
    // With no text the tick returns false and touches no timer, unlike an early tick with the
    // message still shown, which sets the timer again.
    EXPECT_FALSE(on_toast_tick(s));
    EXPECT_EQ(fake::window_log().calls, (std::vector<std::string>{"set_timer 9999 2200"}));
}

// ---- frames the system asks for again ------------------------------------------------------

TEST(FrameAgain, OnlyALostFrameAsksForAnother) {
    OverlayState state = fake::drawing_state(64, 32);
    EXPECT_FALSE(render_frame(state));
    fake::canvas().lose_target_frames = 1;
    EXPECT_TRUE(render_frame(state)); // lost; made again at once, and the next frame shows
    EXPECT_FALSE(render_frame(state));
    fake::canvas().lose_target_frames = 1;
    // Both faults are set for a single use: the frame is lost and the first try at a new target
    // fails too. The answer must still be true, or this frame would bring no second try.
    fake::canvas().failing_recreations = 1;
    EXPECT_TRUE(render_frame(state)); // lost, and no new target yet
    EXPECT_EQ(state.render.render_target, nullptr);
    EXPECT_FALSE(render_frame(state)); // made this time: drawn
    // An emptied context has no target either, but here the answer is false: asking again would
    // bring frame after frame that cannot be drawn.
    state.render = RenderContext{};
    EXPECT_FALSE(render_frame(state)); // nothing to draw with, nothing to try again
}

} // namespace
} // namespace zeplar
