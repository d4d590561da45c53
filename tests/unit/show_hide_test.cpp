#include "canvas/render_context.h"
#include "capture/blur.h"
#include "case_name.h"
#include "input/show_hide.h"
#include "ui/toolbar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zeplar {
namespace {

// The last field is true for index 0 alone, so the first monitor in a list is the primary one.
MonitorInfo monitor(uint64_t index, int32_t left, int32_t top, int32_t width, int32_t height) {
    return MonitorInfo{"", index, left, top, width, height, index == 0};
}

struct PlacementCase {
    const char* name;
    std::vector<MonitorInfo> monitors;
    // The top-left of the whole desktop in screen coordinates. The cursor is given in the same
    // coordinates, while the expected toolbar position is relative to this origin.
    int32_t origin_x, origin_y;
    // Width of the whole desktop, which is what the toolbar is centred on when the monitor list is
    // empty.
    uint32_t width;
    int32_t cursor_x, cursor_y;
    float toolbar_x, toolbar_y;
};

class ToolbarPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(ToolbarPlacement, FollowsTheDisplayUnderThePointer) {
    const PlacementCase& c = GetParam();
    // 1110 is the toolbar's width, the same number that the expected positions below subtract
    // before halving.
    const Point p = toolbar_position(c.monitors, c.origin_x, c.origin_y, c.width, 1110.0f,
                                     c.cursor_x, c.cursor_y);
    EXPECT_FLOAT_EQ(p.x, c.toolbar_x) << c.name;
    EXPECT_FLOAT_EQ(p.y, c.toolbar_y) << c.name;
}

// The displays meet at x = 1920 and together are 1920 + 2560 = 4480 wide, the width passed with
// them below.
const std::vector<MonitorInfo> TWO = {monitor(0, 0, 0, 1920, 1080),
                                      monitor(1, 1920, 0, 2560, 1440)};
// The secondary display sits left of the primary and above its top: the origin is negative.
const std::vector<MonitorInfo> THREE = {monitor(0, 0, 0, 1920, 1080),
                                        monitor(1, -1280, -200, 1280, 1024),
                                        monitor(2, 1920, 0, 1000, 800)};

// For "primary with negative origin" the display starts at 0 - (-1280) = 1280, centring adds (1920
// - 1110) / 2 = 405, and y is 0 - (-200) + 30 = 230. A display's right edge does not belong to it,
// so a cursor at 4480 counts as outside. With no monitors a desktop 1920 wide gives 405, but one
// of 800 cannot hold the toolbar and falls back to 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolbarPlacement,
    ::testing::Values(
        PlacementCase{"right monitor", TWO, 0, 0, 4480, 2500, 700, 1920 + (2560 - 1110) * 0.5f, 30},
        PlacementCase{"left monitor", TWO, 0, 0, 4480, 5, 5, (1920 - 1110) * 0.5f, 30},
        // The right edge of the rightmost display lies outside it: the first display is used.
        PlacementCase{"on the right edge", TWO, 0, 0, 4480, 4480, 10, (1920 - 1110) * 0.5f, 30},
        PlacementCase{"outside every monitor", TWO, 0, 0, 4480, -50, -50, (1920 - 1110) * 0.5f, 30},
        PlacementCase{"negative origin", THREE, -1280, -200, 4200, -600, 100, (1280 - 1110) * 0.5f,
                      30},
        PlacementCase{"primary with negative origin", THREE, -1280, -200, 4200, 100, 100,
                      1280 + (1920 - 1110) * 0.5f, 230},
        // 1000 is narrower than the toolbar plus 20: 10 px from the display's left edge.
        PlacementCase{"narrow monitor", THREE, -1280, -200, 4200, 2000, 100, 3200 + 10, 230},
        PlacementCase{"no monitors", {}, 0, 0, 1920, 0, 0, 405, 30},
        PlacementCase{"no monitors, narrow", {}, 0, 0, 800, 0, 0, 20, 30}),
    test::CaseName());

