/*
 * Checks the toolbar's geometry, its recorded drawing calls and its answers to the pointer against
 * fixed numbers. The tests build a state with toolbar_at, then ask build_toolbar_layout for the
 * item rectangles or paint once through drawn and look at the calls in the order they were
 * recorded. Painting also writes the measured width into the state, and the tests that point at
 * the bar paint first because they depend on it. Many of the numbers go back to the pen layout,
 * whose offsets stand in the first layout case.
 */
#include "case_name.h"
#include "fakes/canvas_recorder.h"
#include "fakes/render_fixture.h"
#include "ui/menus.h"
#include "ui/toolbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zeplar {
namespace {

using fake::CallKind;
using fake::DrawCall;
using fake::near;

// Fill of the selected button. Tests find the highlight by this colour alone, so another rounded
// fill in the same colour would be counted as a second selected button.
constexpr ColourF SELECTED{0.04f, 0.52f, 1.0f, 0.95f};
constexpr ColourF WHITE{1, 1, 1, 1};

// Leaves toolbar_width at its default, which is not the width of the bar until the state has been
// painted once. Tests that depend on the right end must call drawn first.
UiState toolbar_at(float x, float y, ToolKind tool = ToolKind::freehand) {
    UiState ui;
    ui.toolbar_x = x;
    ui.toolbar_y = y;
    ui.tool = tool;
    ui.layout_width = 1920;
    return ui;
}

// Draws the toolbar alone and returns what it drew.
std::vector<DrawCall> drawn(UiState& ui) {
    // The full reset and the new context make each call independent: no picture from an earlier
    // paint is reused, and the bar's own calls start at index 0. The state is taken by reference
    // because draw_toolbar stores the measured width in it.
    fake::reset_canvas();
    RenderContext context = create_render_context(nullptr, 1920, 1080);
    draw_toolbar(ui, context);
    return fake::canvas().calls;
}

// --- layout -----------------------------------------------------------------------------

struct Span {
    // The ToolbarButton as a number. The rows list items from left to right, and the numbers do
    // not rise with the position: 24 stands between 9 and 15, and 23 between 15 and 16.
    uint8_t id;
    float left;
    float right;
};

// The complete expected layout for one selected tool. Both lists are compared by length as well as
// by value, so a new item or divider has to be added to each case.
struct LayoutCase {
    const char* name;
    ToolKind tool;
    std::vector<Span> items;       // offsets from toolbar_x
    std::vector<float> separators; // offsets from toolbar_x
};

// Used by the parameterised test below, which runs under the name Tools/Layout. The plain
// TEST(Layout, ...) tests share the word but derive from ::testing::Test and not from this class.
class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PlacesEveryItemAndDivider) {
    const LayoutCase& c = GetParam();
    const float x = 100.0f;
    const ToolbarLayout layout = build_toolbar_layout(toolbar_at(x, 30.0f, c.tool));
    // Must stop the test on a mismatch, since the loop indexes layout.items by the expected count.
    ASSERT_EQ(c.items.size(), layout.items.size());
    for (size_t i = 0; i < c.items.size(); ++i) {
        const ToolbarItem& item = layout.items[i];
        // Widened to int for the message: a uint8_t would be streamed as a character, and 12 would
        // print as a control character.
        const int id = static_cast<uint8_t>(item.id);
        SCOPED_TRACE(testing::Message() << "item " << i << " id " << id);
        EXPECT_EQ(id, c.items[i].id);
        EXPECT_FLOAT_EQ(item.left, x + c.items[i].left);
        EXPECT_FLOAT_EQ(item.right, x + c.items[i].right);
        // The bar starts at 30 and is 48 high, and items keep 6 free above and below: 30 + 6 = 36
        // and 30 + 48 - 6 = 72.
        EXPECT_FLOAT_EQ(item.top, 36.0f);
        EXPECT_FLOAT_EQ(item.bottom, 72.0f);
    }
    ASSERT_EQ(c.separators.size(), layout.separators.size());
    for (size_t i = 0; i < c.separators.size(); ++i) {
        EXPECT_FLOAT_EQ(layout.separators[i], x + c.separators[i]) << "separator " << i;
    }
}

