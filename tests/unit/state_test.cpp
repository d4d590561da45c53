/*
 * Tests the state an overlay starts with and the small values it is built from: colour conversion,
 * the clamped stroke width, the toolbar position, names in two languages, menu item comparison,
 * button ids, the active drag and the one-byte optional. Larger groups are tables, where a struct
 * holds the input with its expected result and one parameterised test runs over the rows. The
 * start values come from make_overlay_state(), which takes a capture, a settings record and the
 * current time, so the tests need no window or real clock.
 */
#include "overlay/state.h"
#include "overlay/status_texts.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace zeplar {
namespace {

TEST(ColourModel, DefaultColourGivesItsHueSaturationAndValue) {
    const Hsv hsv = rgb_to_hsv(Rgb{255, 59, 48});
    // The largest part is 255 and the smallest 48, so d = 207. Red is largest, which gives 60 *
    // (59 - 48) / 207 = 3.188 for the hue, 207 / 255 = 0.812 for the saturation and 255 / 255 = 1
    // for the value.
    EXPECT_NEAR(hsv.hue, 3.188f, 0.005f);
    EXPECT_NEAR(hsv.saturation, 0.812f, 0.001f);
    EXPECT_FLOAT_EQ(hsv.value, 1.0f);
}

struct HsvCase {
    Rgb rgb;
    float hue;
    float saturation;
    float value;
};

class ColourModelCases : public ::testing::TestWithParam<HsvCase> {};

TEST_P(ColourModelCases, MatchesTheBranchRules) {
    const HsvCase& c = GetParam();
    const Hsv hsv = rgb_to_hsv(c.rgb);
    // Hue is in degrees up to 360 while the other two run from 0 to 1, hence its wider tolerance.
    EXPECT_NEAR(hsv.hue, c.hue, 0.01f);
    EXPECT_NEAR(hsv.saturation, c.saturation, 0.001f);
    EXPECT_NEAR(hsv.value, c.value, 0.001f);
}

// Worked rows: {255, 0, 51} gives 60 * (0 - 51) / 255 = -12, which wraps to 348. {0, 255, 255}
// gives 60 * ((255 - 0) / 255 + 2) = 180 in the green branch. The greys have d = 0, so hue and
// saturation must come out as 0 without a division by it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourModelCases,
    ::testing::Values(
        HsvCase{{128, 128, 128}, 0.0f, 0.0f, 128 / 255.0f}, // grey: no hue, no saturation
        HsvCase{{255, 255, 255}, 0.0f, 0.0f, 1.0f},
        HsvCase{{0, 0, 0}, 0.0f, 0.0f, 0.0f}, // black: no saturation, no value
        // Red and green tie for the largest: the red branch gives 60 * ((g-b)/d mod 6) = 60.
        HsvCase{{200, 200, 0}, 60.0f, 1.0f, 200 / 255.0f},
        // Red largest with blue above green: a negative hue wraps by 360.
        HsvCase{{255, 0, 51}, 348.0f, 1.0f, 1.0f},
        HsvCase{{0, 255, 0}, 120.0f, 1.0f, 1.0f},     // green branch
        HsvCase{{0, 0, 255}, 240.0f, 1.0f, 1.0f},     // blue branch
        HsvCase{{0, 255, 255}, 180.0f, 1.0f, 1.0f})); // green and blue tie: green branch