// A toolbar of odd width is not centred on a half pixel, which would blur its edges and texts.
TEST(ToolbarPlacement, StandsOnAWholePixel) {
    EXPECT_FLOAT_EQ(toolbar_position(TWO, 0, 0, 4480, 1197.0f, 5, 5).x, 361.0f);
    EXPECT_FLOAT_EQ(toolbar_position({}, 0, 0, 1280, 1197.0f, 0, 0).x, 41.0f);
}

} // namespace
} // namespace zeplar

#include "fakes/canvas_recorder.h"
#include "fakes/fake_autostart.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_window.h"
#include "input/actions.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "overlay/history.h"
#include "updater/pending_update.h"

#include <algorithm>
#include <tuple>

namespace zeplar {
namespace {

class ShowHide : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset_screen();
        fake::reset_window();
        fake::reset_run_key();
        // The process-wide settings copy starts from the defaults in every test.
        save_settings(SettingsRecord{});
        fake::reset_files();
        fake::reset_run_key();
        forget_settings_notices();
        // Two displays, the secondary one left of the primary.
        fake::screen().rect = ScreenRect{-1280, 0, 3200, 1080};
        fake::screen().displays = {DisplayEntry{true, 0, 0, 1920, 1080, true},
                                   DisplayEntry{true, -1280, 0, 0, 1024, false}};
        fake::window_log().cursor = ScreenPoint{-100, 500};
        OVERLAY_VISIBLE = false;
    }

    // A state as a previous show and some drawing leave it.
    OverlayState used_state() {
        // Nearly every field here differs from a fresh state, so a reset that show or hide forgets
        // is noticed. The size of 10 by 10 cannot be mistaken for the fake desktop's.
        OverlayState s;
        s.hwnd = reinterpret_cast<WindowHandle>(0x1234);
        s.width = 10;
        s.height = 10;
        push_shape(s.history, Shape{{1, 2, 3}, BadgeShape{4, 1, {1, 1}, {1, 1}, 1}});
        push_shape(s.history, Shape{{1, 2, 3}, LineShape{4, 1, {1, 1}, {5, 5}}});
        // Taking the line back leaves the badge in the shapes and gives the redo list an entry, so
        // the tests see both being emptied.
        undo(s.history);
        s.curve_pending = true;
        s.snip_rect_valid = true;
        s.text_active = true;
        s.text_buffer = "typed";
        s.toast_text = "old";
        s.ui.open_menu = MenuKind::colour;
        // A default id still makes the optional hold a value, which is enough to check that it
        // gets cleared.
        s.ui.hovered_menu_item = MenuItemId{};
        s.dialog = DialogKind::about;
        s.dialog_hover = DialogHover::close;
        // A tool held for a moment: the arrow is temporary and held_since is set, while
        // selected_tool below names the circle to go back to.
        s.temporary_tool = ToolKind::arrow;
        s.held_since = monotonic_now();
        s.ui.tool = ToolKind::circle;
        s.selected_tool = ToolKind::circle;
        // Tool, width, colour and canvas mode are the user's choices. They must outlive a show,
        // and colour and width are written to the settings on hide.
        s.ui.stroke_width = 9.0f;
        set_colour(s.ui, Rgb{10, 20, 30});
        s.ui.canvas_mode = CanvasMode::blackboard;
        return s;
    }
};