// Neighbours in a group are 4 apart and groups 13 apart, with the divider 6 past the end of the
// left one: 68 + 6 = 74, and the next item starts at 81. An unselected tool button is 36 wide.
// Selecting one widens it and pushes what follows to the right: the pen takes 84, the numbered
// tool 112, so the bar's last item ends at 1227 and 1255. With snip nothing widens and it ends at
// 1227 - 48 = 1179.
INSTANTIATE_TEST_SUITE_P(
    Tools, Layout,
    ::testing::Values(
        LayoutCase{"pen",
                   ToolKind::freehand,
                   {{12, 10, 28},     {13, 32, 68},    {0, 81, 165},   {1, 169, 205},
                    {2, 209, 245},    {3, 249, 285},   {4, 289, 325},  {5, 329, 365},
                    {6, 369, 405},    {7, 409, 445},   {8, 449, 485},  {9, 489, 525},
                    {24, 529, 565},   {15, 578, 656},  {23, 660, 696}, {16, 709, 745},
                    {17, 749, 785},   {18, 789, 825},  {19, 829, 917}, {20, 930, 1026},
                    {21, 1030, 1178}, {22, 1191, 1227}},
                   {74, 571, 702, 923, 1184}},
        LayoutCase{"numbered",
                   ToolKind::badge,
                   {{12, 10, 28},     {13, 32, 68},    {0, 81, 117},   {1, 121, 157},
                    {2, 161, 197},    {3, 201, 237},   {4, 241, 277},  {5, 281, 317},
                    {6, 321, 433},    {7, 437, 473},   {8, 477, 513},  {9, 517, 553},
                    {24, 557, 593},   {15, 606, 684},  {23, 688, 724}, {16, 737, 773},
                    {17, 777, 813},   {18, 817, 853},  {19, 857, 945}, {20, 958, 1054},
                    {21, 1058, 1206}, {22, 1219, 1255}},
                   {74, 599, 730, 951, 1212}},
        // The highlighter's button comes after the blur's and widens as they do.
        LayoutCase{"highlighter",
                   ToolKind::highlighter,
                   {{12, 10, 28},     {13, 32, 68},    {0, 81, 117},   {1, 121, 157},
                    {2, 161, 197},    {3, 201, 237},   {4, 241, 277},  {5, 281, 317},
                    {6, 321, 357},    {7, 361, 397},   {8, 401, 437},  {9, 441, 477},
                    {24, 481, 593},   {15, 606, 684},  {23, 688, 724}, {16, 737, 773},
                    {17, 777, 813},   {18, 817, 853},  {19, 857, 945}, {20, 958, 1054},
                    {21, 1058, 1206}, {22, 1219, 1255}},
                   {74, 599, 730, 951, 1212}},
        // Snip and the picker have no tool button: every tool button stays narrow.
        LayoutCase{"snip",
                   ToolKind::snip,
                   {{12, 10, 28},    {13, 32, 68},    {0, 81, 117},   {1, 121, 157},
                    {2, 161, 197},   {3, 201, 237},   {4, 241, 277},  {5, 281, 317},
                    {6, 321, 357},   {7, 361, 397},   {8, 401, 437},  {9, 441, 477},
                    {24, 481, 517},  {15, 530, 608},  {23, 612, 648}, {16, 661, 697},
                    {17, 701, 737},  {18, 741, 777},  {19, 781, 869}, {20, 882, 978},
                    {21, 982, 1130}, {22, 1143, 1179}},
                   {74, 523, 654, 875, 1136}}),
    [](const auto& info) { return std::string(info.param.name); });

// Goes through the tools that have a button of their own and checks that the current one is wide
// while the others stay at 36. A label changed in the interface may need a new width here.
TEST(Layout, WidensEachToolToHoldItsLabel) {
    const std::vector<std::pair<ToolKind, float>> widths = {
        {ToolKind::freehand, 84},    {ToolKind::line, 84},
        {ToolKind::rectangle, 100},  {ToolKind::filled_rectangle, 96},
        {ToolKind::circle, 80},      {ToolKind::arrow, 82},
        {ToolKind::badge, 112},      {ToolKind::curve, 76},
        {ToolKind::text, 90},        {ToolKind::blur, 104},
        {ToolKind::highlighter, 112}};
    // The last check of the loop starts from the pen layout, takes out the pen's 84 and puts in
    // the tool's own width. For the numbered tool that is 1227 - 84 + 112 = 1255, the same end as
    // in its layout case.
    for (const auto& [tool, width] : widths) {
        const ToolbarLayout layout = build_toolbar_layout(toolbar_at(0, 0, tool));
        const ToolbarButton own =
            tool == ToolKind::highlighter ? ToolbarButton::highlighter : tool_button(tool);
        for (const ToolbarItem& item : layout.items) {
            // The highlighter is named separately from is_tool, as it is from tool_button above,
            // so that its button is measured along with the other tools.
            if (is_tool(item.id) || item.id == ToolbarButton::highlighter) {
                const float expected = item.id == own ? width : 36.0f;
                EXPECT_FLOAT_EQ(item.right - item.left, expected)
                    << "tool " << int(tool) << " button " << int(static_cast<uint8_t>(item.id));
            }
        }
        // The toolbar grows by exactly what the current button gains.
        EXPECT_FLOAT_EQ(layout.items.back().right, 1227.0f - 84.0f + width);
    }
}

// The layout takes negative and fractional positions as they are, without moving the bar back onto
// the screen. With a height of 60 the items stretch to 48: top -20 + 6 = -14, bottom -20 + 60 - 6
// = 34.
TEST(Layout, FollowsAnyPositionAndHeight) {
    UiState ui = toolbar_at(-500.5f, -20.0f);
    ui.toolbar_height = 60.0f;
    const ToolbarLayout layout = build_toolbar_layout(ui);
    EXPECT_FLOAT_EQ(layout.items.front().left, -490.5f);
    EXPECT_FLOAT_EQ(layout.items.back().right, -500.5f + 1227.0f);
    for (const ToolbarItem& item : layout.items) {
        EXPECT_FLOAT_EQ(item.top, -14.0f);
        EXPECT_FLOAT_EQ(item.bottom, 34.0f);
    }
}

