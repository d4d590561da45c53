/*
 * Exercises what toolbar buttons, menu items and held sliders do to the overlay. A test sets
 * fields of one shared OverlayState, calls run_button_action, run_menu_action or drag_slider on
 * it, then checks the changed fields, the toast text and, for some cases, the returned flag that
 * says whether a frame is due. Effects outside the state, such as window calls, thread starts,
 * message boxes and exports, are read from the logs kept by the fakes. Those logs live apart from
 * the fixture, so the updater and export tests reset theirs before acting.
 */
#include "case_name.h"
#include "fakes/canvas_recorder.h"
#include "fakes/fake_autostart.h"
#include "fakes/fake_export.h"
#include "fakes/fake_files.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_updater.h"
#include "fakes/fake_window.h"
#include "fakes/render_fixture.h"
#include "input/actions.h"
#include "input/show_hide.h"
#include "overlay/history.h"
#include "ui/colour_mixer.h"
#include "ui/menus.h"
#include "ui/toolbar.h"
#include "updater/pending_update.h"

#include "shown_overlay_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace zeplar {
namespace {

using fake::CallKind;

// The two overloads let a test name a button either directly or by the tool it selects. Both
// return a ToolbarButton, so the two sorts can stand in one list, as in the arrow and snip loop
// below.
ToolbarButton id(ToolbarButton button) {
    return button;
}
ToolbarButton id(ToolKind tool) {
    return tool_button(tool);
}

// Sets the kind and value alone. A test that needs the colour, canvas or display field fills it in
// on the returned item before running it.
MenuItemId item(MenuItemKind kind, float value = 0.0f) {
    MenuItemId i;
    i.kind = kind;
    i.value = value;
    return i;
}

Shape a_line() {
    return Shape{{1, 2, 3}, LineShape{4, 1, {1, 1}, {5, 5}}};
}

// GoogleTest builds a new fixture object for each test, so no field of state carries over from one
// test to the next.
class Actions : public ::testing::Test {
protected:
    void SetUp() override {
        test::visible_overlay_800x600(state);
    }

    // The fallback text makes a missing toast fail a comparison with a readable value. A toast
    // stays in the state until something replaces or resets it, so a repeated message proves
    // nothing by itself.
    std::string toast() const { return state.toast_text.value_or("<none>"); }