TEST_F(ShowHide, ShowTakesAFreshCaptureAndStartsAnEmptyDrawing) {
    OverlayState s = used_state();
    show_overlay(&s);

    EXPECT_EQ(s.origin_x, -1280);
    EXPECT_EQ(s.width, 3200u);
    EXPECT_EQ(s.height, 1080u);
    EXPECT_EQ(s.screen_pixels.size(), 3200u * 1080u * 4u);
    EXPECT_EQ(s.blurred_pixels.size(), s.screen_pixels.size());
    ASSERT_EQ(s.ui.displays.size(), 2u);
    EXPECT_EQ(s.ui.displays[1].left, -1280);
    EXPECT_FLOAT_EQ(s.ui.layout_width, 3200.0f);

    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_TRUE(s.history.redo.empty());
    EXPECT_EQ(s.history.next_badge, 1u);
    EXPECT_FALSE(s.curve_pending || s.snip_rect_valid || s.text_active);
    EXPECT_TRUE(s.text_buffer.empty());
    EXPECT_FALSE(s.toast_text.has_value());
    EXPECT_EQ(s.ui.open_menu, MenuKind::none);
    EXPECT_FALSE(s.ui.hovered_menu_item.has_value());
    EXPECT_EQ(s.dialog, DialogKind::none);
    EXPECT_EQ(s.dialog_hover, DialogHover::none);
    EXPECT_EQ(s.temporary_tool, std::nullopt);
    EXPECT_FALSE(s.held_since.has_value());

    // The pointer at (-100, 500) is on the left display, which starts at the origin.
    EXPECT_FLOAT_EQ(s.mouse.x, 1180.0f);
    EXPECT_FLOAT_EQ(s.mouse.y, 500.0f);
    // Centred on that display by the width a paint of it measures, whole inside it.
    UiState painted = s.ui;
    RenderContext context = create_render_context(nullptr, 3200, 1080);
    draw_toolbar(painted, context);
    EXPECT_FLOAT_EQ(s.ui.toolbar_width, painted.toolbar_width);
    EXPECT_FLOAT_EQ(s.ui.toolbar_x, std::floor((1280.0f - painted.toolbar_width) * 0.5f));
    EXPECT_LE(s.ui.toolbar_x + painted.toolbar_width, 1280.0f);
    EXPECT_FLOAT_EQ(s.ui.toolbar_y, 30.0f);

    // Kept across shows.
    EXPECT_EQ(s.ui.tool, ToolKind::circle);
    EXPECT_FLOAT_EQ(s.ui.stroke_width, 9.0f);
    EXPECT_EQ(s.ui.canvas_mode, CanvasMode::blackboard);

    EXPECT_TRUE(OVERLAY_VISIBLE.load());
    EXPECT_EQ(fake::window_log().calls,
              (std::vector<std::string>{"place -1280 0 3200 1080", "show", "register_escape"}));
}

TEST_F(ShowHide, ShowWithoutStateDoesNothing) {
    show_overlay(nullptr);
    EXPECT_FALSE(OVERLAY_VISIBLE.load());
    EXPECT_TRUE(fake::window_log().calls.empty());
    // The empty screen log shows that no capture was started either.
    EXPECT_TRUE(fake::screen().calls.empty());
}

TEST_F(ShowHide, HideSavesColourAndWidthAndDropsTheDrawing) {
    OverlayState s = used_state();
    OVERLAY_VISIBLE = true;
    s.ui.tool = ToolKind::pipette;
    s.tool_before_pipette = ToolKind::arrow;
    s.pipette_pixels = PixelBuffer(16, 0);
    s.hue_dragging = true;
    hide_overlay(s);

    EXPECT_FALSE(OVERLAY_VISIBLE.load());
    // The hue slider was being dragged: the mouse is given back before the window goes.
    EXPECT_EQ(fake::window_log().calls,
              (std::vector<std::string>{"unregister_escape", "release_capture", "kill_timer 9996",
                                        "hide"}));
    EXPECT_TRUE(s.history.shapes.empty()); // the committed text went with the rest
    EXPECT_TRUE(s.history.redo.empty());
    EXPECT_FALSE(s.text_active || s.curve_pending || s.snip_rect_valid || s.hue_dragging);
    EXPECT_FALSE(s.toast_text.has_value());
    EXPECT_FALSE(s.pipette_pixels.has_value());
    // The pipette took over from the arrow spring, which ends with the hide: the pipette
    // gives back the selected tool.
    EXPECT_EQ(s.ui.tool, ToolKind::circle);
    EXPECT_EQ(s.dialog, DialogKind::none);
    EXPECT_EQ(s.ui.open_menu, MenuKind::none);

    const auto& files = fake::files().files;
    const auto saved = files.find("C:\\Tools\\Zeplar.json");
    ASSERT_NE(saved, files.end());
    EXPECT_NE(saved->second.find("\"last_color\": [10, 20, 30],\n"), std::string::npos);
    EXPECT_NE(saved->second.find("\"last_thickness\": 9.0,\n"), std::string::npos);
}