// --- drawing ----------------------------------------------------------------------------

TEST(DrawToolbar, StoresTheMeasuredWidthForTheNextShow) {
    UiState ui = toolbar_at(40, 30);
    EXPECT_FLOAT_EQ(ui.toolbar_width, 1110.0f);
    drawn(ui);
    EXPECT_FLOAT_EQ(ui.toolbar_width, 1237.0f);
    ui.tool = ToolKind::badge;
    drawn(ui);
    EXPECT_FLOAT_EQ(ui.toolbar_width, 1265.0f);
}

// The calls are read by index, so the paint order itself is tested: two shadows, the body and its
// outline at 0 to 3, then the dividers at 4 to 8. Shadows drawn after the body would darken it.
TEST(DrawToolbar, BodyWithShadowsThenTheFiveDividers) {
    UiState ui = toolbar_at(40, 30);
    const std::vector<DrawCall> calls = drawn(ui);
    ASSERT_GE(calls.size(), 9u);
    const float w = 1237.0f;
    const struct {
        CallKind kind;
        Rect rect;
        // The larger shadow sticks out 2 at the sides and 5 at the bottom and starts 2 below the
        // top; the smaller one uses 1, 2 and 1. Body and outline share the exact rectangle of the
        // bar, 40 to 1277 and 30 to 78.
        ColourF colour;
    } body[] = {
        {CallKind::fill_rounded_rectangle, {38, 32, 40 + w + 2, 83}, {0, 0, 0, 0.2f}},
        {CallKind::fill_rounded_rectangle, {39, 31, 40 + w + 1, 80}, {0, 0, 0, 0.25f}},
        {CallKind::fill_rounded_rectangle, {40, 30, 40 + w, 78}, {0.09f, 0.11f, 0.15f, 0.92f}},
        {CallKind::draw_rounded_rectangle, {40, 30, 40 + w, 78}, {1, 1, 1, 0.14f}},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].kind, body[i].kind);
        EXPECT_EQ(calls[i].rect, body[i].rect);
        EXPECT_TRUE(near(calls[i].colour, body[i].colour));
        // Half the bar's height of 48, which makes its ends full half circles.
        EXPECT_FLOAT_EQ(calls[i].radius_x, 24.0f);
    }
    EXPECT_FLOAT_EQ(calls[3].width, 1.0f);
    const std::vector<float> dividers = {74, 571, 702, 923, 1184};
    for (size_t i = 0; i < dividers.size(); ++i) {
        const DrawCall& line = calls[4 + i];
        SCOPED_TRACE(i);
        EXPECT_EQ(line.kind, CallKind::draw_line);
        // Dividers keep 12 free at both ends: 30 + 12 = 42 and 78 - 12 = 66. The first one stands
        // at 40 + 74 = 114.
        EXPECT_EQ(line.start, (Point{40 + dividers[i], 42}));
        EXPECT_EQ(line.end, (Point{40 + dividers[i], 66}));
        EXPECT_TRUE(near(line.colour, ColourF{1, 1, 1, 0.14f}));
        EXPECT_EQ(line.stroke, Stroke::round);
        EXPECT_FLOAT_EQ(line.width, 1.0f);
    }
}

struct LabelCase {
    const char* name;
    ToolKind tool;
    Language language;
    const char* label;
};

class SelectedTool : public ::testing::TestWithParam<LabelCase> {};

// Gets the expected rectangle from the layout and then looks for the highlight and the label among
// the painted calls, which ties drawing and layout together: if the two disagreed, a click would
// land beside the button the user sees.
TEST_P(SelectedTool, WidenedButtonIsHighlightedAndLabelled) {
    const LabelCase& c = GetParam();
    UiState ui = toolbar_at(0, 30, c.tool);
    ui.language = c.language;
    // Snip is not a tool button: the snip button shows it.
    const ToolbarButton id = c.tool == ToolKind::snip          ? ToolbarButton::snip
                             : c.tool == ToolKind::highlighter ? ToolbarButton::highlighter
                                                               : tool_button(c.tool);
    const auto found = find_toolbar_item(build_toolbar_layout(ui), id);
    ASSERT_TRUE(found.has_value());
    const ToolbarItem button = *found;
    const std::vector<DrawCall> calls = drawn(ui);
    // Counted rather than searched for, so that a second highlighted button fails the test as
    // well.
    int highlights = 0;
    for (const DrawCall& call : calls) {
        if (call.kind == CallKind::fill_rounded_rectangle && near(call.colour, SELECTED)) {
            ++highlights;
            EXPECT_EQ(call.rect, item_rect(button));
            EXPECT_FLOAT_EQ(call.radius_x, 10.0f);
        }
    }
    EXPECT_EQ(highlights, 1);
    const auto label = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& call) {
        return call.kind == CallKind::draw_text && call.text == c.label;
    });
    ASSERT_NE(label, calls.end()) << c.label;
    // The label is centred in a box that starts 28 inside the button and ends 6 before its right
    // edge, so its middle lies 11 to the right of the button's. For the pen, 81 to 165, the box
    // runs from 109 to 159.
    EXPECT_EQ(label->rect, (Rect{button.left + 28, button.top, button.right - 6, button.bottom}));
    EXPECT_TRUE(label->bold);
    EXPECT_TRUE(label->centred);
    EXPECT_TRUE(near(label->colour, WHITE));
    EXPECT_FLOAT_EQ(label->size, 12.0f);
}