TEST(OverlayStateStart, DefaultSettingsGiveTheStartValues) {
    DesktopCapture capture;
    capture.width = 1920;
    capture.height = 1080;
    capture.origin_x = -1280;
    capture.monitors.push_back(
        MonitorInfo{"1. Kijelző (1280×1024)", 0, -1280, 0, 1280, 1024, false});
    // A time other than TimePoint{} lets the toast_expiry check below tell "set to now" from "left
    // at its default".
    const TimePoint now = TimePoint{} + std::chrono::seconds(5);
    const OverlayState s =
        make_overlay_state(std::move(capture), SettingsRecord{}, Cursors{}, nullptr, now);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into further macro arguments.
    EXPECT_EQ(s.ui.colour, (Rgb{255, 59, 48}));
    EXPECT_NEAR(s.ui.hue, 3.19f, 0.01f);
    EXPECT_NEAR(s.ui.saturation, 0.812f, 0.001f);
    EXPECT_FLOAT_EQ(s.ui.value, 1.0f);
    EXPECT_FLOAT_EQ(s.ui.stroke_width, 4.0f);
    EXPECT_FLOAT_EQ(s.ui.opacity, 1.0f);
    EXPECT_EQ(s.ui.tool, ToolKind::freehand);
    EXPECT_EQ(s.selected_tool, ToolKind::freehand);
    EXPECT_EQ(s.ui.canvas_mode, CanvasMode::screen);
    EXPECT_EQ(s.ui.open_menu, MenuKind::none);
    EXPECT_EQ(s.dialog, DialogKind::none);
    EXPECT_EQ(s.dialog_hover, DialogHover::none);
    EXPECT_EQ(s.ui.hovered_button, std::nullopt);
    EXPECT_EQ(s.temporary_tool, std::nullopt);
    EXPECT_EQ(s.capture_slot, std::nullopt);
    EXPECT_EQ(s.snip_bar_hover, std::nullopt);
    EXPECT_EQ(s.history.next_badge, 1u);
    EXPECT_TRUE(s.history.shapes.empty());
    // The toolbar is centred: (1920 - 1110) / 2 = 405.
    EXPECT_FLOAT_EQ(s.ui.toolbar_x, 405.0f);
    EXPECT_FLOAT_EQ(s.ui.toolbar_y, 30.0f);
    EXPECT_FLOAT_EQ(s.ui.toolbar_width, 1110.0f);
    EXPECT_FLOAT_EQ(s.ui.toolbar_height, 48.0f);
    EXPECT_FLOAT_EQ(s.ui.layout_width, 1920.0f);
    EXPECT_EQ(s.origin_x, -1280);
    ASSERT_EQ(s.ui.displays.size(), 1u);
    // The display keeps its desktop coordinate. It isn't shifted by origin_x, so code that draws
    // in overlay pixels has to subtract the origin itself.
    EXPECT_EQ(s.ui.displays[0].left, -1280);
    // The expiry equals the start time and there is no text, so a fresh overlay shows no message.
    EXPECT_EQ(s.toast_expiry, now);
    EXPECT_FALSE(s.toast_text.has_value());
}

TEST(OverlayStateStart, SettingsColourWidthAndLanguageAreCopied) {
    SettingsRecord settings;
    settings.language = Language::English;
    settings.last_color = Rgb{0, 0, 255};
    settings.last_thickness = 12.5f;
    const OverlayState s =
        make_overlay_state(DesktopCapture{}, settings, Cursors{}, nullptr, TimePoint{});
    EXPECT_EQ(s.ui.language, Language::English);
    // The hue is worked out from last_color: pure blue gives 240, not the 3.19 of the default
    // colour.
    EXPECT_FLOAT_EQ(s.ui.hue, 240.0f);
    EXPECT_FLOAT_EQ(s.ui.stroke_width, 12.5f);
    EXPECT_EQ(s.pending_settings.language, Language::English);
}

struct WidthCase {
    const char* name;
    float read;  // as the settings file gave it
    float taken; // as the overlay starts with it
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WidthCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const WidthCase& c, std::ostream* os) {
    *os << c.name;
}

class StartWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(StartWidths, TheWidthFromTheFileIsKeptInItsRange) {
    const WidthCase& c = GetParam();
    SettingsRecord settings;
    settings.last_thickness = c.read;
    const OverlayState s =
        make_overlay_state(DesktopCapture{}, settings, Cursors{}, nullptr, TimePoint{});
    EXPECT_FLOAT_EQ(s.ui.stroke_width, c.taken) << c.name;
}

// The width is clamped to 1 to 32 with both ends allowed: 0.5 is raised to 1, 12.5 stays, and 33
// drops to 32. Infinity also has to end at 32, since a settings file may yield a number far beyond
// the range.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartWidths,
    ::testing::Values(WidthCase{"negative", -9.0f, 1.0f}, WidthCase{"zero", 0.0f, 1.0f},
                      WidthCase{"below one", 0.5f, 1.0f}, WidthCase{"one", 1.0f, 1.0f},
                      WidthCase{"inside", 12.5f, 12.5f}, WidthCase{"the most", 32.0f, 32.0f},
                      WidthCase{"above", 33.0f, 32.0f}, WidthCase{"huge", 1e30f, 32.0f},
                      WidthCase{"infinite", std::numeric_limits<float>::infinity(), 32.0f}),
    test::CaseName());

