/*
 * Checks where the dialogs and the Settings controls are laid out, as exact rectangles. The first
 * suite gives dialog_layout_at a fixed corner and pins down each panel, close box and bottom
 * button. The second fills an OverlayState and a fake pointer position, lets dialog_layout choose
 * the corner, and then uses dialog_layout_at with the expected corner to work out the rest, so it
 * relies on what the first suite establishes. The last tests pass a panel rectangle to
 * settings_layout and compare the controls inside it.
 */
#include "fakes/fake_window.h"
#include "overlay/state.h"
#include "render/dialogs.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace zeplar {

// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the same
// namespace as Rect. Moved into the unnamed namespace below, it would not be found and a failed
// comparison would lose its readable coordinates.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// Takes a corner and a size, not two corners: display(-1280, 56, 1280, 1024) covers x from -1280
// to -1 and y from 56 to 1079.
MonitorInfo display(int32_t left, int32_t top, int32_t width, int32_t height) {
    MonitorInfo m;
    m.left = left;
    m.top = top;
    m.width = width;
    m.height = height;
    return m;
}

// ---- the three dialogs' rectangles --------------------------------------------------------

struct RectsCase {
    DialogKind dialog;
    DialogLayout expected; // with the panel's corner at (100, 50)
};

class DialogRects : public ::testing::TestWithParam<RectsCase> {};

TEST_P(DialogRects, PanelCloseAndBottomButtonAtTheirSizes) {
    const RectsCase& c = GetParam();
    // The corner is off the origin and differs in x and y, so a dropped offset or swapped axes
    // shows up in the results.
    const DialogLayout got = dialog_layout_at(c.dialog, 100.0f, 50.0f);
    EXPECT_EQ(got.panel, c.expected.panel);
    EXPECT_EQ(got.close, c.expected.close);
    EXPECT_EQ(got.button, c.expected.button);
    // The bottom button lies inside the panel, as the click rules assume.
    EXPECT_TRUE(contains(got.panel, {got.button.left, got.button.top}));
    // With the top left corner checked above, this second, opposite corner is enough to place the
    // whole button inside the panel.
    EXPECT_TRUE(contains(got.panel, {got.button.right, got.button.bottom}));
}

// In each case the button is centred across the panel and ends 12 above its bottom edge. For
// settings, 640 x 630, the centre is 100 + 320 = 420, so a button 180 wide spans 330 to 510, and
// its bottom is 680 - 12 = 668.
INSTANTIATE_TEST_SUITE_P(
    AllDialogs, DialogRects,
    ::testing::Values(
        // 1100 x 640: close 38..10 from the right edge, button 485..615 across, 42..12 up.
        RectsCase{DialogKind::guide,
                  {{100, 50, 1200, 690}, {1162, 60, 1190, 88}, {585, 648, 715, 678}}},
        RectsCase{DialogKind::settings,
                  {{100, 50, 740, 680}, {702, 60, 730, 88}, {330, 636, 510, 668}}},
        RectsCase{DialogKind::about,
                  {{100, 50, 560, 340}, {522, 60, 550, 88}, {265, 298, 395, 328}}}));

// ---- where the dialog opens ------------------------------------------------------------

struct PlaceCase {
    const char* name;
    std::vector<MonitorInfo> monitors;
    // Desktop position of the overlay's top left corner. Monitors and cursor are in desktop
    // coordinates too, so the origin is subtracted to get the expected corner.
    int32_t origin_x;
    int32_t origin_y;
    uint32_t width;
    uint32_t height;
    ScreenPoint cursor;
    DialogKind dialog;
    float left; // expected panel corner in overlay coordinates
    float top;
};

// Puts the case name into the test output in place of a dump of the structure's bytes.
std::ostream& operator<<(std::ostream& os, const PlaceCase& c) {
    return os << c.name;
}

class DialogPlace : public ::testing::TestWithParam<PlaceCase> {
protected:
    // The pointer position is set through the fake window's log, so each case starts from a reset
    // one and not from its predecessor's pointer.
    void SetUp() override { fake::reset_window(); }
};