// Labels are compared byte by byte, so the accented ones match only while this file is compiled
// with the same text encoding as the interface texts.
INSTANTIATE_TEST_SUITE_P(
    Tools, SelectedTool,
    ::testing::Values(
        LabelCase{"pen_english", ToolKind::freehand, Language::English, "Pen"},
        LabelCase{"pen_hungarian", ToolKind::freehand, Language::Hungarian, "Rajz"},
        LabelCase{"line_hungarian", ToolKind::line, Language::Hungarian, "Vonal"},
        LabelCase{"arrow_hungarian", ToolKind::arrow, Language::Hungarian, "Nyíl"},
        LabelCase{"mask_english", ToolKind::filled_rectangle, Language::English, "Mask"},
        LabelCase{"badge_english", ToolKind::badge, Language::English, "Numbered"},
        LabelCase{"badge_hungarian", ToolKind::badge, Language::Hungarian, "Számozás"},
        LabelCase{"text_hungarian", ToolKind::text, Language::Hungarian, "Szöveg"},
        LabelCase{"blur_hungarian", ToolKind::blur, Language::Hungarian, "Elmosás"},
        LabelCase{"highlighter_english", ToolKind::highlighter, Language::English, "Highlighter"},
        LabelCase{"highlighter_hungarian", ToolKind::highlighter, Language::Hungarian, "Kiemelő"},
        LabelCase{"snip_english", ToolKind::snip, Language::English, "Snip"},
        LabelCase{"snip_hungarian", ToolKind::snip, Language::Hungarian, "Kivágás"}),
    test::CaseName{});

// The picker is a tool without a button on the bar, so selecting it must leave the bar with no
// highlight and no label for it.
TEST(DrawToolbar, ThePickerHighlightsNoButton) {
    UiState ui = toolbar_at(0, 30, ToolKind::pipette);
    for (const DrawCall& call : drawn(ui)) {
        EXPECT_FALSE(call.kind == CallKind::fill_rounded_rectangle && near(call.colour, SELECTED));
        EXPECT_FALSE(call.kind == CallKind::draw_text && call.text == "Picker");
    }
}

// The glyph colours drawn inside an item's rectangle.
std::vector<ColourF> ink_inside(const std::vector<DrawCall>& calls, const Rect& r) {
    std::vector<ColourF> out;
    for (const DrawCall& call : calls) {
        // Takes straight lines with both ends inside the rectangle. Dividers stand between the
        // groups, outside the items, and so are not mistaken for part of a glyph.
        if (call.kind == CallKind::draw_line && contains(r, call.start) && contains(r, call.end)) {
            out.push_back(call.colour);
        }
    }
    return out;
}

// Paints the same state twice with undo hovered, first disabled and then enabled, so the
// difference between the two paints comes from can_undo alone.
TEST(DrawToolbar, UndoAndRedoShowWhetherTheyCanRun) {
    const ColourF disabled{0.42f, 0.45f, 0.50f, 0.45f};
    const ColourF enabled{0.85f, 0.88f, 0.92f, 0.95f};
    UiState ui = toolbar_at(0, 30);
    const ToolbarLayout layout = build_toolbar_layout(ui);
    const Rect undo = item_rect(*find_toolbar_item(layout, ToolbarButton::undo));
    const Rect redo = item_rect(*find_toolbar_item(layout, ToolbarButton::redo));

    ui.can_undo = false;
    ui.can_redo = true;
    ui.hovered_button = ToolbarButton::undo; // hovering a disabled button shows nothing
    std::vector<DrawCall> calls = drawn(ui);
    // Without this check a glyph that was not drawn at all would pass, since the loop below would
    // have nothing to compare.
    ASSERT_FALSE(ink_inside(calls, undo).empty());
    for (const ColourF c : ink_inside(calls, undo)) {
        EXPECT_TRUE(near(c, disabled));
    }
    for (const ColourF c : ink_inside(calls, redo)) {
        EXPECT_TRUE(near(c, enabled));
    }
    // The hover fill has exactly the item's rectangle, so searching for that rectangle is enough
    // to show it is absent here and present after undo is enabled.
    for (const DrawCall& call : calls) {
        EXPECT_FALSE(call.kind == CallKind::fill_rounded_rectangle && call.rect == undo);
    }

    ui.can_undo = true;
    calls = drawn(ui);
    const auto hover = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& call) {
        return call.kind == CallKind::fill_rounded_rectangle && call.rect == undo;
    });
    ASSERT_NE(hover, calls.end());
    EXPECT_TRUE(near(hover->colour, ColourF{1, 1, 1, 0.12f}));
    // Hovering an enabled button also brightens its glyph, from the light grey used for redo above
    // to white.
    for (const ColourF c : ink_inside(calls, undo)) {
        EXPECT_TRUE(near(c, WHITE));
    }
}