TEST_F(ShowHide, HideKeepsTheOtherSettingsAsTheFileHasThem) {
    // Written after SetUp saved the default settings, so hiding has to carry over the file's own
    // language and hotkey while it adds the colour. The hotkey is the last entry here and gets a
    // comma in the expected text, since more entries follow it.
    fake::files().files["C:\\Tools\\Zeplar.json"] =
        "{\n  \"language\": \"en\",\n  \"global_hotkey\": \"F8\"\n}\n";
    OverlayState s = used_state();
    // OVERLAY_VISIBLE is still false from SetUp, so the settings are saved without the overlay
    // being marked as visible.
    hide_overlay(s);
    const std::string& text = fake::files().files["C:\\Tools\\Zeplar.json"];
    EXPECT_NE(text.find("\"language\": \"en\",\n"), std::string::npos);
    EXPECT_NE(text.find("\"global_hotkey\": \"F8\",\n"), std::string::npos);
    EXPECT_NE(text.find("\"last_color\": [10, 20, 30],\n"), std::string::npos);
}

// A settings file saved as Latin-2 by a text editor: every hide keeps its bytes, and the first
// one tells the person, in the language the file names, that it could not be read and that
// the settings could not be saved.
TEST_F(ShowHide, HideKeepsAFileThatCannotBeReadAndSaysSoOnce) {
    const std::string latin2 = "{\"language\": \"en\", \"global_hotkey\": \"Ctrl+\xF5\"}";
    fake::files().files["C:\\Tools\\Zeplar.json"] = latin2;
    OverlayState s = used_state();
    hide_overlay(s);
    EXPECT_EQ(fake::files().files["C:\\Tools\\Zeplar.json"], latin2);
    const std::vector<std::string> expected = {
        "unregister_escape", "kill_timer 9996", "hide",
        "warning_box Zeplar Settings: The settings could not be read, so Zeplar starts with its "
        "defaults. The file was kept unchanged at:\nC:\\Tools\\Zeplar.json",
        "warning_box Zeplar Settings: The settings could not be saved to:\nC:\\Tools\\Zeplar.json\n"
        "The file there cannot be read, so it is not written over."};
    EXPECT_EQ(fake::window_log().calls, expected);

    fake::reset_window();
    hide_overlay(s);
    EXPECT_EQ(fake::files().files["C:\\Tools\\Zeplar.json"], latin2);
    EXPECT_EQ(fake::window_log().calls,
              (std::vector<std::string>{"unregister_escape", "kill_timer 9996", "hide"}));
}

// Every drag under way ends when the overlay is shown or hidden, and the mouse is given back
// once.
struct DragCase {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*begin)(OverlayState&);
};

// These set the flags and points of a drag directly, without mouse events, so a case depends on
// nothing but what show and hide do with them.
const DragCase DRAG_CASES[] = {
    {"pen_stroke",
     [](OverlayState& s) {
         s.ui.tool = ToolKind::freehand;
         s.drawing = true;
         s.drag_start = {10, 10};
         s.stroke_points = {{10, 10}, {20, 25}, {40, 30}};
     }},
    {"arrow_drag",
     [](OverlayState& s) {
         s.ui.tool = ToolKind::arrow;
         s.drawing = true;
         s.drag_start = {10, 10};
         s.stroke_points = {{10, 10}};
     }},
    {"snip_drag",
     [](OverlayState& s) {
         s.ui.tool = ToolKind::snip;
         s.snip_dragging = true;
         s.snip_drag_start = {5, 5};
     }},
    {"toolbar_drag", [](OverlayState& s) { s.toolbar_dragging = true; }},
    {"hue_slider", [](OverlayState& s) { s.hue_dragging = true; }},
    {"shade_slider", [](OverlayState& s) { s.shade_dragging = true; }},
};

// Uses WithParamInterface because ShowHide already derives from testing::Test; TestWithParam would
// bring in that base a second time.
class DragAtShowOrHide : public ShowHide,
                         public ::testing::WithParamInterface<std::tuple<DragCase, bool>> {};