TEST_P(DialogPlace, CentredOnTheDisplayUnderThePointerAtLeastTenPixelsIn) {
    const PlaceCase& c = GetParam();
    OverlayState state;
    state.monitors = c.monitors;
    state.origin_x = c.origin_x;
    state.origin_y = c.origin_y;
    state.width = c.width;
    state.height = c.height;
    state.dialog = c.dialog;
    fake::window_log().cursor = c.cursor;
    const auto layout = dialog_layout(state);
    // Has to be an ASSERT: the lines below dereference the optional, which must not happen when it
    // is empty.
    ASSERT_TRUE(layout.has_value());
    EXPECT_FLOAT_EQ(layout->panel.left, c.left);
    EXPECT_FLOAT_EQ(layout->panel.top, c.top);
    const DialogLayout expected = dialog_layout_at(c.dialog, c.left, c.top);
    EXPECT_EQ(layout->panel, expected.panel);
    EXPECT_EQ(layout->close, expected.close);
    EXPECT_EQ(layout->button, expected.button);
}

// The pointers used with this display include (1919, 1079), its last pixel, which still counts as
// inside.
const std::vector<MonitorInfo> ONE = {display(0, 0, 1920, 1080)};
// A second display to the left of the primary one: the overlay starts at its left edge.
const std::vector<MonitorInfo> TWO = {display(0, 0, 1920, 1080), display(-1280, 56, 1280, 1024)};

// The expected corner is the display's corner minus the origin, plus half the spare space, or plus
// 10 where that half would be smaller. For second_display_settings, left is -1280 + 1280 + (1280 -
// 640) / 2 = 320 and top is 56 + (1024 - 630) / 2 = 253. In pointer_off_every_display the pointer
// is nearer the second display, yet the result is 1280 + 410 = 1690 on the first, so list order
// decides, not distance.
INSTANTIATE_TEST_SUITE_P(
    Displays, DialogPlace,
    ::testing::Values(
        PlaceCase{"guide_centred", ONE, 0, 0, 1920, 1080, {900, 500}, DialogKind::guide, 410, 220},
        PlaceCase{
            "settings_centred", ONE, 0, 0, 1920, 1080, {5, 5}, DialogKind::settings, 640, 225},
        PlaceCase{
            "about_centred", ONE, 0, 0, 1920, 1080, {1919, 1079}, DialogKind::about, 730, 395},
        // Smaller than the dialog: 10 pixels from the left and top, running off right and
        // bottom.
        PlaceCase{"small_display_guide",
                  {display(0, 0, 500, 400)},
                  0,
                  0,
                  500,
                  400,
                  {10, 10},
                  DialogKind::guide,
                  10,
                  10},
        PlaceCase{"small_display_settings",
                  {display(0, 0, 600, 500)},
                  0,
                  0,
                  600,
                  500,
                  {10, 10},
                  DialogKind::settings,
                  10,
                  10},
        // Narrower only: the top is still centred.
        PlaceCase{"narrow_display_about",
                  {display(0, 0, 400, 900)},
                  0,
                  0,
                  400,
                  900,
                  {10, 10},
                  DialogKind::about,
                  10,
                  305},
        // The pointer on the second display (left of the primary one, lower down).
        PlaceCase{"second_display_settings",
                  TWO,
                  -1280,
                  0,
                  3200,
                  1080,
                  {-600, 600},
                  DialogKind::settings,
                  320,
                  253},
        PlaceCase{"second_display_about",
                  TWO,
                  -1280,
                  0,
                  3200,
                  1080,
                  {-1, 57},
                  DialogKind::about,
                  410,
                  423},
        PlaceCase{
            "primary_of_two", TWO, -1280, 0, 3200, 1080, {0, 0}, DialogKind::guide, 1690, 220},
        // A small second display: the margin is measured from that display's edges.
        PlaceCase{"small_second_display",
                  {display(0, 0, 1920, 1080), display(1920, 200, 400, 300)},
                  0,
                  0,
                  2320,
                  1080,
                  {2000, 300},
                  DialogKind::guide,
                  1930,
                  210},
        // The pointer on no display: the first display in the list.
        PlaceCase{"pointer_off_every_display",
                  TWO,
                  -1280,
                  0,
                  3200,
                  1080,
                  {-5000, -5000},
                  DialogKind::guide,
                  1690,
                  220},
        // No displays at all: the whole overlay.
        PlaceCase{"no_displays", {}, 0, 0, 1000, 800, {0, 0}, DialogKind::about, 270, 255}));

TEST(DialogLayout, NoneWhileNoDialogIsOpen) {
    fake::reset_window();
    OverlayState state;
    // A real size rules out an empty overlay as the reason for getting no layout; what remains is
    // that no dialog was set.
    state.width = 800;
    state.height = 600;
    EXPECT_FALSE(dialog_layout(state).has_value());
}