// Compares the two glyphs line by line around the middle of their own buttons: a point 6.5 left of
// the middle in undo must be 6.5 right of it in redo, at the same height. The lines are paired by
// index, so both glyphs have to be drawn in the same order.
TEST(DrawToolbar, RedoIsUndoMirrored) {
    UiState ui = toolbar_at(0, 30);
    ui.can_undo = ui.can_redo = true;
    const ToolbarLayout layout = build_toolbar_layout(ui);
    const ToolbarItem undo = *find_toolbar_item(layout, ToolbarButton::undo);
    const ToolbarItem redo = *find_toolbar_item(layout, ToolbarButton::redo);
    const float ucx = (undo.left + undo.right) / 2;
    const float rcx = (redo.left + redo.right) / 2;
    const std::vector<DrawCall> calls = drawn(ui);
    std::vector<DrawCall> u;
    std::vector<DrawCall> r;
    for (const DrawCall& call : calls) {
        if (call.kind == CallKind::draw_line && contains(item_rect(undo), call.start)) {
            u.push_back(call);
        }
        if (call.kind == CallKind::draw_line && contains(item_rect(redo), call.start)) {
            r.push_back(call);
        }
    }
    ASSERT_EQ(u.size(), r.size());
    ASSERT_GE(u.size(), 2u);
    for (size_t i = 0; i < u.size(); ++i) {
        EXPECT_FLOAT_EQ(u[i].start.x - ucx, -(r[i].start.x - rcx));
        EXPECT_FLOAT_EQ(u[i].start.y, r[i].start.y);
        EXPECT_FLOAT_EQ(u[i].end.x - ucx, -(r[i].end.x - rcx));
    }
    // The arrow head points away from the hook: left for undo.
    EXPECT_EQ(u[0].end, (Point{ucx - 6.5f, 54.0f - 2.5f}));
}

struct ColourButtonCase {
    const char* name;
    float width;
    float opacity;
    const char* label;
};

class ColourButton : public ::testing::TestWithParam<ColourButtonCase> {};

// The dot has radius 7 whatever the stroke width is; the width shows up in the label alone. The
// opacity does reach the dot, as the alpha of its fill, while the ring keeps its own half
// transparent white so that a faint colour still has an edge.
TEST_P(ColourButton, ShowsTheColourAtItsOpacityAndTheWidth) {
    const ColourButtonCase& c = GetParam();
    UiState ui = toolbar_at(0, 30);
    ui.colour = Rgb{255, 59, 48};
    ui.stroke_width = c.width;
    ui.opacity = c.opacity;
    const ToolbarItem button = *find_toolbar_item(build_toolbar_layout(ui), ToolbarButton::colour);
    const std::vector<DrawCall> calls = drawn(ui);
    // The dot is found by its centre: 14 from the button's left edge and at half the bar's height,
    // 30 + 24 = 54.
    const Point dot{button.left + 14, 54};
    const auto fill = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& call) {
        return call.kind == CallKind::fill_ellipse && call.centre == dot;
    });
    ASSERT_NE(fill, calls.end());
    EXPECT_FLOAT_EQ(fill->radius_x, 7.0f);
    EXPECT_TRUE(near(fill->colour, to_colour_f(Rgb{255, 59, 48}, c.opacity)));
    const auto ring = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& call) {
        return call.kind == CallKind::draw_ellipse && call.centre == dot;
    });
    ASSERT_NE(ring, calls.end());
    EXPECT_TRUE(near(ring->colour, ColourF{1, 1, 1, 0.5f}));
    const auto label = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& call) {
        return call.kind == CallKind::draw_text && call.text == c.label;
    });
    ASSERT_NE(label, calls.end()) << c.label;
    // Starts at 25, 4 past the dot's right edge at 14 + 7 = 21.
    EXPECT_EQ(label->rect, (Rect{button.left + 25, button.top, button.right - 4, button.bottom}));
    EXPECT_FALSE(label->bold);
    EXPECT_TRUE(near(label->colour, ColourF{0.85f, 0.87f, 0.90f, 1.0f}));
}

// The label shows whole pixels, and a half goes up: 12.5 is written as 13px, where cutting off the
// fraction would give 12px.
INSTANTIATE_TEST_SUITE_P(
    Widths, ColourButton,
    ::testing::Values(ColourButtonCase{"width_4_opaque", 4.0f, 1.0f, "4px ▾"},
                      ColourButtonCase{"width_32_half", 32.0f, 0.5f, "32px ▾"},
                      ColourButtonCase{"width_1_quarter", 1.0f, 0.25f, "1px ▾"},
                      ColourButtonCase{"half_width_rounds_up", 12.5f, 0.75f, "13px ▾"}),
    test::CaseName{});