TEST_P(DragAtShowOrHide, EndsAndGivesTheMouseBack) {
    const auto& [drag, showing] = GetParam();
    OverlayState s = used_state();
    drag.begin(s);
    if (showing) {
        show_overlay(&s);
    } else {
        hide_overlay(s);
    }
    // All the flags are checked in every case, not just the one the drag set.
    EXPECT_FALSE(s.drawing);
    EXPECT_TRUE(s.stroke_points.empty());
    EXPECT_FALSE(s.snip_dragging);
    EXPECT_FALSE(s.toolbar_dragging);
    EXPECT_FALSE(s.hue_dragging);
    EXPECT_FALSE(s.shade_dragging);
    const auto& calls = fake::window_log().calls;
    // Exactly one: none would leave the mouse captured, and two would mean it was given back twice
    // for one drag.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "release_capture"), 1);
}

// Combine pairs the six drags with false and true, which makes twelve tests, named for instance
// pen_stroke_hide and pen_stroke_show.
INSTANTIATE_TEST_SUITE_P(Cases, DragAtShowOrHide,
                         ::testing::Combine(::testing::ValuesIn(DRAG_CASES), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_show" : "_hide");
                         });

// The counterpart to the drag cases: without a drag, neither show nor hide may release a capture
// the overlay does not hold.
TEST_F(ShowHide, NothingDraggedNothingGivenBack) {
    OverlayState s = used_state();
    show_overlay(&s);
    hide_overlay(s);
    const auto& calls = fake::window_log().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "release_capture"), 0);
}

// A hotkey pressed in the middle of a pen stroke: the stroke is gone at the next show, and the
// button's release there makes no shape out of it.
TEST_F(ShowHide, AStrokeCutShortByAHotkeyLeavesNothingForTheNextShow) {
    OverlayState s = used_state();
    s.history = ShapeHistory{};
    s.ui.tool = ToolKind::freehand;
    // Set along with the current tool, because ending the temporary arrow left by used_state can
    // put the selected tool back, and that would be the circle.
    s.selected_tool = ToolKind::freehand;
    show_overlay(&s);
    // The stroke stays clear of the toolbar, which starts at x = 85 and is 1110 wide, so it ends
    // at 1195.
    on_left_button_down(s, Point{1500, 600});
    on_pointer_move(s, Point{1550, 640});
    on_pointer_move(s, Point{1600, 700});
    // Makes sure a stroke was really under way; otherwise the checks after the second show would
    // pass without testing anything.
    ASSERT_TRUE(s.drawing);
    ASSERT_GE(s.stroke_points.size(), 2u);

    hide_overlay(s);
    show_overlay(&s);
    EXPECT_FALSE(s.drawing);
    EXPECT_TRUE(s.stroke_points.empty());
    // The release arrives with no press since the show, as when the button was held down
    // throughout.
    on_left_button_up(s, Point{1650, 720}, Modifiers{});
    EXPECT_TRUE(s.history.shapes.empty());
}

// The snip is a moment's tool: a show after it starts with the drawing tool used before, however
// the snip was chosen.
TEST_F(ShowHide, AShowAfterASnipStartsWithTheDrawingToolUsedBefore) {
    const TimePoint t = TimePoint{} + std::chrono::seconds(100);
    for (const bool by_key : {true, false}) {
        OverlayState s = used_state();
        show_overlay(&s);
        ASSERT_TRUE(on_key_down(s, 'R', false, Modifiers{}, t));
        on_key_up(s, 'R', Modifiers{}, t);
        ASSERT_EQ(s.ui.tool, ToolKind::rectangle);
        if (by_key) {
            on_key_down(s, 'S', false, Modifiers{}, t);
            on_key_up(s, 'S', Modifiers{}, t);
        } else {
            run_button_action(s, ToolbarButton::snip, Point{});
        }
        ASSERT_EQ(s.ui.tool, ToolKind::snip) << by_key;
        hide_overlay(s);
        show_overlay(&s);
        EXPECT_EQ(s.ui.tool, ToolKind::rectangle) << by_key;
        EXPECT_EQ(s.selected_tool, ToolKind::rectangle) << by_key;
    }
}

