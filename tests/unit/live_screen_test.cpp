// The live screen: the tools and keys it offers, the switch between drawing and letting the
// pointer through with its Esc rules, the drawing kept across both and across a hide, its
// frames and its saved picture.
#include "case_name.h"
#include "fakes/fake_autostart.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_export.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/actions.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/overlay_capture.h"
#include "input/show_hide.h"
#include "input/snip_save.h"
#include "overlay/live_screen.h"
#include "overlay/status_texts.h"
#include "render/frame.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zeplar {
namespace {

constexpr uint32_t KEY_ESCAPE = 27;
const TimePoint START = TimePoint{} + std::chrono::hours(5);

// The fakes as new, a 1280 x 720 desktop with one display, the pointer at (640, 400), the
// settings in English; then the live screen shown.
void show_live(OverlayState& s) {
    fake::reset_files();
    fake::reset_window();
    fake::reset_run_key();
    fake::reset_screen();
    fake::reset_export();
    forget_cached_settings();
    SettingsRecord settings;
    settings.language = Language::English;
    save_settings(settings);
    fake::set_now(START);
    fake::screen().rect = ScreenRect{0, 0, 1280, 720};
    fake::screen().displays = {DisplayEntry{true, 0, 0, 1280, 720, true}};
    fake::window_log().cursor = ScreenPoint{640, 400};
    OVERLAY_VISIBLE = false;
    s = fake::drawing_state(1280, 720);
    s.hwnd = reinterpret_cast<WindowHandle>(0x1234);
    show_live_overlay(&s);
    s.toast_text.reset();
}

bool toast_is(const OverlayState& s, Message message) {
    return s.toast_text == std::string(message_text(message, Language::English));
}

void drag_rectangle(OverlayState& s, Point from, Point to) {
    s.ui.tool = ToolKind::rectangle;
    on_left_button_down(s, from);
    on_pointer_move(s, to);
    on_left_button_up(s, to, Modifiers{});
}

// The calls the window seam saw since the last look, and none kept for the next.
std::vector<std::string> take_window_calls() {
    std::vector<std::string> calls = fake::window_log().calls;
    fake::window_log().calls.clear();
    return calls;
}

bool has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST(LiveScreen, ShowsLayeredWithoutAPictureOfTheDesktopAndTakesTheKeyboard) {
    OverlayState s;
    show_live(s);
    EXPECT_EQ(s.ui.screen_mode, ScreenMode::live_drawing);
    EXPECT_TRUE(OVERLAY_VISIBLE);
    EXPECT_TRUE(s.render.layered);
    EXPECT_TRUE(s.screen_pixels.empty()) << "the live screen copies no picture";
    EXPECT_TRUE(s.blurred_pixels.empty());
    EXPECT_EQ(s.width, 1280u);
    EXPECT_EQ(s.monitors.size(), 1u);
    EXPECT_EQ(std::count(fake::screen().calls.begin(), fake::screen().calls.end(), "copy"), 0);
    for (const std::string& call : fake::screen().calls) {
        EXPECT_EQ(call.rfind("copy", 0), std::string::npos) << call;
    }
    // Layered before it is placed and shown; the keyboard's owner is remembered before the
    // overlay takes it.
    EXPECT_EQ(fake::window_log().calls,
              (std::vector<std::string>{"layered", "place 0 0 1280 720", "remember_focus", "show",
                                        "register_escape"}));
    // Its frames go to the layered window.
    EXPECT_FALSE(fake::canvas().presents.empty());
    EXPECT_TRUE(fake::canvas().presents.back());
}

TEST(LiveScreen, AFrozenShowAfterwardsIsAPlainWindowOverAFreshPictureAgain) {
    OverlayState s;
    show_live(s);
    hide_overlay(s);
    fake::window_log().calls.clear();
    show_overlay(&s);
    EXPECT_EQ(s.ui.screen_mode, ScreenMode::frozen);
    EXPECT_FALSE(s.render.layered);
    EXPECT_EQ(s.screen_pixels.size(), size_t{1280} * 720 * 4);
    EXPECT_TRUE(has(fake::window_log().calls, "not_layered"));
    EXPECT_FALSE(has(fake::window_log().calls, "remember_focus"));
}

struct OfferCase {
    const char* name;
    uint32_t key; // the tool's default key
    ToolKind tool;
    bool offered_live;
};

void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}