// Collects the texts in the order they are drawn, which runs from left to right along the bar.
TEST(DrawToolbar, ButtonLabelsInBothLanguages) {
    for (const auto& [language, canvas, snip, display] :
         {std::tuple{Language::English, "Canvas ▾", "Snip", "Save Display ▾"},
          std::tuple{Language::Hungarian, "Kijelző ▾", "Kivágás", "Kijelző mentése ▾"}}) {
        UiState ui = toolbar_at(0, 30);
        ui.language = language;
        std::vector<std::string> texts;
        for (const DrawCall& call : drawn(ui)) {
            if (call.kind == CallKind::draw_text) {
                texts.push_back(call.text);
            }
        }
        const std::vector<std::string> expected = {language == Language::English ? "Pen" : "Rajz",
                                                   "4px ▾", canvas, snip, display};
        // Comparing the whole list also fails on an extra text, so the remaining buttons have to
        // be drawn without one.
        EXPECT_EQ(texts, expected);
    }
}

TEST(DrawToolbar, CloseButtonTurnsRedWhenHovered) {
    UiState ui = toolbar_at(0, 30);
    const Rect close =
        item_rect(*find_toolbar_item(build_toolbar_layout(ui), ToolbarButton::close));
    ui.hovered_button = ToolbarButton::close;
    const std::vector<DrawCall> calls = drawn(ui);
    const auto red = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& call) {
        return call.kind == CallKind::fill_rounded_rectangle && call.rect == close;
    });
    ASSERT_NE(red, calls.end());
    EXPECT_TRUE(near(red->colour, ColourF{1, 0.23f, 0.19f, 0.85f}));
    // The cross is two lines, both wholly inside the button; the divider beside it is outside and
    // does not add a third.
    const std::vector<ColourF> cross = ink_inside(calls, close);
    ASSERT_EQ(cross.size(), 2u);
    EXPECT_TRUE(near(cross[0], WHITE));
}

TEST(DrawToolbar, AnOpenMenuLitsItsButtonAndIsDrawnLast) {
    UiState ui = toolbar_at(0, 30);
    ui.open_menu = MenuKind::canvas;
    const Rect canvas =
        item_rect(*find_toolbar_item(build_toolbar_layout(ui), ToolbarButton::canvas));
    const std::vector<DrawCall> calls = drawn(ui);
    // No button is hovered in this state, so a fill with exactly this rectangle can come from the
    // open menu alone.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const DrawCall& call) {
        return call.kind == CallKind::fill_rounded_rectangle && call.rect == canvas;
    }));
    // The menu panel's shadow comes after every toolbar item, the close button's cross too.
    const Rect panel = *open_menu_panel(ui);
    const Rect close =
        item_rect(*find_toolbar_item(build_toolbar_layout(ui), ToolbarButton::close));
    // The shadow is recognised by its rectangle: the panel widened by 2 at both sides, with its
    // top 2 lower and its bottom 6 lower.
    const auto shadow = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& call) {
        return call.kind == CallKind::fill_rounded_rectangle &&
               call.rect == Rect{panel.left - 2, panel.top + 2, panel.right + 2, panel.bottom + 6};
    });
    ASSERT_NE(shadow, calls.end());
    const auto cross = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& call) {
        return call.kind == CallKind::draw_line && contains(close, call.start);
    });
    ASSERT_NE(cross, calls.end());
    // Both iterators point into the same list, so their distances from begin are positions in the
    // paint order. A menu painted earlier would lie under the buttons it overlaps.
    EXPECT_LT(cross - calls.begin(), shadow - calls.begin());
}

// --- hit tests and hover ----------------------------------------------------------------

struct HitCase {
    const char* name;
    Point point;
    UiHitKind kind;
    ToolbarButton button; // only for a button
};

class HitNoMenu : public ::testing::TestWithParam<HitCase> {};

// Points are absolute, for a bar at 100, 30. After the paint it reaches from 100 to 1337; with the
// default width of 1110 it would end at 1210 and the close button, at 1291 to 1327, would lie
// outside it.
TEST_P(HitNoMenu, AnswersForTheToolbarOrTheCanvas) {
    const HitCase& c = GetParam();
    UiState ui = toolbar_at(100, 30);
    drawn(ui); // the width of the last paint counts
    const UiHit hit = hit_test_ui(ui, c.point);
    EXPECT_EQ(hit.kind, c.kind);
    // For the other kinds the case leaves its button empty, so there is nothing to compare.
    if (c.kind == UiHitKind::button) {
        EXPECT_EQ(hit.button, c.button);
    }
    EXPECT_EQ(ui.open_menu, MenuKind::none);
}