TEST(OverlayStateStart, NarrowScreenPutsTheToolbarAtTwenty) {
    // The centred position is (width - 1110) / 2, but at least 20. A width of 1149 gives 19.5 and
    // is raised to 20, 1150 gives exactly 20, 1152 gives 21, and 0 would give -555.
    EXPECT_FLOAT_EQ(initial_toolbar_x(1149), 20.0f);
    EXPECT_FLOAT_EQ(initial_toolbar_x(1150), 20.0f);
    EXPECT_FLOAT_EQ(initial_toolbar_x(1152), 21.0f);
    EXPECT_FLOAT_EQ(initial_toolbar_x(0), 20.0f);
}

TEST(ToolNames, BothLanguagesAndEveryTool) {
    EXPECT_EQ(tool_name(ToolKind::filled_rectangle, Language::English), "Mask");
    EXPECT_EQ(tool_name(ToolKind::filled_rectangle, Language::Hungarian), "Takarás");
    EXPECT_EQ(tool_name(ToolKind::pipette, Language::English), "Picker");
    EXPECT_EQ(tool_name(ToolKind::curve, Language::Hungarian), "Ív");
    // The casts rely on the tool values running from 0 without gaps up to TOOL_COUNT - 1. A tool
    // whose name is empty in either language fails here, and the streamed i tells which one.
    for (int i = 0; i < TOOL_COUNT; ++i) {
        EXPECT_FALSE(tool_name(static_cast<ToolKind>(i), Language::English).empty()) << i;
        EXPECT_FALSE(tool_name(static_cast<ToolKind>(i), Language::Hungarian).empty()) << i;
    }
    EXPECT_EQ(canvas_mode_name(CanvasMode::blurred_screen, Language::Hungarian),
              "Homályosított képernyő");
    EXPECT_EQ(canvas_mode_name(CanvasMode::screen, Language::English), "Transparent (Screen)");
}

TEST(MenuItems, SameItemComparesThePayloadOfItsKind) {
    MenuItemId a{MenuItemKind::colour_swatch, {1, 2, 3}, 0.0f, 0, CanvasMode::screen};
    MenuItemId b = a;
    EXPECT_TRUE(same_item(a, b));
    // For a swatch the colour is the payload, so a difference of one in a single channel makes it
    // another item.
    b.colour = {1, 2, 4};
    EXPECT_FALSE(same_item(a, b));
    MenuItemId guide1{MenuItemKind::guide, {9, 9, 9}, 3.0f, 7, CanvasMode::screen};
    MenuItemId guide2{MenuItemKind::guide, {}, 0.0f, 0, CanvasMode::blackboard};
    // A guide item has no payload that counts: these two differ in the remaining fields and are
    // still the same item.
    EXPECT_TRUE(same_item(guide1, guide2));
    MenuItemId d1{MenuItemKind::display_pdf, {}, 0.0f, WHOLE_DESKTOP, CanvasMode::screen};
    MenuItemId d2{MenuItemKind::display_png, {}, 0.0f, WHOLE_DESKTOP, CanvasMode::screen};
    // Equal payloads don't help when the kinds differ, so the PDF and PNG entries for the whole
    // desktop stay apart.
    EXPECT_FALSE(same_item(d1, d2));
}

// --- named ids and modes ----------------------------------------------------------------

struct ToolbarIdCase {
    const char* name;
    ToolbarButton id;
    uint8_t byte; // the identifier the toolbar layout gives the button
    bool tool;
};

class ToolbarIds : public ::testing::TestWithParam<ToolbarIdCase> {};

TEST_P(ToolbarIds, OnlyTheTenDrawingToolsAreToolButtons) {
    const ToolbarIdCase& c = GetParam();
    EXPECT_EQ(static_cast<uint8_t>(c.id), c.byte);
    EXPECT_EQ(is_tool(c.id), c.tool);
    // The conversion back to a tool is checked just for tool buttons. For them tool, button and
    // byte share one number, so the round trip has to return the same id.
    if (c.tool) {
        EXPECT_EQ(tool_button(button_tool(c.id)), c.id);
        EXPECT_EQ(static_cast<uint8_t>(button_tool(c.id)), c.byte);
    }
}

