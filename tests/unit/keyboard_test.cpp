/*
 * Checks how typed text becomes a shape and how Esc backs out of the overlay one level per press.
 * Each test fills an OverlayState by hand, calls commit_text or handle_escape, and reads the
 * result from the same state. Effects on the window are read from the fake window's call log and
 * the global OVERLAY_VISIBLE. Both outlive a test, so the Escape fixture resets them before each
 * of its tests.
 */
#include "fakes/fake_autostart.h"
#include "fakes/fake_files.h"
#include "fakes/fake_window.h"
#include "input/endings.h"
#include "input/escape.h"
#include "input/keyboard.h"
#include "input/show_hide.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zeplar {
namespace {

TEST(CommitText, TrimmedTextBecomesATextShapeSizedByTheWidth) {
    OverlayState s;
    s.text_active = true;
    s.text_anchor = {40, 50};
    // The ends hold a no-break space, a tab and an ideographic space, so trimming has to know
    // Unicode blanks as well as ASCII ones. The space between the words stays.
    s.text_buffer = "\u00a0 Hello world\t\u3000";
    s.ui.stroke_width = 4.0f;
    set_colour(s.ui, Rgb{1, 2, 3});
    commit_text(s);
    EXPECT_FALSE(s.text_active);
    EXPECT_TRUE(s.text_buffer.empty());
    ASSERT_EQ(s.history.shapes.size(), 1u);
    const auto& text = std::get<TextShape>(s.history.shapes[0].data);
    EXPECT_EQ(text.text, "Hello world");
    EXPECT_FLOAT_EQ(text.font_size, 28.0f);
    EXPECT_EQ(text.anchor, (Point{40, 50}));
    EXPECT_EQ(s.history.shapes[0].colour, (Rgb{1, 2, 3}));
}

TEST(CommitText, BlankTextOrNoEntryMakesNothing) {
    OverlayState s;
    s.text_active = true;
    s.text_buffer = " \n\u2003";
    commit_text(s);
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_TRUE(s.text_buffer.empty());

    // The first commit ended the entry, so text_active is false here. The check for it has to come
    // before the buffer is cleared, or "kept" would be lost.
    s.text_buffer = "kept";
    commit_text(s); // not typing: nothing happens
    EXPECT_TRUE(s.history.shapes.empty());
    EXPECT_EQ(s.text_buffer, "kept");
}

// Seven levels pending at once, set in the order Esc should take them, except that the text and
// the curve come last. No drag is set, because a drag would take the first press.
OverlayState everything_open() {
    OverlayState s;
    s.capture_slot = ToolKind::line;
    s.dialog = DialogKind::settings;
    s.dialog_hover = DialogHover::button;
    s.ui.tool = ToolKind::pipette;
    s.tool_before_pipette = ToolKind::arrow;
    s.pipette_pixels = PixelBuffer(4, 0);
    s.ui.open_menu = MenuKind::canvas;
    s.ui.hovered_menu_item = MenuItemId{};
    s.snip_rect_valid = true;
    s.text_active = true;
    s.text_buffer = "typed";
    s.curve_pending = true;
    return s;
}

class Escape : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset_files();
        fake::reset_window();
        fake::reset_run_key();
        OVERLAY_VISIBLE = true;
    }
};

TEST_F(Escape, CancelsOneLevelPerPressInOrderThenHides) {
    OverlayState s = everything_open();
    handle_escape(s);
    EXPECT_EQ(s.capture_slot, std::nullopt);
    EXPECT_EQ(s.dialog, DialogKind::settings);

    handle_escape(s);
    EXPECT_EQ(s.dialog, DialogKind::none);
    EXPECT_EQ(s.dialog_hover, DialogHover::none);
    EXPECT_EQ(s.ui.tool, ToolKind::pipette);

    handle_escape(s);
    EXPECT_EQ(s.ui.tool, ToolKind::arrow);
    EXPECT_FALSE(s.pipette_pixels.has_value());
    ASSERT_TRUE(s.toast_text.has_value());
    // The state names no language, so this is the default one's message.
    EXPECT_EQ(*s.toast_text, "Pipetta megszakítva");
    EXPECT_EQ(s.ui.open_menu, MenuKind::canvas);

    handle_escape(s);
    EXPECT_EQ(s.ui.open_menu, MenuKind::none);
    EXPECT_FALSE(s.ui.hovered_menu_item.has_value());
    EXPECT_TRUE(s.snip_rect_valid);

    handle_escape(s);
    EXPECT_FALSE(s.snip_rect_valid);
    EXPECT_TRUE(s.text_active);

    handle_escape(s);
    EXPECT_FALSE(s.text_active);
    EXPECT_TRUE(s.text_buffer.empty());
    EXPECT_TRUE(s.history.shapes.empty()); // cancelled text makes no shape
    EXPECT_TRUE(s.curve_pending);

    handle_escape(s);
    EXPECT_FALSE(s.curve_pending);
    EXPECT_TRUE(OVERLAY_VISIBLE.load());
    // Seven presses have cleared seven levels, and none of them may have hidden the window on the
    // way.
    const auto& calls = fake::window_log().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "hide"), 0);

    handle_escape(s); // nothing left: the overlay hides
    EXPECT_FALSE(OVERLAY_VISIBLE.load());
    EXPECT_EQ(fake::window_log().calls.back(), "hide");
}

TEST_F(Escape, ADragUnderWayIsTheFirstLevelThenTheEnglishPickerMessage) {
    OverlayState s;
    s.ui.language = Language::English;
    s.ui.tool = ToolKind::pipette;
    s.tool_before_pipette = ToolKind::circle;
    s.drawing = true;
    s.stroke_points = {{1, 1}, {2, 2}};
    handle_escape(s);
    EXPECT_FALSE(s.drawing);
    EXPECT_TRUE(s.stroke_points.empty());
    EXPECT_EQ(s.ui.tool, ToolKind::pipette);
    EXPECT_FALSE(s.toast_text.has_value());
    // The whole log is compared: dropping the drag releases the pointer capture and does nothing
    // else to the window.
    EXPECT_EQ(fake::window_log().calls, (std::vector<std::string>{"release_capture"}));

    handle_escape(s);
    ASSERT_TRUE(s.toast_text.has_value());
    EXPECT_EQ(*s.toast_text, "Picker cancelled");
    EXPECT_EQ(s.ui.tool, ToolKind::circle);
}

} // namespace
} // namespace zeplar