// Edges belong to what they bound: the pen button answers at both 181, 36 and 265, 72, and the bar
// still answers at 1337, 78 but not at 1337.5. Gaps and margins inside the bar are ui_background
// and not canvas, so that a press there does not start a drawing.
INSTANTIATE_TEST_SUITE_P(
    Points, HitNoMenu,
    ::testing::Values(
        HitCase{"pen_middle", {223, 54}, UiHitKind::button, tool_button(ToolKind::freehand)},
        HitCase{"pen_top_left_edge", {181, 36}, UiHitKind::button, tool_button(ToolKind::freehand)},
        HitCase{
            "pen_bottom_right_edge", {265, 72}, UiHitKind::button, tool_button(ToolKind::freehand)},
        HitCase{"between_pen_and_line", {267, 54}, UiHitKind::ui_background, {}},
        HitCase{"above_the_buttons", {223, 33}, UiHitKind::ui_background, {}},
        HitCase{"toolbar_corner", {100, 30}, UiHitKind::ui_background, {}},
        HitCase{"handle", {115, 54}, UiHitKind::button, ToolbarButton::drag_handle},
        HitCase{"logo", {150, 54}, UiHitKind::button, ToolbarButton::main_menu},
        HitCase{"highlighter", {647, 54}, UiHitKind::button, ToolbarButton::highlighter},
        HitCase{"colour", {717, 54}, UiHitKind::button, ToolbarButton::colour},
        HitCase{"display", {1140, 40}, UiHitKind::button, ToolbarButton::display},
        HitCase{"close", {1309, 54}, UiHitKind::button, ToolbarButton::close},
        HitCase{"past_the_close_button", {1332, 54}, UiHitKind::ui_background, {}},
        HitCase{"right_end", {1337, 78}, UiHitKind::ui_background, {}},
        HitCase{"just_past_the_end", {1337.5f, 54}, UiHitKind::canvas, {}},
        HitCase{"below", {223, 79}, UiHitKind::canvas, {}},
        HitCase{"left_of_it", {99, 54}, UiHitKind::canvas, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The point at 1350 lies past the pen bar's end at 1337. With the numbered tool the bar ends at
// 1365 and the close button covers 1319 to 1355, so the same point now hits that button, but only
// after the second paint has stored the new width.
TEST(HitTest, ANewToolWidensTheToolbarAtTheNextPaint) {
    UiState ui = toolbar_at(100, 30);
    drawn(ui);
    const Point past_old_end{100 + 1250, 54};
    EXPECT_EQ(hit_test_ui(ui, past_old_end).kind, UiHitKind::canvas);
    ui.tool = ToolKind::badge;
    drawn(ui);
    const UiHit hit = hit_test_ui(ui, past_old_end);
    EXPECT_EQ(hit.kind, UiHitKind::button);
    EXPECT_EQ(hit.button, ToolbarButton::close);
}

TEST(HitTest, AnOpenMenuLetsToolbarButtonsThroughAndClosesOnAnythingElse) {
    UiState ui = toolbar_at(100, 30);
    drawn(ui);
    // Sets a hovered item along with the menu, so that the dismissals below have both to clear.
    const auto open_colour_menu = [&] {
        ui.open_menu = MenuKind::colour;
        ui.hovered_menu_item = MenuItemId{MenuItemKind::pipette, {}, 0, 0, CanvasMode::screen};
    };

    open_colour_menu();
    UiHit hit = hit_test_ui(ui, Point{717, 54});
    EXPECT_EQ(hit.kind, UiHitKind::button);
    EXPECT_EQ(hit.button, ToolbarButton::colour);
    EXPECT_EQ(ui.open_menu, MenuKind::colour); // the button's own action toggles it

    // Asked without reopening the menu: the hit before it has left the menu open, which is the
    // case to be tested.
    hit = hit_test_ui(ui, Point{223, 54}); // another button also passes
    EXPECT_EQ(hit.kind, UiHitKind::button);
    EXPECT_EQ(hit.button, tool_button(ToolKind::freehand));

    // The point 267, 54 lies between two buttons and is ui_background while no menu is open. With
    // one open it dismisses the menu just as the canvas does.
    for (const Point p : {Point{900, 700}, Point{267, 54}}) { // the canvas, the bar between
        open_colour_menu();
        hit = hit_test_ui(ui, p);
        EXPECT_EQ(hit.kind, UiHitKind::menu_dismissed);
        EXPECT_EQ(ui.open_menu, MenuKind::none);
        EXPECT_FALSE(ui.hovered_menu_item.has_value());
    }
}

// Asks for the middle of each item in the menu's own layout and expects that very item back, so
// hit testing and layout have to agree on the rectangles.
TEST(HitTest, InsideThePanelAnswersItsItemsWithTheirValue) {
    UiState ui = toolbar_at(100, 30);
    ui.open_menu = MenuKind::colour;
    // 90 degrees is a quarter of the hue circle, while the pointer goes to the middle of the
    // slider. A hue slider that answered with its own value would therefore not give the expected
    // 0.5.
    ui.hue = 90.0f;
    const MenuLayout menu = *build_menu_layout(ui);
    for (const MenuItem& item : menu.items) {
        const Point middle{(item.rect.left + item.rect.right) / 2,
                           (item.rect.top + item.rect.bottom) / 2};
        const UiHit hit = hit_test_ui(ui, middle);
        ASSERT_EQ(hit.kind, UiHitKind::menu_item);
        EXPECT_TRUE(same_item(hit.item, item.id));
        if (item.id.kind == MenuItemKind::hue_slider ||
            item.id.kind == MenuItemKind::shade_slider) {
            EXPECT_FLOAT_EQ(hit.fraction, 0.5f); // where the pointer is, not the item's value
        } else {
            // Items that are not sliders hand over their fixed value in the same field, whatever
            // point inside them was hit.
            EXPECT_FLOAT_EQ(hit.fraction, item.id.value);
        }
    }
    // Between items inside the panel: nothing, and the menu stays.
    const UiHit gap = hit_test_ui(ui, Point{menu.panel.left + 4, menu.panel.top + 4});
    // A gap inside the panel keeps the menu open, in contrast to a gap between the toolbar's
    // buttons, which closes it.
    EXPECT_EQ(gap.kind, UiHitKind::ui_background);
    EXPECT_EQ(ui.open_menu, MenuKind::colour);
}

// Both edges of the slider belong to it and answer exactly 0 and 1. In between, the fraction grows
// with the distance from the left edge: 54 pixels giving 0.25 means a slider 216 wide.
TEST(HitTest, SliderFractionIsClampedAtTheEnds) {
    UiState ui = toolbar_at(100, 30);
    ui.open_menu = MenuKind::colour;
    Rect hue{};
    const MenuLayout menu = *build_menu_layout(ui);
    for (const MenuItem& item : menu.items) {
        if (item.id.kind == MenuItemKind::hue_slider) {
            hue = item.rect;
        }
    }
    const float y = (hue.top + hue.bottom) / 2;
    EXPECT_FLOAT_EQ(hit_test_ui(ui, Point{hue.left, y}).fraction, 0.0f);
    EXPECT_FLOAT_EQ(hit_test_ui(ui, Point{hue.right, y}).fraction, 1.0f);
    EXPECT_FLOAT_EQ(hit_test_ui(ui, Point{hue.left + 54, y}).fraction, 0.25f);
}

// Button and menu item are never hovered together in these steps: whenever the pointer moves on,
// update_hover has to clear the old one and not just set the new one.
TEST(Hover, ButtonsWithoutAMenuItemsInsideTheMenu) {
    UiState ui = toolbar_at(100, 30);
    drawn(ui);
    update_hover(ui, Point{223, 54});
    EXPECT_EQ(ui.hovered_button, tool_button(ToolKind::freehand));
    EXPECT_FALSE(ui.hovered_menu_item.has_value());
    update_hover(ui, Point{267, 54});
    EXPECT_EQ(ui.hovered_button, std::nullopt);

    ui.open_menu = MenuKind::main;
    const MenuLayout menu = *build_menu_layout(ui);
    // Depends on the order of the main menu: an entry inserted before the fourth moves it, and the
    // check on the kind below then fails. The reference points into menu, which has to outlive it.
    const MenuItem& about = menu.items[3];
    // Put there by hand, so that the test shows the old button hover being cleared once the
    // pointer is inside the menu.
    ui.hovered_button = ToolbarButton::main_menu;
    update_hover(ui, Point{about.rect.left + 1, about.rect.top + 1});
    EXPECT_EQ(ui.hovered_button, std::nullopt);
    ASSERT_TRUE(ui.hovered_menu_item.has_value());
    EXPECT_EQ(ui.hovered_menu_item->kind, MenuItemKind::about);

    update_hover(ui, Point{menu.panel.left + 2, menu.panel.top + 2}); // panel, no item
    EXPECT_FALSE(ui.hovered_menu_item.has_value());
    EXPECT_EQ(ui.hovered_button, std::nullopt);

    ui.hovered_menu_item = about.id;
    update_hover(ui, Point{150, 54}); // back on the logo, the menu still open
    EXPECT_FALSE(ui.hovered_menu_item.has_value());
    EXPECT_EQ(ui.hovered_button, ToolbarButton::main_menu);
}

// Uses the painted width for the bar, whose corners 100, 30 and 1337, 78 both count as inside, as
// does the panel's lower left corner; one pixel further is outside.
TEST(PointerOverUi, TheToolbarRectangleAndTheOpenPanel) {
    UiState ui = toolbar_at(100, 30);
    drawn(ui);
    EXPECT_TRUE(pointer_over_ui(ui, Point{100, 30}));
    EXPECT_TRUE(pointer_over_ui(ui, Point{1337, 78}));
    EXPECT_TRUE(pointer_over_ui(ui, Point{267, 54})); // between buttons
    EXPECT_FALSE(pointer_over_ui(ui, Point{1338, 78}));
    EXPECT_FALSE(pointer_over_ui(ui, Point{300, 200}));
    ui.open_menu = MenuKind::colour;
    const Rect panel = *open_menu_panel(ui);
    EXPECT_TRUE(pointer_over_ui(ui, Point{panel.left, panel.bottom}));
    EXPECT_FALSE(pointer_over_ui(ui, Point{panel.left, panel.bottom + 1}));
}

} // namespace
} // namespace zeplar