class LiveTools : public ::testing::TestWithParam<OfferCase> {};

// A tap of the tool's key: the tool for good, or on the live screen, for a tool that needs
// the frozen picture, the message and the pen still in hand.
TEST_P(LiveTools, KeysOfferOnlyWhatWorksWithoutAFrozenPicture) {
    const OfferCase& c = GetParam();
    OverlayState s;
    show_live(s);
    ASSERT_EQ(s.ui.tool, ToolKind::freehand);
    on_key_down(s, c.key, false, Modifiers{}, START);
    on_key_up(s, c.key, Modifiers{}, START + Millis(50));
    if (c.offered_live) {
        EXPECT_EQ(s.ui.tool, c.tool) << c.name;
        EXPECT_FALSE(toast_is(s, Message::not_available_live)) << c.name;
    } else {
        EXPECT_EQ(s.ui.tool, ToolKind::freehand) << c.name;
        EXPECT_TRUE(toast_is(s, Message::not_available_live)) << c.name;
        EXPECT_FALSE(s.pipette_pixels) << c.name << ": the picker took a picture";
    }
    EXPECT_EQ(tool_offered(s.ui, c.tool), c.offered_live) << c.name;
    // Its toolbar button says the same.
    if (is_tool(tool_button(c.tool)) || c.tool == ToolKind::snip ||
        c.tool == ToolKind::highlighter) {
        const ToolbarButton button = c.tool == ToolKind::snip          ? ToolbarButton::snip
                                     : c.tool == ToolKind::highlighter ? ToolbarButton::highlighter
                                                                       : tool_button(c.tool);
        EXPECT_EQ(button_offered(s.ui, button), c.offered_live) << c.name;
    }
    // On the frozen overlay every tool is offered.
    UiState frozen = s.ui;
    frozen.screen_mode = ScreenMode::frozen;
    EXPECT_TRUE(tool_offered(frozen, c.tool)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveTools,
                         ::testing::Values(OfferCase{"pen", 'P', ToolKind::freehand, true},
                                           OfferCase{"line", 'L', ToolKind::line, true},
                                           OfferCase{"arrow", 'A', ToolKind::arrow, true},
                                           OfferCase{"rectangle", 'R', ToolKind::rectangle, true},
                                           OfferCase{"mask", 'M', ToolKind::filled_rectangle, true},
                                           OfferCase{"circle", 'C', ToolKind::circle, true},
                                           OfferCase{"badge", 'N', ToolKind::badge, true},
                                           OfferCase{"curve", 'V', ToolKind::curve, true},
                                           OfferCase{"text", 'T', ToolKind::text, true},
                                           OfferCase{"laser", 'K', ToolKind::laser, true},
                                           OfferCase{"blur", 'X', ToolKind::blur, false},
                                           OfferCase{"snip", 'S', ToolKind::snip, false},
                                           OfferCase{"picker", 'I', ToolKind::pipette, false},
                                           OfferCase{"highlighter", 'H', ToolKind::highlighter,
                                                     false}),
                         test::CaseName());

TEST(LiveScreen, ButtonsAndMenuItemsThatNeedTheFrozenPictureOnlySayTheyAreNotAvailable) {
    OverlayState s;
    show_live(s);
    run_button_action(s, tool_button(ToolKind::blur), Point{});
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
    EXPECT_TRUE(toast_is(s, Message::not_available_live));
    s.toast_text.reset();
    run_button_action(s, ToolbarButton::snip, Point{});
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
    EXPECT_TRUE(toast_is(s, Message::not_available_live));

    s.toast_text.reset();
    MenuItemId board;
    board.kind = MenuItemKind::canvas_mode;
    board.canvas = CanvasMode::whiteboard;
    run_menu_action(s, board, 0.0f);
    EXPECT_EQ(s.ui.canvas_mode, CanvasMode::screen);
    EXPECT_TRUE(toast_is(s, Message::not_available_live));

    s.toast_text.reset();
    MenuItemId picker;
    picker.kind = MenuItemKind::pipette;
    run_menu_action(s, picker, 0.0f);
    EXPECT_NE(s.ui.tool, ToolKind::pipette);
    EXPECT_FALSE(s.pipette_pixels);
    EXPECT_TRUE(toast_is(s, Message::not_available_live));

    // What needs no picture still works: the arrow button, the spotlight.
    run_button_action(s, tool_button(ToolKind::arrow), Point{});
    EXPECT_EQ(s.ui.tool, ToolKind::arrow);
    MenuItemId spotlight;
    spotlight.kind = MenuItemKind::spotlight;
    run_menu_action(s, spotlight, 0.0f);
    EXPECT_TRUE(s.ui.spotlight);
}

TEST(LiveScreen, AToolThatNeedsThePictureGivesWayToThePenAtTheShowAndZoomIsOff) {
    OverlayState s;
    show_live(s);
    hide_overlay(s);
    show_overlay(&s);
    run_button_action(s, tool_button(ToolKind::blur), Point{});
    ASSERT_EQ(s.ui.tool, ToolKind::blur);
    hide_overlay(s);
    show_live_overlay(&s);
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
    // Ctrl+plus magnifies nothing here.
    EXPECT_FALSE(on_key_down(s, 0xBB, false, Modifiers{true, false, false}, START));
    EXPECT_FALSE(zoomed(s.view));
}

TEST(LiveScreen, PassingThroughGivesUpEscAndTheKeyboardAndShowsTheOneButton) {
    OverlayState s;
    show_live(s);
    take_window_calls();
    ASSERT_TRUE(toggle_pass_through(s));
    EXPECT_EQ(s.ui.screen_mode, ScreenMode::live_passing);
    EXPECT_TRUE(toast_is(s, Message::live_passing));
    const std::vector<std::string> passing = take_window_calls();
    EXPECT_TRUE(has(passing, "unregister_escape"));
    EXPECT_TRUE(has(passing, "click_through"));
    EXPECT_TRUE(has(passing, "give_back_focus"));
    // Centred near the top of the display under the pointer.
    EXPECT_TRUE(has(passing, "resume_button " + std::to_string((1280 - 44) / 2) + " 30"));
    EXPECT_FALSE(has(passing, "register_escape"));

    // Esc, keys, clicks and the wheel that still reach the overlay are not its own.
    EXPECT_FALSE(on_key_down(s, KEY_ESCAPE, false, Modifiers{}, START));
    EXPECT_FALSE(on_escape_hotkey(s));
    EXPECT_FALSE(on_key_down(s, 'R', false, Modifiers{}, START));
    EXPECT_FALSE(on_left_button_down(s, Point{100, 100}));
    EXPECT_FALSE(on_right_button_down(s));
    EXPECT_TRUE(OVERLAY_VISIBLE);
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
    EXPECT_FALSE(s.drawing);

    // Back to drawing: the keyboard, Esc and the toolbar come back.
    ASSERT_TRUE(toggle_pass_through(s));
    EXPECT_EQ(s.ui.screen_mode, ScreenMode::live_drawing);
    EXPECT_TRUE(toast_is(s, Message::live_drawing));
    const std::vector<std::string> drawing = take_window_calls();
    EXPECT_TRUE(has(drawing, "not_click_through"));
    EXPECT_TRUE(has(drawing, "hide_resume_button"));
    EXPECT_TRUE(has(drawing, "show"));
    EXPECT_TRUE(has(drawing, "register_escape"));

    // Esc takes its levels first, then hides.
    s.ui.open_menu = MenuKind::colour;
    EXPECT_TRUE(on_key_down(s, KEY_ESCAPE, false, Modifiers{}, START));
    EXPECT_EQ(s.ui.open_menu, MenuKind::none);
    EXPECT_TRUE(OVERLAY_VISIBLE);
    on_key_down(s, KEY_ESCAPE, false, Modifiers{}, START);
    EXPECT_FALSE(OVERLAY_VISIBLE);
}

TEST(LiveScreen, SwitchingToPassThroughEndsTheGestureUnderWay) {
    OverlayState s;
    show_live(s);
    s.ui.tool = ToolKind::rectangle;
    on_left_button_down(s, Point{100, 100});
    on_pointer_move(s, Point{300, 300});
    ASSERT_TRUE(s.drawing);
    s.ui.open_menu = MenuKind::display;
    toggle_pass_through(s);
    EXPECT_FALSE(s.drawing);
    EXPECT_EQ(s.ui.open_menu, MenuKind::none);
    EXPECT_TRUE(s.history.shapes.empty()) << "a half-made shape became one";
    EXPECT_TRUE(has(fake::window_log().calls, "release_capture"));
}

TEST(LiveScreen, HidingWhilePassingThroughTakesTheButtonAwayAndTheNextShowDraws) {
    OverlayState s;
    show_live(s);
    toggle_pass_through(s);
    take_window_calls();
    hide_overlay(s);
    const std::vector<std::string> hidden = take_window_calls();
    EXPECT_TRUE(has(hidden, "hide_resume_button"));
    EXPECT_TRUE(has(hidden, "not_click_through"));
    EXPECT_FALSE(OVERLAY_VISIBLE);
    show_live_overlay(&s);
    EXPECT_EQ(s.ui.screen_mode, ScreenMode::live_drawing);
    EXPECT_FALSE(toggle_pass_through(s) && s.ui.screen_mode == ScreenMode::live_drawing);
}

TEST(LiveScreen, TheDrawingStaysAcrossPassingThroughAndComesBackAfterAHideWithCtrlZ) {
    OverlayState s;
    show_live(s);
    drag_rectangle(s, Point{100, 100}, Point{300, 200});
    ASSERT_EQ(s.history.shapes.size(), 1u);
    toggle_pass_through(s);
    EXPECT_EQ(s.history.shapes.size(), 1u);
    toggle_pass_through(s);
    drag_rectangle(s, Point{500, 300}, Point{700, 400});
    ASSERT_EQ(s.history.shapes.size(), 2u);

    on_key_down(s, KEY_ESCAPE, false, Modifiers{}, START);
    ASSERT_FALSE(OVERLAY_VISIBLE);
    show_live_overlay(&s);
    EXPECT_TRUE(s.history.shapes.empty()) << "a show starts empty";
    on_key_down(s, 'Z', false, Modifiers{true, false, false}, START);
    ASSERT_EQ(s.history.shapes.size(), 2u);
    const auto* first = std::get_if<RectangleShape>(&s.history.shapes[0].data);
    const auto* second = std::get_if<RectangleShape>(&s.history.shapes[1].data);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(fake::near(first->end, Point{300, 200}));
    EXPECT_TRUE(fake::near(second->start, Point{500, 300}));
}

TEST(LiveScreen, TheLiveHotkeyShowsTogglesAndTakesTheFrozenOverlayOver) {
    OverlayState s;
    show_live(s);
    hide_overlay(s);
    on_live_hotkey(&s);
    EXPECT_TRUE(OVERLAY_VISIBLE);
    EXPECT_EQ(s.ui.screen_mode, ScreenMode::live_drawing);
    on_live_hotkey(&s);
    EXPECT_EQ(s.ui.screen_mode, ScreenMode::live_passing);
    on_live_hotkey(&s);
    EXPECT_EQ(s.ui.screen_mode, ScreenMode::live_drawing);
    hide_overlay(s);

    // From the frozen overlay: its drawing is kept and comes back on the live screen.
    show_overlay(&s);
    drag_rectangle(s, Point{10, 10}, Point{60, 60});
    on_live_hotkey(&s);
    EXPECT_TRUE(OVERLAY_VISIBLE);
    EXPECT_EQ(s.ui.screen_mode, ScreenMode::live_drawing);
    EXPECT_TRUE(s.history.shapes.empty());
    on_key_down(s, 'Z', false, Modifiers{true, false, false}, START);
    EXPECT_EQ(s.history.shapes.size(), 1u);
}

// A trace of alpha everywhere: while drawing it keeps the clicks on the overlay, and a
// wholly clear picture is one Wine does not show at all (the last one stays on screen).
TEST(LiveScreen, TheLiveHotkeyWaitsWhileASaveAsDialogIsOpen) {
    OverlayState s;
    show_live(s);
    fake::export_log().dialog_answer = std::nullopt; // the dialog is cancelled
    ScreenMode during = ScreenMode::frozen;
    fake::export_log().during_dialog = [&] {
        on_live_hotkey(&s);
        during = s.ui.screen_mode;
    };
    save_display(s, 0, ExportKind::png);
    EXPECT_EQ(during, ScreenMode::live_drawing);
    EXPECT_EQ(s.ui.screen_mode, ScreenMode::live_drawing);
    EXPECT_TRUE(OVERLAY_VISIBLE);
    // Esc is the overlay's again once the dialog is gone.
    EXPECT_EQ(fake::window_log().calls.back(), "register_escape");
}

struct ResumeCase {
    const char* name;
    int32_t cursor_x, cursor_y;
    float x, y;
};

void PrintTo(const ResumeCase& c, std::ostream* os) {
    *os << c.name;
}

class ResumeButtonPlace : public ::testing::TestWithParam<ResumeCase> {};

// The one button goes where the toolbar would: centred near the top of the display under
// the pointer, in virtual-desktop coordinates.
TEST_P(ResumeButtonPlace, FollowsTheDisplayUnderThePointer) {
    const ResumeCase& c = GetParam();
    const std::vector<MonitorInfo> displays = {MonitorInfo{"", 0, 0, 0, 1920, 1080, true},
                                               MonitorInfo{"", 1, -1280, -200, 1280, 1024, false}};
    const Point p = resume_button_position(displays, c.cursor_x, c.cursor_y);
    EXPECT_FLOAT_EQ(p.x, c.x) << c.name;
    EXPECT_FLOAT_EQ(p.y, c.y) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ResumeButtonPlace,
                         ::testing::Values(ResumeCase{"primary", 500, 500, (1920 - 44) / 2, 30},
                                           ResumeCase{"left and above", -600, 0,
                                                      -1280 + (1280 - 44) / 2, -170},
                                           // Outside every display: the first of the list.
                                           ResumeCase{"outside", 5000, 5000, (1920 - 44) / 2, 30}),
                         test::CaseName());

TEST(LiveScreenFrame, ClearsInsteadOfAPictureLeavingATraceOfAlphaEverywhere) {
    OverlayState s;
    show_live(s);
    drag_rectangle(s, Point{100, 100}, Point{300, 200});
    fake::reset_canvas();
    render_frame(s);
    const std::vector<fake::DrawCall> clears = fake::calls_of(fake::CallKind::clear);
    ASSERT_FALSE(clears.empty());
    // A trace of alpha keeps the clicks on the overlay; nothing of the desktop is drawn.
    EXPECT_TRUE(fake::near(clears.front().colour, ColourF{0.0f, 0.0f, 0.0f, 1.0f / 255.0f}));
    EXPECT_TRUE(fake::calls_of(fake::CallKind::draw_bitmap).empty());
    EXPECT_FALSE(fake::calls_of(fake::CallKind::draw_rectangle).empty()) << "the shape";
    const size_t drawing_calls = fake::canvas().calls.size();

    toggle_pass_through(s);
    s.toast_text.reset();
    fake::reset_canvas();
    render_frame(s);
    const std::vector<fake::DrawCall> passing = fake::calls_of(fake::CallKind::clear);
    ASSERT_FALSE(passing.empty());
    EXPECT_TRUE(fake::near(passing.front().colour, ColourF{0.0f, 0.0f, 0.0f, 1.0f / 255.0f}));
    EXPECT_FALSE(fake::calls_of(fake::CallKind::draw_rectangle).empty()) << "the shape stays";
    // No toolbar: far fewer calls than with it.
    EXPECT_LT(fake::canvas().calls.size() + 30, drawing_calls);
    ASSERT_EQ(fake::canvas().presents.size(), 1u);
    EXPECT_TRUE(fake::canvas().presents.front());
}

TEST(LiveScreenSave, TheDesktopIsCopiedWithTheOverlayClearedAndTheDrawingIsDrawnOverIt) {
    OverlayState s;
    show_live(s);
    drag_rectangle(s, Point{100, 100}, Point{300, 200});
    // The screen shows what the overlay presented last: the copy must come after a frame
    // with nothing on it has been presented and composed.
    size_t frames_at_copy = 0;
    bool clear_frame_at_copy = false;
    fake::reset_canvas();
    fake::screen().on_copy = [&] {
        frames_at_copy = fake::canvas().presents.size();
        const auto& calls = fake::canvas().calls;
        const auto last_begin = std::find_if(calls.rbegin(), calls.rend(), [](const auto& c) {
            return c.kind == fake::CallKind::begin_draw;
        });
        // From the last frame's start: a clear with its trace of alpha and the frame's end,
        // nothing else.
        clear_frame_at_copy = std::distance(calls.rbegin(), last_begin) == 2 &&
                              calls[calls.size() - 2].kind == fake::CallKind::clear &&
                              calls[calls.size() - 2].colour.a > 0.0f;
    };
    PixelBuffer drawn(size_t{1280} * 720 * 4, 0x40);
    fake::canvas().layered_frame = drawn;
    fake::screen().calls.clear();
    const PixelBuffer picture = capture_overlay(s);

    const std::vector<std::string>& screen_calls = fake::screen().calls;
    const auto composed =
        std::find(screen_calls.begin(), screen_calls.end(), "wait_for_composition");
    ASSERT_NE(composed, screen_calls.end());
    const auto copied = std::find_if(screen_calls.begin(), screen_calls.end(),
                                     [](const auto& c) { return c.rfind("copy", 0) == 0; });
    ASSERT_NE(copied, screen_calls.end());
    EXPECT_LT(composed - screen_calls.begin(), copied - screen_calls.begin());
    EXPECT_EQ(frames_at_copy, 1u);
    EXPECT_TRUE(clear_frame_at_copy);

    // The read-back frame drew the copy and the shape, and was not shown; afterwards the
    // live screen is shown again.
    EXPECT_FALSE(fake::calls_of(fake::CallKind::draw_bitmap).empty());
    EXPECT_EQ(fake::canvas().presents.size(), 2u);
    // The picture is the frame read back, opaque.
    ASSERT_EQ(picture.size(), drawn.size());
    EXPECT_EQ(picture[0], 0x40);
    EXPECT_EQ(picture[3], 0xFF);
    EXPECT_EQ(picture[picture.size() - 1], 0xFF);
    // The copy served the picture alone.
    EXPECT_TRUE(s.screen_pixels.empty());
    EXPECT_EQ(s.render.screen_bitmap, nullptr);
    EXPECT_FALSE(s.capture_in_progress);
    EXPECT_FALSE(s.live_backdrop);
}

} // namespace
} // namespace zeplar