// Blur with byte 9 is the last value that counts as a tool button. Values 10 and 11 are valid
// tools, yet is_tool() must reject them when they are turned into a button id.
INSTANTIATE_TEST_SUITE_P(
    Ids, ToolbarIds,
    ::testing::Values(
        ToolbarIdCase{"pen", tool_button(ToolKind::freehand), 0, true},
        ToolbarIdCase{"rectangle", tool_button(ToolKind::rectangle), 2, true},
        ToolbarIdCase{"blur", tool_button(ToolKind::blur), 9, true},
        // The snip tool has its own button further right; its tool value is no button.
        ToolbarIdCase{"snip_tool_value", tool_button(ToolKind::snip), 10, false},
        ToolbarIdCase{"picker_tool_value", tool_button(ToolKind::pipette), 11, false},
        ToolbarIdCase{"drag_handle", ToolbarButton::drag_handle, 12, false},
        ToolbarIdCase{"main_menu", ToolbarButton::main_menu, 13, false},
        ToolbarIdCase{"colour", ToolbarButton::colour, 15, false},
        ToolbarIdCase{"undo", ToolbarButton::undo, 16, false},
        ToolbarIdCase{"redo", ToolbarButton::redo, 17, false},
        ToolbarIdCase{"clear", ToolbarButton::clear, 18, false},
        ToolbarIdCase{"canvas", ToolbarButton::canvas, 19, false},
        ToolbarIdCase{"snip_button", ToolbarButton::snip, 20, false},
        ToolbarIdCase{"display", ToolbarButton::display, 21, false},
        ToolbarIdCase{"close", ToolbarButton::close, 22, false}),
    test::CaseName{});

struct DragCase {
    const char* name;
    // Sets the flags of the case on a fresh state, so no drag left from another row can influence
    // the answer.
    std::function<void(OverlayState&)> start;
    DragKind drag;
};

class ActiveDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(ActiveDrag, NamesTheDragThatHoldsThePointer) {
    OverlayState s;
    GetParam().start(s);
    EXPECT_EQ(active_drag(s), GetParam().drag);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, ActiveDrag,
    ::testing::Values(
        // Waiting gestures hold no pointer.
        DragCase{"none",
                 [](OverlayState& s) {
                     // Three waiting states are set at once, so active_drag() fails this row if it
                     // reacts to a single one of them.
                     s.curve_pending = true;
                     s.text_active = true;
                     s.snip_rect_valid = true;
                 },
                 DragKind::none},
        DragCase{"shape", [](OverlayState& s) { s.drawing = true; }, DragKind::shape},
        DragCase{"snip", [](OverlayState& s) { s.snip_dragging = true; }, DragKind::snip},
        DragCase{"toolbar", [](OverlayState& s) { s.toolbar_dragging = true; }, DragKind::toolbar},
        DragCase{"hue", [](OverlayState& s) { s.hue_dragging = true; }, DragKind::hue},
        DragCase{"shade", [](OverlayState& s) { s.shade_dragging = true; }, DragKind::shade}),
    test::CaseName{});

struct ByteOptionalCase {
    const char* name;
    ByteOptional<ToolKind> held;
    uint8_t byte;
};

class OneByteOptional : public ::testing::TestWithParam<ByteOptionalCase> {};

// The byte 255 stands for "no value", which means a held type must never use 255 as a value of its
// own. The rows cover both ends of the tools, 0 and 11, and an empty std::optional, which has to
// become 255 as well.
TEST_P(OneByteOptional, HoldsTheValueOr255) {
    const ByteOptionalCase& c = GetParam();
    EXPECT_EQ(c.held.byte(), c.byte);
    EXPECT_EQ(c.held.has_value(), c.byte != 255);
    EXPECT_EQ(static_cast<bool>(c.held), c.byte != 255);
    if (c.held) {
        EXPECT_EQ(static_cast<uint8_t>(*c.held), c.byte);
        EXPECT_EQ(c.held, *c.held);
        EXPECT_NE(c.held, std::nullopt);
    } else {
        EXPECT_EQ(c.held, std::nullopt);
    }
    // Comparing an empty optional with a tool is allowed and simply false. Freehand, with byte 0,
    // is the interesting tool here, because a mix-up of "empty" and zero would show.
    EXPECT_EQ(c.held == ToolKind::freehand, c.byte == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Values, OneByteOptional,
    ::testing::Values(ByteOptionalCase{"none", std::nullopt, 255},
                      ByteOptionalCase{"empty_optional", std::optional<ToolKind>(), 255},
                      ByteOptionalCase{"first_tool", ToolKind::freehand, 0},
                      ByteOptionalCase{"last_tool", ToolKind::pipette, 11},
                      ByteOptionalCase{"from_optional", std::optional(ToolKind::blur), 9}),
    test::CaseName{});

// The empty mark lives in the same byte as the value, so no separate flag is needed. A second
// member in ByteOptional would break the build here.
static_assert(sizeof(ByteOptional<ToolKind>) == 1, "the state keeps these fields one byte each");

} // namespace
} // namespace zeplar