// ---- the Settings controls -------------------------------------------------------------

TEST(SettingsLayout, ControlsAtTheirPlacesForThePanel) {
    // The same settings panel as in the rectangle cases above. Controls start 30 in from its left
    // edge, which gives the 130 below.
    const Rect panel{100, 50, 740, 680};
    const SettingsLayout l = settings_layout(panel);
    // d = 130
    EXPECT_EQ(l.general_tab, (Rect{130, 104, 270, 136}));
    EXPECT_EQ(l.keys_tab, (Rect{280, 104, 420, 136}));
    EXPECT_EQ(l.languages[0], (Rect{130, 184, 260, 216}));
    EXPECT_EQ(l.languages[1], (Rect{272, 184, 402, 216}));
    // Four boxes 134 wide with gaps of 12, so each starts 146 after the one before: 130, 276, 422,
    // 568.
    EXPECT_EQ(l.hotkeys[0], (Rect{130, 274, 264, 306}));
    EXPECT_EQ(l.hotkeys[1], (Rect{276, 274, 410, 306}));
    EXPECT_EQ(l.hotkeys[2], (Rect{422, 274, 556, 306}));
    EXPECT_EQ(l.hotkeys[3], (Rect{568, 274, 702, 306}));
    EXPECT_EQ(l.autostart_row, (Rect{130, 366, 718, 390}));
    EXPECT_EQ(l.update_row, (Rect{130, 400, 718, 424}));
    EXPECT_EQ(l.editable_row, (Rect{130, 434, 718, 458}));
    EXPECT_EQ(l.reset_button, (Rect{130, 522, 390, 554}));
    // The labels are checked in the same index order as the four hotkey rectangles, so reordering
    // one list means reordering the other.
    EXPECT_EQ(HOTKEY_LABELS[0], "Ctrl+2");
    EXPECT_EQ(HOTKEY_LABELS[1], "F8");
    EXPECT_EQ(HOTKEY_LABELS[2], "Ctrl+Alt+D");
    EXPECT_EQ(HOTKEY_LABELS[3], "Win+Alt+D");
}

TEST(SettingsLayout, KeyRowsInTableOrderDownTheLeftColumnThenTheRight) {
    // With the panel at the origin, the expected numbers are plain offsets from its corner.
    const SettingsLayout l = settings_layout(Rect{0, 0, 640, 630});
    struct Row {
        KeyAction action;
        Rect rect;
    };
    // Eight rows to a column, each 26 high and 28 below the last, with the right column 296
    // further over. Row 11, the pipette, is fourth in the right column: left 30 + 296 = 326, top
    // 164 + 3 * 28 = 248. Tools and pointer switches share one list, so the position in it alone
    // fixes the place.
    const Row expected[] = {
        {ToolKind::freehand, {30, 164, 310, 190}},
        {ToolKind::line, {30, 192, 310, 218}},
        {ToolKind::arrow, {30, 220, 310, 246}},
        {ToolKind::rectangle, {30, 248, 310, 274}},
        {ToolKind::filled_rectangle, {30, 276, 310, 302}},
        {ToolKind::circle, {30, 304, 310, 330}},
        {ToolKind::badge, {30, 332, 310, 358}},
        {ToolKind::curve, {30, 360, 310, 386}},
        {ToolKind::text, {326, 164, 606, 190}},
        {ToolKind::blur, {326, 192, 606, 218}},
        {ToolKind::snip, {326, 220, 606, 246}},
        {ToolKind::pipette, {326, 248, 606, 274}},
        {ToolKind::laser, {326, 276, 606, 302}},
        {PointerSwitch::spotlight, {326, 304, 606, 330}},
        {PointerSwitch::cursor_highlight, {326, 332, 606, 358}},
        {ToolKind::highlighter, {326, 360, 606, 386}},
    };
    // Stops on a length mismatch, since the loop runs over l.keys and would otherwise read past
    // the end of expected.
    ASSERT_EQ(l.keys.size(), std::size(expected));
    for (size_t i = 0; i < l.keys.size(); ++i) {
        EXPECT_TRUE(l.keys[i].action == expected[i].action) << "row " << i;
        EXPECT_EQ(l.keys[i].rect, expected[i].rect) << "row " << i;
    }
}

} // namespace
} // namespace zeplar