TEST_F(ShowHide, KnownNewerReleaseIsAnnouncedAtEveryShow) {
    set_pending_update(ReleaseInfo{"v0.4.0", "Zeplar v0.4.0", "", std::nullopt});
    OverlayState s = used_state();
    show_overlay(&s);
    ASSERT_TRUE(s.toast_text.has_value());
    EXPECT_EQ(*s.toast_text, "Új Zeplar verzió érhető el: v0.4.0 (Logo menü)");
    // Clears the message by hand, so the second show has to put it up again and an old one cannot
    // pass for it.
    s.toast_text.reset();
    show_overlay(&s);
    EXPECT_TRUE(s.toast_text.has_value());
}

// A desktop whose pixels tell apart position and channel, as the screen gives it (fourth
// bytes 0).
PixelBuffer desktop_picture(int32_t w, int32_t h, uint8_t salt) {
    PixelBuffer p(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < p.size(); ++i) {
        // i * 7 alone repeats after 256 bytes, or 64 pixels; the i / 4096 term shifts the pattern
        // further on, so displaced rows are noticed. The salt keeps the two pictures of a test
        // apart. With salt 1 the first pixel is 1, 8, 15, 0.
        p[i] = i % 4 == 3 ? 0 : static_cast<uint8_t>(i * 7 + i / 4096 + salt);
    }
    return p;
}

struct Desktop {
    ScreenRect rect;
    std::vector<DisplayEntry> displays;
};

struct ReshowCase {
    const char* name;
    Desktop first;
    Desktop second;
};

class ShowAgain : public ShowHide, public ::testing::WithParamInterface<ReshowCase> {};

// The second show refills the first show's buffers. Whether a display was unplugged, added or
// nothing changed, the state ends with the new desktop's size, its exact pixels made opaque
// and their blurred copy.
TEST_P(ShowAgain, TakesTheNewDesktopsSizeAndPixels) {
    const ReshowCase& c = GetParam();
    fake::Screen& screen = fake::screen();
    OverlayState s = used_state();
    screen.rect = c.first.rect;
    screen.displays = c.first.displays;
    screen.picture = desktop_picture(c.first.rect.width, c.first.rect.height, 1);
    show_overlay(&s);
    // Kept for comparing addresses and not for reading, since a show with another size may move
    // the buffers.
    const uint8_t* kept = s.screen_pixels.data();
    const uint8_t* kept_blurred = s.blurred_pixels.data();

    screen.rect = c.second.rect;
    screen.displays = c.second.displays;
    screen.picture = desktop_picture(c.second.rect.width, c.second.rect.height, 2);
    // Forgets the first show's copy, so the count of one further down belongs to the second show.
    screen.copy_targets.clear();
    show_overlay(&s);

    const auto w = static_cast<uint32_t>(c.second.rect.width);
    const auto h = static_cast<uint32_t>(c.second.rect.height);
    EXPECT_EQ(s.origin_x, c.second.rect.left);
    EXPECT_EQ(s.origin_y, c.second.rect.top);
    EXPECT_EQ(s.width, w);
    EXPECT_EQ(s.height, h);
    EXPECT_FLOAT_EQ(s.ui.layout_width, static_cast<float>(w));
    EXPECT_EQ(s.monitors.size(), c.second.displays.size());
    EXPECT_EQ(s.ui.displays.size(), c.second.displays.size());
    // The screen delivers 0 in each fourth byte and the state must hold 255 there, so the expected
    // picture is changed in the same way.
    PixelBuffer expected = screen.picture;
    for (size_t i = 3; i < expected.size(); i += 4) {
        expected[i] = 255;
    }
    ASSERT_EQ(s.screen_pixels.size(), size_t{w} * h * 4);
    EXPECT_TRUE(s.screen_pixels == expected);
    // The expected copy comes from blur_capture itself, so this checks that the blur was made from
    // the new pixels, not how the blur looks.
    EXPECT_TRUE(s.blurred_pixels == blur_capture(expected, w, h));
    ASSERT_EQ(screen.copy_targets.size(), 1u);
    // The copy must go straight into the state's own buffer, without one in between.
    EXPECT_EQ(screen.copy_targets[0], s.screen_pixels.data());
    const bool same_size =
        c.first.rect.width == c.second.rect.width && c.first.rect.height == c.second.rect.height;
    // With an unchanged size both buffers must be reused. For other sizes nothing is asked about
    // the address, because growing may need new memory.
    if (same_size) {
        EXPECT_EQ(s.screen_pixels.data(), kept);
        EXPECT_EQ(s.blurred_pixels.data(), kept_blurred);
    }
    EXPECT_EQ(fake::window_log().calls.back(), "register_escape");
}