    // Matches a whole log entry at any position. It shows that the call happened at some time, not
    // when or how often.
    bool logged(const std::string& call) const {
        const auto& calls = fake::window_log().calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    OverlayState state;
};

// --- tools ------------------------------------------------------------------------------

// Clicks as the pointer would: whatever button lies at the point at the moment.
void click_at(OverlayState& state, Point p) {
    // The hit test runs anew for each click because the layout depends on the current tool: the
    // same point can belong to another button after the first click.
    const UiHit hit = hit_test_ui(state.ui, p);
    // A failed ASSERT returns from this helper only, which must therefore return void; the calling
    // test goes on to its own checks.
    ASSERT_EQ(hit.kind, UiHitKind::button);
    run_button_action(state, hit.button, p);
}

TEST_F(Actions, RectangleTwiceGivesTheMaskAndAThirdTimeTheRectangleAgain) {
    const ToolbarItem rect =
        *find_toolbar_item(build_toolbar_layout(state.ui), id(ToolKind::rectangle));
    // Just inside the left edge of the button as it lies before the rectangle is current. This
    // first click merely selects the tool, hence no toast.
    click_at(state, Point{rect.left + 2, 54});
    EXPECT_EQ(state.ui.tool, ToolKind::rectangle);
    EXPECT_FALSE(state.toast_text.has_value());

    // The widened rectangle button's middle; once the mask is current, the widened mask
    // button lies there.
    const ToolbarItem wide =
        *find_toolbar_item(build_toolbar_layout(state.ui), id(ToolKind::rectangle));
    // Computed from a layout built after the first click, since selecting the tool changed the
    // button's width and the earlier edges no longer hold.
    const Point middle{(wide.left + wide.right) / 2, 54};
    click_at(state, middle);
    EXPECT_EQ(state.ui.tool, ToolKind::filled_rectangle);
    EXPECT_EQ(state.selected_tool, ToolKind::filled_rectangle);
    EXPECT_EQ(toast(), "Mask (filled rectangle) selected");

    // The mask is current now, so the third click at the same point reaches the mask button and
    // swaps back to the outline, this time with the Hungarian message.
    state.ui.language = Language::Hungarian;
    click_at(state, middle);
    EXPECT_EQ(state.ui.tool, ToolKind::rectangle);
    EXPECT_EQ(toast(), "Téglalap (körvonal) kiválasztva");
}

// Calls the action directly instead of clicking. The swap with its message belongs to a button
// whose own tool is already current; here the mask is current, so the rectangle button makes a
// plain, silent choice.
TEST_F(Actions, TheNarrowRectangleButtonWhileTheMaskIsCurrentGivesTheRectangleQuietly) {
    state.ui.tool = ToolKind::filled_rectangle;
    run_button_action(state, id(ToolKind::rectangle), {});
    EXPECT_EQ(state.ui.tool, ToolKind::rectangle);
    EXPECT_FALSE(state.toast_text.has_value());
}

TEST_F(Actions, TheMaskButtonToggles) {
    state.ui.tool = ToolKind::rectangle;
    run_button_action(state, id(ToolKind::filled_rectangle), {});
    EXPECT_EQ(state.ui.tool, ToolKind::filled_rectangle);
    EXPECT_FALSE(state.toast_text.has_value()); // from the rectangle: no message
    // The mask button's own tool is current at this second press, so it swaps to the outline and
    // says so.
    run_button_action(state, id(ToolKind::filled_rectangle), {});
    EXPECT_EQ(state.ui.tool, ToolKind::rectangle);
    EXPECT_EQ(toast(), "Rectangle (outline) selected");
    state.ui.language = Language::Hungarian;
    // The rectangle is current again, so its own button swaps to the mask: the toggle works from
    // either of the two buttons.
    run_button_action(state, id(ToolKind::rectangle), {});
    EXPECT_EQ(toast(), "Takarás (kitöltött téglalap) kiválasztva");
}

TEST_F(Actions, AToolChoiceIsForGoodAndEndsWhatWasWaiting) {
    // One button that stands for a drawing tool and one that is a toolbar button in its own right;
    // both must end the same waiting states.
    for (const ToolbarButton button : {id(ToolKind::arrow), id(ToolbarButton::snip)}) {
        state.ui.tool = ToolKind::text;
        state.selected_tool = ToolKind::text;
        state.temporary_tool = ToolKind::line;
        state.text_active = true;
        state.text_anchor = {10, 10};
        state.text_buffer = "typed";
        state.snip_rect_valid = true;
        state.curve_pending = true;
        state.ui.open_menu = MenuKind::colour;
        state.ui.hovered_menu_item = item(MenuItemKind::pipette);
        // Without this the second round would still hold the text shape of the first, and the
        // count of exactly one shape would fail.
        state.history = {};
        fake::reset_canvas();

        const bool frame = run_button_action(state, button, {});
        const ToolKind expected = button == id(ToolKind::arrow) ? ToolKind::arrow : ToolKind::snip;
        EXPECT_EQ(state.ui.tool, expected);
        EXPECT_EQ(state.selected_tool, expected);
        EXPECT_EQ(state.temporary_tool, std::nullopt);
        EXPECT_FALSE(state.snip_rect_valid);
        EXPECT_FALSE(state.curve_pending);
        EXPECT_EQ(state.ui.open_menu, MenuKind::none);
        EXPECT_FALSE(state.ui.hovered_menu_item.has_value());
        // The typed text became a shape first.
        ASSERT_EQ(state.history.shapes.size(), 1u);
        // std::get throws if the shape is of another kind, so this line also checks that the typed
        // text became a TextShape.
        EXPECT_EQ(std::get<TextShape>(state.history.shapes[0].data).text, "typed");
        EXPECT_FALSE(state.text_active);
        EXPECT_TRUE(frame);
    }
}

// --- toolbar buttons --------------------------------------------------------------------

TEST_F(Actions, UndoWithNothingToUndoDoesNothingAtAll) {
    // False means that no new frame is needed. Together with the absent toast and the empty canvas
    // log it shows that an empty history leaves nothing to repaint.
    EXPECT_FALSE(run_button_action(state, id(ToolbarButton::undo), {}));
    EXPECT_FALSE(run_button_action(state, id(ToolbarButton::redo), {}));
    EXPECT_FALSE(state.toast_text.has_value());
    EXPECT_TRUE(fake::canvas().calls.empty());
}

// Undo moves the shape from shapes to redo, and redo moves it back, so the two lists hold one
// shape between them throughout.
TEST_F(Actions, UndoAndRedoMoveTheLastShapeWithTheirMessages) {
    push_shape(state.history, a_line());
    EXPECT_TRUE(run_button_action(state, id(ToolbarButton::undo), {}));
    EXPECT_TRUE(state.history.shapes.empty());
    EXPECT_EQ(state.history.redo.size(), 1u);
    EXPECT_EQ(toast(), "Undo");
    state.ui.language = Language::Hungarian;
    run_button_action(state, id(ToolbarButton::redo), {});
    EXPECT_EQ(state.history.shapes.size(), 1u);
    EXPECT_TRUE(state.history.redo.empty());
    EXPECT_EQ(toast(), "Újra");
}

TEST_F(Actions, ClearRemovesEverythingLikeTheDeleteKey) {
    push_shape(state.history, a_line());
    push_shape(state.history, a_line());
    // Two pushes and one undo leave one shape in each list, so the test can tell whether clear
    // empties redo as well as shapes.
    undo(state.history);
    state.text_active = true;
    // Unlike a tool choice, which turns waiting text into a shape, clear throws it away; the empty
    // shapes list below would show a text committed by mistake.
    state.text_buffer = "not kept";
    state.snip_rect_valid = true;
    state.curve_pending = true;
    run_button_action(state, id(ToolbarButton::clear), {});
    EXPECT_TRUE(state.history.shapes.empty());
    EXPECT_TRUE(state.history.redo.empty());
    EXPECT_EQ(state.history.next_badge, 1u);
    EXPECT_FALSE(state.text_active);
    EXPECT_TRUE(state.text_buffer.empty());
    EXPECT_FALSE(state.snip_rect_valid || state.curve_pending);
    EXPECT_EQ(toast(), "Drawings cleared (Clean canvas)");

    state.ui.language = Language::Hungarian;
    push_shape(state.history, a_line());
    run_button_action(state, id(ToolbarButton::clear), {});
    EXPECT_TRUE(state.history.shapes.empty());
    EXPECT_EQ(toast(), "Rajzok törölve (Tiszta vászon)");
}

TEST_F(Actions, MenuButtonsToggleTheirMenuAndReplaceAnother) {
    const struct {
        ToolbarButton button;
        MenuKind menu;
    } buttons[] = {{ToolbarButton::main_menu, MenuKind::main},
                   {ToolbarButton::colour, MenuKind::colour},
                   {ToolbarButton::canvas, MenuKind::canvas},
                   {ToolbarButton::display, MenuKind::display}};
    for (const auto& b : buttons) {
        state.ui.open_menu = MenuKind::none;
        run_button_action(state, id(b.button), {});
        EXPECT_EQ(state.ui.open_menu, b.menu);
        // Closed by its own button, the hovered item stays until the pointer moves.
        state.ui.hovered_menu_item = item(MenuItemKind::about);
        // The second press finds the button's own menu open and closes it.
        run_button_action(state, id(b.button), {});
        EXPECT_EQ(state.ui.open_menu, MenuKind::none);
        EXPECT_TRUE(state.ui.hovered_menu_item.has_value());
    }
    // With another menu open, a single press is enough: the new menu takes its place without a
    // separate press to close the old one.
    state.ui.open_menu = MenuKind::canvas;
    run_button_action(state, id(ToolbarButton::colour), {});
    EXPECT_EQ(state.ui.open_menu, MenuKind::colour);
}

TEST_F(Actions, TheHandleStartsADragWithoutAFrame) {
    state.ui.toolbar_x = 250;
    state.ui.toolbar_y = 40;
    // Starting the drag changes nothing visible, so no frame is asked for. Both the pointer and
    // the toolbar's origin are stored; here the pointer is 15 right of and 20 below the origin.
    EXPECT_FALSE(run_button_action(state, id(ToolbarButton::drag_handle), Point{265, 60}));
    EXPECT_TRUE(state.toolbar_dragging);
    EXPECT_EQ(state.toolbar_drag_mouse, (Point{265, 60}));
    EXPECT_EQ(state.toolbar_drag_origin, (Point{250, 40}));
    EXPECT_TRUE(logged("capture"));
}

TEST_F(Actions, CloseHidesTheOverlayAndDropsTheDrawing) {
    // Gives the overlay something to lose, since the check for an empty history would otherwise
    // pass without close doing any work.
    push_shape(state.history, a_line());
    run_button_action(state, id(ToolbarButton::close), {});
    EXPECT_FALSE(OVERLAY_VISIBLE.load());
    EXPECT_TRUE(logged("hide"));
    EXPECT_TRUE(state.history.shapes.empty());
}

// --- menu items -------------------------------------------------------------------------

TEST_F(Actions, ExitItemHidesTheOverlay) {
    state.ui.open_menu = MenuKind::main;
    run_menu_action(state, item(MenuItemKind::hide), 0);
    EXPECT_FALSE(OVERLAY_VISIBLE.load());
    EXPECT_TRUE(logged("hide"));
    EXPECT_EQ(state.ui.open_menu, MenuKind::none);
}

TEST_F(Actions, DialogItemsCloseTheMenuAndOpenTheirDialog) {
    const struct {
        MenuItemKind kind;
        DialogKind dialog;
    } cases[] = {{MenuItemKind::guide, DialogKind::guide},
                 {MenuItemKind::about, DialogKind::about},
                 {MenuItemKind::settings, DialogKind::settings}};
    for (const auto& c : cases) {
        // Each round starts from leftover hover values and an open menu, so the checks below prove
        // that opening the dialog reset them.
        state.dialog = DialogKind::none;
        state.dialog_hover = DialogHover::close;
        state.ui.open_menu = MenuKind::main;
        state.ui.hovered_menu_item = item(c.kind);
        run_menu_action(state, item(c.kind), 0);
        EXPECT_EQ(state.dialog, c.dialog);
        EXPECT_EQ(state.dialog_hover, DialogHover::none);
        EXPECT_EQ(state.ui.open_menu, MenuKind::none);
        EXPECT_FALSE(state.ui.hovered_menu_item.has_value());
    }
}

TEST_F(Actions, SettingsWorkOnAFreshCopyOfTheFile) {
    fake::files().files["C:\\Tools\\Zeplar.json"] =
        "{\"language\": \"en\", \"global_hotkey\": \"F8\", \"last_thickness\": 7.0}";
    // Leftovers of an earlier visit to the settings: an edited hotkey, a later page and a slot
    // waiting for a key. Opening the dialog must replace the copy from the file and return to page
    // 0.
    state.pending_settings.global_hotkey = "stale";
    state.settings_page = 1;
    state.capture_slot = ToolKind::line;
    run_menu_action(state, item(MenuItemKind::settings), 0);
    EXPECT_EQ(state.pending_settings.global_hotkey, "F8");
    EXPECT_EQ(state.pending_settings.language, Language::English);
    EXPECT_EQ(state.settings_page, 0u);
    EXPECT_EQ(state.capture_slot, std::nullopt);
}

TEST_F(Actions, CheckForUpdatesClosesTheMenu) {
    // The updater's log and the pending update are kept outside the fixture's state, so leftovers
    // of another test have to be dropped here.
    fake::reset_updater();
    forget_pending_update();
    state.ui.open_menu = MenuKind::main;
    EXPECT_TRUE(run_menu_action(state, item(MenuItemKind::check_updates), 0));
    EXPECT_EQ(state.ui.open_menu, MenuKind::none);
    EXPECT_EQ(state.dialog, DialogKind::none);

    // The flow was handed to a thread of its own, once, and nothing of it ran here.
    ASSERT_EQ(fake::updater().threads.size(), 1u);
    EXPECT_TRUE(fake::updater().requests.empty());
    // Taken out of the log and run by hand on this thread, so the test needs no waiting. The
    // moved-from slot is then cleared away.
    std::function<void()> flow = std::move(fake::updater().threads[0]);
    fake::updater().threads.clear();
    flow();
    // Destroys the callable and whatever it captured before the results are examined.
    flow = nullptr;
    // It asked the service once and showed its answer above the overlay.
    EXPECT_EQ(fake::updater().requests.size(), 1u);
    ASSERT_EQ(fake::updater().boxes.size(), 1u);
    EXPECT_EQ(fake::updater().boxes[0].owner, state.hwnd);
    EXPECT_EQ(fake::updater().boxes[0].kind, BoxKind::error); // no service here
}

TEST_F(Actions, ASwatchSetsTheColourAndKeepsTheMenuOpen) {
    state.ui.open_menu = MenuKind::colour;
    MenuItemId white = item(MenuItemKind::colour_swatch);
    white.colour = {255, 255, 255};
    run_menu_action(state, white, 0);
    EXPECT_EQ(state.ui.colour, (Rgb{255, 255, 255}));
    // White has equal channels, which gives saturation 0, and its largest channel is 255, which
    // gives value 1.
    EXPECT_FLOAT_EQ(state.ui.saturation, 0.0f);
    EXPECT_FLOAT_EQ(state.ui.value, 1.0f);
    EXPECT_EQ(state.ui.open_menu, MenuKind::colour);
    EXPECT_EQ(toast(), "Color selected");
    state.ui.language = Language::Hungarian;
    MenuItemId blue = white;
    blue.colour = {0x00, 0x7A, 0xFF};
    run_menu_action(state, blue, 0);
    // For 0, 122, 255 the largest channel is blue, so the hue is 60 * (4 + (0 - 122) / 255), about
    // 211.3 degrees.
    EXPECT_NEAR(state.ui.hue, 211.3f, 0.1f);
    EXPECT_EQ(toast(), "Szín kiválasztva");
}

TEST_F(Actions, ACanvasModeClosesItsMenuAndShowsItsName) {
    const struct {
        CanvasMode mode;
        Language language;
        const char* name;
    } cases[] = {{CanvasMode::whiteboard, Language::English, "Whiteboard"},
                 {CanvasMode::blackboard, Language::Hungarian, "Fekete tábla"},
                 {CanvasMode::blurred_screen, Language::English, "Blurred Screen"},
                 {CanvasMode::screen, Language::Hungarian, "Átlátszó (Képernyő)"}};
    for (const auto& c : cases) {
        state.ui.open_menu = MenuKind::canvas;
        state.ui.language = c.language;
        MenuItemId mode = item(MenuItemKind::canvas_mode);
        // The mode travels in the item's canvas field; the value and the third argument play no
        // part and stay 0.
        mode.canvas = c.mode;
        run_menu_action(state, mode, 0);
        EXPECT_EQ(state.ui.canvas_mode, c.mode);
        EXPECT_EQ(state.ui.open_menu, MenuKind::none);
        EXPECT_EQ(toast(), c.name);
    }
}

TEST_F(Actions, OpacityPresetKeepsTheMenuAndShowsWholePercent) {
    state.ui.open_menu = MenuKind::colour;
    // The number is given both in the item and as the third argument. For presets the two agree;
    // for sliders they differ, as the slider test shows.
    run_menu_action(state, item(MenuItemKind::opacity_preset, 0.75f), 0.75f);
    EXPECT_FLOAT_EQ(state.ui.opacity, 0.75f);
    EXPECT_EQ(toast(), "Opacity: 75%");
    EXPECT_EQ(state.ui.open_menu, MenuKind::colour);
    state.ui.language = Language::Hungarian;
    run_menu_action(state, item(MenuItemKind::opacity_preset, 0.25f), 0.25f);
    EXPECT_EQ(toast(), "Átlátszatlanság: 25%");
}

TEST_F(Actions, WidthPresetsAreTakenAsTheyAreAndStepsStayInRange) {
    state.ui.open_menu = MenuKind::colour;
    // Each row gives the width before, the item run and the width after. Steps are held within 1
    // to 32: 32 + 1 stays 32, 40 + 1 falls to 32 and 1 - 1 stays 1, while a preset of 40 is kept.
    const struct {
        MenuItemId item;
        float before;
        float after;
        const char* message;
    } cases[] = {
        {item(MenuItemKind::width_preset, 12), 4, 12, "Stroke width: 12 px"},
        {item(MenuItemKind::width_preset, 40), 4, 40, "Stroke width: 40 px"}, // not clamped
        {item(MenuItemKind::width_step, 1), 4, 5, "Stroke width: 5 px"},
        {item(MenuItemKind::width_step, 1), 32, 32, "Stroke width: 32 px"},
        {item(MenuItemKind::width_step, 1), 40, 32, "Stroke width: 32 px"},
        {item(MenuItemKind::width_step, -1), 1, 1, "Stroke width: 1 px"},
        {item(MenuItemKind::width_step, -1), 2, 1, "Stroke width: 1 px"},
    };
    for (const auto& c : cases) {
        state.ui.stroke_width = c.before;
        // Neighbouring rows expect the same message, such as "32 px" twice, so a toast left from
        // the row before could hide a missing one.
        state.toast_text.reset();
        run_menu_action(state, c.item, c.item.value);
        EXPECT_FLOAT_EQ(state.ui.stroke_width, c.after) << c.message;
        EXPECT_EQ(toast(), c.message);
        EXPECT_EQ(state.ui.open_menu, MenuKind::colour);
    }
}

TEST_F(Actions, ThePickerTakesAPictureAndRemembersTheTool) {
    // Every byte has the same value, so looking at the first byte is enough to tell this picture
    // from the second one taken below.
    fake::screen().picture = PixelBuffer(800 * 600 * 4, 0x33);
    state.ui.open_menu = MenuKind::colour;
    // The current and the selected tool differ on purpose: the picker must remember the current
    // one, the arrow, and leave the selected one alone.
    state.ui.tool = ToolKind::arrow;
    state.selected_tool = ToolKind::circle;
    run_menu_action(state, item(MenuItemKind::pipette), 0);
    EXPECT_EQ(state.ui.tool, ToolKind::pipette);
    EXPECT_EQ(state.tool_before_pipette, ToolKind::arrow);
    EXPECT_EQ(state.selected_tool, ToolKind::circle);
    EXPECT_EQ(state.ui.open_menu, MenuKind::none);
    ASSERT_TRUE(state.pipette_pixels.has_value());
    EXPECT_EQ(state.pipette_pixels->size(), 800u * 600u * 4u);
    EXPECT_EQ((*state.pipette_pixels)[0], 0x33);
    EXPECT_EQ(toast(), "Picker: Click anywhere on screen to sample color! (Esc to cancel)");

    // Already picking: afterwards back to the pen, and the picture is a new one.
    fake::screen().picture = PixelBuffer(800 * 600 * 4, 0x44);
    // The current tool is now the picker itself. Remembering it would lead back into picking, so
    // the freehand tool is remembered instead.
    run_menu_action(state, item(MenuItemKind::pipette), 0);
    EXPECT_EQ(state.tool_before_pipette, ToolKind::freehand);
    EXPECT_EQ((*state.pipette_pixels)[0], 0x44);
}

TEST_F(Actions, SlidersFollowThePointerWhileHeld) {
    state.ui.open_menu = MenuKind::colour;
    set_colour(state.ui, Rgb{255, 0, 0});
    // The item still carries the old position 0, while the third argument is where the pointer
    // pressed. The latter wins: 0.5 * 360 gives hue 180, which is cyan.
    run_menu_action(state, item(MenuItemKind::hue_slider, 0.0f), 0.5f);
    EXPECT_TRUE(state.hue_dragging);
    EXPECT_TRUE(logged("capture"));
    EXPECT_FLOAT_EQ(state.ui.hue, 180.0f);
    EXPECT_EQ(state.ui.colour, (Rgb{0, 255, 255}));

    const Rect hue = *find_menu_item_rect(state.ui, MenuItemKind::hue_slider);
    // A third of the way along the slider is 360 / 3 = 120 degrees.
    EXPECT_TRUE(drag_slider(state, hue.left + (hue.right - hue.left) / 3)); // and a frame is due
    EXPECT_FLOAT_EQ(state.ui.hue, 120.0f);
    // The position is limited to the slider's end, giving 360 rather than a larger hue; 360 is the
    // same red as 0.
    EXPECT_TRUE(drag_slider(state, hue.right + 500)); // past the end: the end
    EXPECT_FLOAT_EQ(state.ui.hue, 360.0f);
    EXPECT_EQ(state.ui.colour, (Rgb{255, 0, 0}));

    // drag_slider goes by the held flags, so the hue is let go before the shade slider is pressed.
    state.hue_dragging = false;
    // The position is not the value itself: 0.25 along the slider already gives a value of 0.5,
    // and the right end gives white.
    run_menu_action(state, item(MenuItemKind::shade_slider, 0.5f), 0.25f);
    EXPECT_TRUE(state.shade_dragging);
    EXPECT_FLOAT_EQ(state.ui.value, 0.5f);
    const Rect shade = *find_menu_item_rect(state.ui, MenuItemKind::shade_slider);
    EXPECT_TRUE(drag_slider(state, shade.right));
    EXPECT_EQ(state.ui.colour, (Rgb{255, 255, 255}));
    // White has no hue of its own, so a hue worked out again from the colour would be lost; the
    // stored one has to survive.
    EXPECT_FLOAT_EQ(state.ui.hue, 360.0f); // the shade leaves the hue alone
}

TEST_F(Actions, ASliderDragWithoutTheMenuIsAnOrdinaryMove) {
    state.ui.open_menu = MenuKind::none;
    // Held but with no menu open, then open but with nothing held: a slider moves only when both
    // conditions are met, and otherwise the return is false.
    state.hue_dragging = true;
    EXPECT_FALSE(drag_slider(state, 100));
    state.hue_dragging = false;
    state.ui.open_menu = MenuKind::colour;
    EXPECT_FALSE(drag_slider(state, 100)); // nothing held, no frame
}

TEST_F(Actions, DisplayItemsCloseTheMenuFirst) {
    for (const MenuItemKind kind :
         {MenuItemKind::display_png, MenuItemKind::display_pdf, MenuItemKind::display_clipboard}) {
        state.ui.open_menu = MenuKind::display;
        // Unlike closing a menu by its own button, running one of its items also clears the
        // hovered item.
        state.ui.hovered_menu_item = item(kind);
        MenuItemId save = item(kind);
        save.display = WHOLE_DESKTOP;
        run_menu_action(state, save, 0);
        EXPECT_EQ(state.ui.open_menu, MenuKind::none);
        EXPECT_FALSE(state.ui.hovered_menu_item.has_value());
    }
}

// Each item of a display's row exports that display (or the whole desktop) in its own kind:
// a file through the Save As dialog, or a picture on the clipboard.
struct DisplayItemCase {
    const char* name;
    MenuItemKind kind;
    // Counted from 0, or WHOLE_DESKTOP. The suggested file name counts from 1, so index 1 appears
    // there as "display 2".
    uint64_t display;
    // Each row sets exactly one of file_name and placed; the test chooses its branch by whether
    // file_name is null.
    const char* file_name; // the name the dialog suggests; none for the clipboard
    const char* placed;    // the picture placed on the clipboard; none for files
};

// Actions already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DisplayItem : public Actions, public ::testing::WithParamInterface<DisplayItemCase> {};

TEST_P(DisplayItem, ExportsItsDisplayInItsKind) {
    const DisplayItemCase& c = GetParam();
    // The checks search the whole export log, so entries of an earlier row would be taken for this
    // one's.
    fake::reset_export();
    // Display 1 (index 0) is the left 500 x 600, display 2 the right 300 x 400.
    state.monitors = {MonitorInfo{"1", 0, 0, 0, 500, 600, true},
                      MonitorInfo{"2", 1, 500, 0, 300, 400, false}};
    state.ui.open_menu = MenuKind::display;
    MenuItemId save = item(c.kind);
    save.display = c.display;
    run_menu_action(state, save, 0);
    EXPECT_EQ(state.ui.open_menu, MenuKind::none);
    const fake::Export& log = fake::export_log();
    const bool dialog = std::find(log.calls.begin(), log.calls.end(), "dialog") != log.calls.end();
    // Looks for the prefix alone, so a picture of the wrong size is still found: it fails the
    // clipboard comparison with its actual size shown, and a file export fails on a picture of any
    // size.
    const auto placed = std::find_if(log.calls.begin(), log.calls.end(), [](const std::string& s) {
        return s.rfind("place bitmap", 0) == 0;
    });
    if (c.file_name) {
        EXPECT_TRUE(dialog);
        const std::string name(c.file_name);
        // Widens the name character by character, which is correct for plain ASCII names such as
        // those in the rows.
        EXPECT_EQ(log.dialog_file_name, std::u16string(name.begin(), name.end()));
        EXPECT_EQ(placed, log.calls.end());
    } else {
        EXPECT_FALSE(dialog);
        // Stops the test here when nothing was placed, because the next line dereferences the
        // iterator.
        ASSERT_NE(placed, log.calls.end());
        EXPECT_EQ(*placed, c.placed);
    }
}

// The clipboard sizes follow from the two monitors: display 2 is 300 x 400, and the desktop is 500
// + 300 = 800 wide and as tall as the taller one, 600. The file names contain a time, so these
// rows depend on the clock giving the same time on every run.
INSTANTIATE_TEST_SUITE_P(
    Rows, DisplayItem,
    ::testing::Values(DisplayItemCase{"png_of_display_2", MenuItemKind::display_png, 1,
                                      "Zeplar display 2 2023-11-14 22-13-20.png", nullptr},
                      DisplayItemCase{"pdf_of_display_1", MenuItemKind::display_pdf, 0,
                                      "Zeplar display 1 2023-11-14 22-13-20.pdf", nullptr},
                      DisplayItemCase{"png_of_the_desktop", MenuItemKind::display_png,
                                      WHOLE_DESKTOP, "Zeplar 2023-11-14 22-13-20.png", nullptr},
                      DisplayItemCase{"pdf_of_the_desktop", MenuItemKind::display_pdf,
                                      WHOLE_DESKTOP, "Zeplar 2023-11-14 22-13-20.pdf", nullptr},
                      DisplayItemCase{"copy_of_display_2", MenuItemKind::display_clipboard, 1,
                                      nullptr, "place bitmap 300 400"},
                      DisplayItemCase{"copy_of_display_1", MenuItemKind::display_clipboard, 0,
                                      nullptr, "place bitmap 500 600"},
                      DisplayItemCase{"copy_of_the_desktop", MenuItemKind::display_clipboard,
                                      WHOLE_DESKTOP, nullptr, "place bitmap 800 600"}),
    test::CaseName{});

} // namespace
} // namespace zeplar