// The desktop spans both displays: 160 + 240 = 400 wide and as high as the taller one, 120.
const Desktop TWO_DISPLAYS{
    ScreenRect{-160, 0, 400, 120},
    {DisplayEntry{true, 0, 0, 240, 120, true}, DisplayEntry{true, -160, 0, 0, 100, false}}};
const Desktop ONE_DISPLAY{ScreenRect{0, 0, 240, 120}, {DisplayEntry{true, 0, 0, 240, 120, true}}};
// The third display reaches above the others, so the origin is negative in both directions: 480 -
// (-160) = 640 wide and 160 - (-40) = 200 high.
const Desktop THREE_DISPLAYS{ScreenRect{-160, -40, 640, 200},
                             {DisplayEntry{true, 0, 0, 240, 120, true},
                              DisplayEntry{true, -160, 0, 0, 100, false},
                              DisplayEntry{true, 240, -40, 480, 160, false}}};

// The pairs make the buffers shrink, grow and keep their size; "unchanged" is the one that reaches
// the check for reused memory.
INSTANTIATE_TEST_SUITE_P(
    Desktops, ShowAgain,
    ::testing::Values(ReshowCase{"unplugged", TWO_DISPLAYS, ONE_DISPLAY},
                      ReshowCase{"added", TWO_DISPLAYS, THREE_DISPLAYS},
                      ReshowCase{"added_to_one", ONE_DISPLAY, TWO_DISPLAYS},
                      ReshowCase{"unchanged", TWO_DISPLAYS, TWO_DISPLAYS},
                      // Too small to blur after the change: the blurred copy is a plain copy.
                      ReshowCase{"tiny", ONE_DISPLAY,
                                 Desktop{ScreenRect{0, 0, 12, 40},
                                         {DisplayEntry{true, 0, 0, 12, 40, true}}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zeplar

namespace zeplar {
namespace {

// The frame drawn at start-up is the first show's: the show finds the toolbar's picture made
// where it puts the toolbar, and nothing shows before the hotkey.
TEST_F(ShowHide, TheFrameBeforeTheFirstShowDrawsTheToolbarWhereTheShowPutsIt) {
    fake::reset_canvas();
    fake::canvas().offscreen = true;
    OverlayState s;
    s.hwnd = reinterpret_cast<WindowHandle>(0x1234);
    DesktopCapture start_up;
    capture_desktop(start_up);
    adopt_capture(s, std::move(start_up));
    s.render = create_render_context(nullptr, s.width, s.height);
    fake::window_log().calls.clear();

    prepare_first_show(s);
    EXPECT_FALSE(OVERLAY_VISIBLE.load());
    EXPECT_EQ(fake::window_log().calls, (std::vector<std::string>{"place -1280 0 3200 1080"}));
    EXPECT_EQ(fake::calls_of(fake::CallKind::begin_draw).size(), 1u);
    ASSERT_EQ(fake::calls_of(fake::CallKind::begin_offscreen).size(), 1u);
    const BitmapHandle picture = s.render.toolbar_picture.bitmap;
    ASSERT_NE(picture, nullptr);

    fake::canvas().calls.clear();
    show_overlay(&s);
    EXPECT_TRUE(fake::calls_of(fake::CallKind::begin_offscreen).empty());
    EXPECT_EQ(s.render.toolbar_picture.bitmap, picture);
    const std::vector<fake::DrawCall> bitmaps = fake::calls_of(fake::CallKind::draw_bitmap);
    EXPECT_TRUE(std::any_of(bitmaps.begin(), bitmaps.end(), [&](const fake::DrawCall& c) {
        return c.bitmap == picture && c.rect == toolbar_picture_area(s.ui);
    }));
    hide_overlay(s);
}

} // namespace
} // namespace zeplar
