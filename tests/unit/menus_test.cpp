/*
 * Checks the toolbar's drop-down menus: where the panel opens, which items it holds and where,
 * which item counts as hovered, and what is drawn. The tests build a UiState with menu_open and
 * pass it to build_menu_layout for the geometry, or to drawn for the recorded canvas calls.
 * Several tests tie the two together by looking for a call whose rectangle equals an item's. The
 * recorder is shared by the tests, so drawn clears it before each drawing. Expected positions are
 * written as sums, so that the paddings and row steps can be read from them.
 */
#include "fakes/canvas_recorder.h"
#include "fakes/render_fixture.h"
#include "ui/menus.h"
#include "ui/toolbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zeplar {
namespace {

using fake::CallKind;
using fake::DrawCall;
using fake::near;

// The list of displays stays empty, so a display menu opened this way shows the single made-up
// display. Tests that need real rows fill ui.displays afterwards. Language and current tool also
// keep their defaults, which the expected offsets and some expected labels depend on.
UiState menu_open(MenuKind menu, float toolbar_x, float layout_width = 1920) {
    UiState ui;
    ui.toolbar_x = toolbar_x;
    ui.toolbar_y = 30;
    ui.layout_width = layout_width;
    ui.open_menu = menu;
    return ui;
}

// The display's position keeps its default; these tests depend only on its index, size and primary
// flag. The index is what the menu's buttons carry, and it starts at 0 while titles count from 1.
MonitorInfo display(uint64_t index, int32_t width, int32_t height, bool primary) {
    MonitorInfo m;
    m.index = index;
    m.width = width;
    m.height = height;
    m.primary = primary;
    return m;
}

// Resetting first means the result holds this one drawing and nothing from an earlier one. The
// calls are returned as a copy, so they stay valid when a later drawing resets the recorder.
std::vector<DrawCall> drawn(const UiState& ui) {
    fake::reset_canvas();
    RenderContext context = create_render_context(nullptr, 1920, 1080);
    draw_open_menu(ui, context);
    return fake::canvas().calls;
}

// Keeps the order of drawing, so comparing the result with a list checks the order and the number
// of the texts as well as their wording.
std::vector<std::string> texts(const std::vector<DrawCall>& calls) {
    std::vector<std::string> out;
    for (const DrawCall& call : calls) {
        if (call.kind == CallKind::draw_text) {
            out.push_back(call.text);
        }
    }
    return out;
}

// --- placement --------------------------------------------------------------------------

struct PlaceCase {
    // Becomes part of the test's name, where gtest accepts only letters, digits and underscores
    // and needs each name to be unique within the suite.
    const char* name;
    MenuKind menu;
    float toolbar_x;
    // Expected left edge: toolbar_x plus the button's offset, less a shift that depends on the
    // menu (0 for main, 120 for colour, 40 for canvas, 60 for display), then kept within the
    // margins. Colour at 400 gives 400 + 578 - 120 = 858. At 1200 it would be 1658, so it stops at
    // 1920 - 10 - 350 = 1560.
    float left;
    float width;
    // Follows from the rows: main is 8 + 6 * 40 + 8 = 256, canvas adds 9 for its divider and makes
    // 265, and display with its one made-up row is 48 + 80 + 4 = 132.
    float height;
};

class Placement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, UnderItsButtonKeptInsideTheOverlay) {
    const PlaceCase& c = GetParam();
    const UiState ui = menu_open(c.menu, c.toolbar_x);
    const auto layout = build_menu_layout(ui);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->kind, c.menu);
    // The top is 52 below toolbar_y: 30 + 52 = 82. It is the same for all the menus, as only the
    // horizontal place depends on the button.
    EXPECT_EQ(layout->panel, (Rect{c.left, 82, c.left + c.width, 82 + c.height}));
    EXPECT_EQ(open_menu_panel(ui), layout->panel);
    // A margin of 10 px is kept on both sides of the 1920 px wide layout.
    EXPECT_GE(layout->panel.left, 10.0f);
    EXPECT_LE(layout->panel.right, 1910.0f);
}

// With the pen current the logo is 32 px in, colour 578, canvas 829 and display 1030.
INSTANTIATE_TEST_SUITE_P(
    Menus, Placement,
    ::testing::Values(PlaceCase{"main_under_logo", MenuKind::main, 400, 432, 220, 256},
                      PlaceCase{"main_at_left_edge", MenuKind::main, 0, 32, 220, 256},
                      PlaceCase{"main_clamped_left", MenuKind::main, -30, 10, 220, 256},
                      PlaceCase{"main_clamped_right", MenuKind::main, 1700, 1690, 220, 256},
                      PlaceCase{"colour", MenuKind::colour, 400, 858, 350, 330},
                      PlaceCase{"colour_clamped_left", MenuKind::colour, -500, 10, 350, 330},
                      PlaceCase{"colour_clamped_right", MenuKind::colour, 1200, 1560, 350, 330},
                      PlaceCase{"canvas", MenuKind::canvas, 400, 1189, 210, 265},
                      PlaceCase{"canvas_clamped_left", MenuKind::canvas, -800, 10, 210, 265},
                      PlaceCase{"canvas_clamped_right", MenuKind::canvas, 1000, 1700, 210, 265},
                      PlaceCase{"display", MenuKind::display, 400, 1370, 380, 132},
                      PlaceCase{"display_clamped_right", MenuKind::display, 1500, 1530, 380, 132},
                      PlaceCase{"display_clamped_left", MenuKind::display, -1000, 10, 380, 132}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs once, outside the parameterised cases, which gtest lists under Menus/Placement.
TEST(Placement, FollowsTheToolbarsWidthAndPosition) {
    UiState ui = menu_open(MenuKind::display, 100);
    ui.tool = ToolKind::badge; // 28 px more before the display button
    ui.toolbar_y = 200;
    ui.toolbar_height = 48;
    const Rect panel = *open_menu_panel(ui);
    // The badge tool widens the toolbar, so the display button moves from 1030 to 1058 and the
    // panel's left edge becomes 100 + 1058 - 60 = 1098. An offset fixed for the pen would leave
    // the panel 28 px off its button.
    EXPECT_FLOAT_EQ(panel.left, 100 + 1058 - 60);
    EXPECT_FLOAT_EQ(panel.top, 252);
}

// The 350 px panel cannot fit in 300 px: the right margin asks for a left edge of 300 - 10 - 350 =
// -60, the left margin for 10. The left margin has to win, so it must be applied last. A plain
// std::clamp would not do, as its lower bound may not exceed its upper one.
TEST(Placement, AnOverlayNarrowerThanThePanelKeepsItsLeftEdgeInView) {
    const UiState ui = menu_open(MenuKind::colour, 0, 300);
    EXPECT_FLOAT_EQ(open_menu_panel(ui)->left, 10.0f);
}

TEST(Placement, NoMenuNoLayout) {
    const UiState ui = menu_open(MenuKind::none, 100);
    EXPECT_FALSE(build_menu_layout(ui).has_value());
    EXPECT_FALSE(open_menu_panel(ui).has_value());
    EXPECT_FALSE(find_menu_item_rect(ui, MenuItemKind::hue_slider).has_value());
    // This also shows that creating the render context records no calls, so in the drawing tests
    // the first recorded call belongs to the menu itself.
    EXPECT_TRUE(drawn(ui).empty());
}

// --- items ------------------------------------------------------------------------------

TEST(MainMenu, SixRowsInOrder) {
    const MenuLayout menu = *build_menu_layout(menu_open(MenuKind::main, 400));
    const MenuItemKind kinds[] = {MenuItemKind::guide,        MenuItemKind::settings,
                                  MenuItemKind::check_updates, MenuItemKind::about,
                                  MenuItemKind::open_drawing, MenuItemKind::hide};
    ASSERT_EQ(menu.items.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const MenuItem& item = menu.items[i];
        EXPECT_EQ(item.id.kind, kinds[i]);
        // Rows are 36 px high and start every 40 px, after 8 px of padding. The last one runs from
        // 290 to 326, inside a panel that ends at 338.
        const float top = 82 + 8 + 40 * static_cast<float>(i);
        EXPECT_EQ(item.rect, (Rect{440, top, 644, top + 36}));
    }
}

TEST(CanvasMenu, FourModesInOrder) {
    const MenuLayout menu = *build_menu_layout(menu_open(MenuKind::canvas, 400));
    ASSERT_EQ(menu.items.size(), 6u); // and the two switches after them
    for (size_t i = 0; i < 4; ++i) {
        const MenuItem& item = menu.items[i];
        EXPECT_EQ(item.id.kind, MenuItemKind::canvas_mode);
        // The loop counter is cast to the mode, so the order of the rows and the order of the
        // CanvasMode values have to stay the same.
        EXPECT_EQ(item.id.canvas, static_cast<CanvasMode>(i));
        const float top = 82 + 8 + 40 * static_cast<float>(i);
        EXPECT_EQ(item.rect, (Rect{1197, top, 1391, top + 36}));
    }
    // Below a divider, the spotlight and the highlighted cursor.
    EXPECT_EQ(menu.items[4].id.kind, MenuItemKind::spotlight);
    EXPECT_EQ(menu.items[5].id.kind, MenuItemKind::cursor_highlight);
    // The divider takes 9 px, so the fifth row starts at 82 + 9 + 8 + 160 = 259 and not at 250.
    // The sixth ends at 335, which leaves 12 px to the panel's bottom at 347.
    EXPECT_EQ(menu.items[4].rect, (Rect{1197, 82 + 9 + 8 + 160, 1391, 82 + 9 + 8 + 196}));
    EXPECT_EQ(menu.items[5].rect, (Rect{1197, 82 + 9 + 8 + 200, 1391, 82 + 9 + 8 + 236}));
    EXPECT_LE(menu.items[5].rect.bottom + 8, menu.panel.bottom);
}

struct DisplayCase {
    const char* name;
    std::vector<MonitorInfo> displays;
    float height;
    // The display index each row's buttons must carry, from top to bottom; WHOLE_DESKTOP stands
    // for the row that covers all displays.
    std::vector<uint64_t> targets; // one per row
};

class DisplayMenu : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayMenu, OneRowPerDisplayAndTheDesktopRowFromTwo) {
    const DisplayCase& c = GetParam();
    UiState ui = menu_open(MenuKind::display, 400);
    ui.displays = c.displays;
    const MenuLayout menu = *build_menu_layout(ui);
    EXPECT_FLOAT_EQ(menu.panel.bottom - menu.panel.top, c.height);
    // Each row adds three items in a fixed order, so button b of a row is item 3 * row + b. The
    // assertion is fatal because the loops below index by that rule.
    ASSERT_EQ(menu.items.size(), 3 * c.targets.size());
    const float l = menu.panel.left;
    for (size_t row = 0; row < c.targets.size(); ++row) {
        // The heading takes 48 px and each row 80 px. With the panel at 82 the first row starts at
        // 130 and its buttons run from 162 to 190.
        const float t = menu.panel.top + 48 + 80 * static_cast<float>(row);
        const MenuItemKind kinds[] = {MenuItemKind::display_png, MenuItemKind::display_pdf,
                                      MenuItemKind::display_clipboard};
        // Buttons are 106 px wide and start every 115 px, which leaves gaps of 9 px. The last ends
        // at 252 + 106 = 358, so the 380 px panel has 22 px free on both sides.
        const float lefts[] = {22, 137, 252};
        for (size_t b = 0; b < 3; ++b) {
            const MenuItem& item = menu.items[3 * row + b];
            SCOPED_TRACE(testing::Message() << "row " << row << " button " << b);
            EXPECT_EQ(item.id.kind, kinds[b]);
            EXPECT_EQ(item.id.display, c.targets[row]);
            EXPECT_EQ(item.rect, (Rect{l + lefts[b], t + 32, l + lefts[b] + 106, t + 60}));
        }
    }
}

// Heights are 48 + 80 * rows + 4: one row gives 132, three give 292, four give 372. The desktop
// row appears only from two displays on. The case listed out of order shows that rows follow the
// list and that buttons carry the display's own index, not the row number.
INSTANTIATE_TEST_SUITE_P(
    Displays, DisplayMenu,
    ::testing::Values(DisplayCase{"one", {display(0, 1920, 1080, true)}, 132, {0}},
                      DisplayCase{"three",
                                  {display(0, 1920, 1080, true), display(1, 1280, 1024, false),
                                   display(2, 800, 600, false)},
                                  372,
                                  {0, 1, 2, WHOLE_DESKTOP}},
                      DisplayCase{"two_listed_out_of_order",
                                  {display(1, 1280, 1024, false), display(0, 1920, 1080, true)},
                                  292,
                                  {1, 0, WHOLE_DESKTOP}},
                      DisplayCase{"none_gives_a_made_up_one", {}, 132, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TitleCase {
    uint64_t index;
    Language language;
    const char* title;
};

class DisplayTitle : public ::testing::TestWithParam<TitleCase> {};

// The number shown is the index plus one. Index 6 is not in the list, so its title falls back to
// the number alone, without a size or the primary mark.
TEST_P(DisplayTitle, NamesTheDisplayAndItsSize) {
    const std::vector<MonitorInfo> displays = {display(0, 1920, 1080, true),
                                               display(1, 1280, 1024, false)};
    EXPECT_EQ(display_row_title(displays, GetParam().index, GetParam().language), GetParam().title);
}

// Without a name generator gtest numbers these cases 0 to 7, so adding one in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(
    Titles, DisplayTitle,
    ::testing::Values(TitleCase{0, Language::English, "Display 1 [Primary] (1920×1080)"},
                      TitleCase{1, Language::English, "Display 2 (1280×1024)"},
                      TitleCase{0, Language::Hungarian, "1. Kijelző [Főképernyő] (1920×1080)"},
                      TitleCase{1, Language::Hungarian, "2. Kijelző (1280×1024)"},
                      TitleCase{6, Language::English, "Display 7"},
                      TitleCase{6, Language::Hungarian, "7. Kijelző"},
                      TitleCase{WHOLE_DESKTOP, Language::English, "Full Desktop (All Displays)"},
                      TitleCase{WHOLE_DESKTOP, Language::Hungarian,
                                "Teljes asztal (összes kijelző)"}));

TEST(DisplayMenu, TheMadeUpDisplayIsThePrimaryOneOfTheOverlaysWidth) {
    // The layout is 1600 px wide while drawn makes its context 1920 wide, so the width in the
    // title can only have come from the layout.
    UiState ui = menu_open(MenuKind::display, 400, 1600);
    ui.language = Language::English;
    const std::vector<std::string> shown = texts(drawn(ui));
    const std::vector<std::string> expected = {
        "Save Display Capture", "Display 1 [Primary] (1600×1080)", "PNG", "PDF", "Copy"};
    EXPECT_EQ(shown, expected);
}

TEST(DisplayMenu, TextsInBothLanguages) {
    UiState ui = menu_open(MenuKind::display, 400);
    ui.displays = {display(0, 1920, 1080, true), display(1, 1280, 1024, false)};
    ui.language = Language::Hungarian;
    // The heading comes first, then each row's title followed by its three button labels: 1 + 3 *
    // 4 = 13 texts. The desktop row is last and has the same buttons as the displays.
    const std::vector<std::string> expected = {"Kijelző képének mentése",
                                               "1. Kijelző [Főképernyő] (1920×1080)",
                                               "PNG",
                                               "PDF",
                                               "Másolás",
                                               "2. Kijelző (1280×1024)",
                                               "PNG",
                                               "PDF",
                                               "Másolás",
                                               "Teljes asztal (összes kijelző)",
                                               "PNG",
                                               "PDF",
                                               "Másolás"};
    EXPECT_EQ(texts(drawn(ui)), expected);
}

// --- hover rule -------------------------------------------------------------------------

MenuItemId id_of(MenuItemKind kind) {
    // The payload fields (colour, canvas, display, value) keep their defaults; a test sets the one
    // its kind uses.
    MenuItemId id;
    id.kind = kind;
    return id;
}

// Two ids match when their kinds are equal and so is the payload that this kind uses. Each pair
// differs in at most one respect, so a failure points at the part of the rule that broke.
TEST(HoverRule, KindAndTheKindsOwnPayload) {
    struct Case {
        const char* name;
        MenuItemId item;
        MenuItemId hovered;
        bool matches;
    };
    MenuItemId red = id_of(MenuItemKind::colour_swatch);
    red.colour = {255, 59, 48};
    MenuItemId near_red = red;
    // One unit of blue, 49 against 48, is enough to make another swatch: colours are compared
    // exactly, without a tolerance.
    near_red.colour.b = 49;
    MenuItemId pdf1 = id_of(MenuItemKind::display_pdf);
    pdf1.display = 1;
    MenuItemId pdf2 = pdf1;
    pdf2.display = 2;
    MenuItemId png1 = id_of(MenuItemKind::display_png);
    png1.display = 1;
    MenuItemId board = id_of(MenuItemKind::canvas_mode);
    board.canvas = CanvasMode::whiteboard;
    MenuItemId black = board;
    black.canvas = CanvasMode::blackboard;
    MenuItemId up = id_of(MenuItemKind::width_step);
    // Both width buttons share one kind, so only the sign of the step tells them apart. By kind
    // alone, hovering one would light both.
    up.value = 1;
    MenuItemId down = up;
    down.value = -1;
    MenuItemId about_with_value = id_of(MenuItemKind::about);
    about_with_value.value = 7; // ignored for kinds without a value
    const Case cases[] = {
        {"same_swatch", red, red, true},
        {"swatch_one_unit_off", red, near_red, false},
        {"same_pdf", pdf1, pdf1, true},
        {"pdf_of_another_display", pdf1, pdf2, false},
        {"png_of_the_same_display", pdf1, png1, false},
        {"same_mode", board, board, true},
        {"another_mode", board, black, false},
        {"width_up_and_down", up, down, false},
        {"about_by_kind_alone", id_of(MenuItemKind::about), about_with_value, true},
        {"about_and_hide", id_of(MenuItemKind::about), id_of(MenuItemKind::hide), false},
    };
    for (const Case& c : cases) {
        // The item's rectangle is left empty because the match depends on the ids alone.
        EXPECT_EQ(menu_item_matches(MenuItem{c.item, {}}, c.hovered), c.matches) << c.name;
    }
    // With nothing under the pointer no item may match, not even one with a payload set.
    EXPECT_FALSE(menu_item_matches(MenuItem{red, {}}, std::nullopt));
}

TEST(HoverRule, HoveringThePdfButtonOfDisplayTwoLightsThatButtonOnly) {
    UiState ui = menu_open(MenuKind::display, 400);
    ui.displays = {display(0, 1920, 1080, true), display(1, 1280, 1024, false),
                   display(2, 800, 600, false)};
    MenuItemId pdf2 = id_of(MenuItemKind::display_pdf);
    // Index 1 is the display whose title says 2.
    pdf2.display = 1;
    ui.hovered_menu_item = pdf2;
    const MenuLayout menu = *build_menu_layout(ui);
    const std::vector<DrawCall> calls = drawn(ui);
    int lit = 0;
    int buttons = 0;
    for (const MenuItem& item : menu.items) {
        for (const DrawCall& call : calls) {
            // A button is recognised by its rectangle, which ties the drawn fill to the layout
            // item. The shadow and the panel have other rectangles and are passed over.
            if (call.kind == CallKind::fill_rounded_rectangle && call.rect == item.rect) {
                ++buttons;
                const bool hovered =
                    item.id.kind == MenuItemKind::display_pdf && item.id.display == 1;
                EXPECT_FLOAT_EQ(call.colour.a, hovered ? 0.45f : 0.22f);
                lit += hovered ? 1 : 0;
            }
        }
    }
    // Three displays and the desktop row make four rows of three buttons. Without this count the
    // test would pass even if no fill matched an item and the opacity was never checked.
    EXPECT_EQ(buttons, 12);
    EXPECT_EQ(lit, 1);
}

// --- drawing ----------------------------------------------------------------------------

TEST(MenuPanel, ShadowBodyAndBorder) {
    const UiState ui = menu_open(MenuKind::main, 400);
    const Rect p = *open_menu_panel(ui);
    const std::vector<DrawCall> calls = drawn(ui);
    // Fatal, because the lines below index the first three calls.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, CallKind::fill_rounded_rectangle);
    // The shadow is the panel grown by 2 px on each side and moved down by 4, so it shows mostly
    // at the bottom. It has to be drawn first, or it would darken the panel. For this menu it
    // spans 430 to 654 across and 84 to 344 down.
    EXPECT_EQ(calls[0].rect, (Rect{p.left - 2, p.top + 2, p.right + 2, p.bottom + 6}));
    EXPECT_TRUE(near(calls[0].colour, ColourF{0, 0, 0, 0.35f}));
    EXPECT_EQ(calls[1].rect, p);
    EXPECT_TRUE(near(calls[1].colour, ColourF{0.11f, 0.13f, 0.17f, 0.96f}));
    EXPECT_EQ(calls[2].kind, CallKind::draw_rounded_rectangle);
    EXPECT_EQ(calls[2].rect, p);
    EXPECT_TRUE(near(calls[2].colour, ColourF{1, 1, 1, 0.16f}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(calls[i].radius_x, 14.0f);
    }
}

TEST(MainMenu, LabelsInBothLanguagesTheExitInRed) {
    // The about row's label contains the version number, so both lists have to change together
    // with it.
    for (const auto& [language, expected] :
         {std::pair{Language::English,
                    std::vector<std::string>{"Help & Shortcuts [F1]", "Settings...",
                                             "Check for Updates...", "About (Zeplar v0.3.0)",
                                             "Open drawing... [Ctrl+O]", "Exit Zeplar"}},
          std::pair{Language::Hungarian,
                    std::vector<std::string>{"Súgó és billentyűk [F1]", "Beállítások...",
                                             "Frissítések keresése...", "Névjegy (Zeplar v0.3.0)",
                                             "Rajz megnyitása... [Ctrl+O]",
                                             "Kilépés a rajzolóból"}}}) {
        UiState ui = menu_open(MenuKind::main, 400);
        ui.language = language;
        const std::vector<DrawCall> calls = drawn(ui);
        EXPECT_EQ(texts(calls), expected);
        const MenuLayout menu = *build_menu_layout(ui);
        for (const DrawCall& call : calls) {
            if (call.kind != CallKind::draw_text) {
                continue;
            }
            // The exit row is known by its text, the last of the expected list, so that entry has
            // to stay last if rows are added.
            const bool exit = call.text == expected.back();
            EXPECT_TRUE(near(call.colour,
                             exit ? ColourF{1, 0.35f, 0.3f, 1} : ColourF{0.9f, 0.92f, 0.95f, 1}));
            EXPECT_FALSE(call.centred);
            EXPECT_FALSE(call.bold);
        }
        const Rect first = menu.items[0].rect;
        // Labels are drawn in row order, so the first text call belongs to the first item.
        const auto label = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& c) {
            return c.kind == CallKind::draw_text;
        });
        // The label leaves 32 px free at the left of its row and 8 px at the right: in a row from
        // 440 to 644 it spans 472 to 636.
        EXPECT_EQ(label->rect, (Rect{first.left + 32, first.top, first.right - 8, first.bottom}));
    }
}

TEST(MainMenu, TheHoveredItemIsLighterAndBold) {
    UiState ui = menu_open(MenuKind::main, 400);
    ui.hovered_menu_item = id_of(MenuItemKind::settings);
    const MenuLayout menu = *build_menu_layout(ui);
    const std::vector<DrawCall> calls = drawn(ui);
    for (const MenuItem& item : menu.items) {
        const bool hovered = item.id.kind == MenuItemKind::settings;
        // Searching by the exact rectangle picks the row's own background out of all the rounded
        // fills.
        const auto fill = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& c) {
            return c.kind == CallKind::fill_rounded_rectangle && c.rect == item.rect;
        });
        ASSERT_NE(fill, calls.end());
        EXPECT_FLOAT_EQ(fill->colour.a, hovered ? 0.12f : 0.05f);
    }
    for (const DrawCall& call : calls) {
        if (call.kind == CallKind::draw_text) {
            // No language is set, so the label to look for is the default Hungarian one. The
            // comparison works both ways: the hovered row must be bold and the others must not.
            EXPECT_EQ(call.bold, call.text == "Beállítások...") << call.text;
        }
    }
}

TEST(CanvasMenu, TheCurrentModeStandsOutInBothLanguages) {
    for (const auto& [language, expected] :
         {std::pair{Language::English,
                    std::vector<std::string>{"Transparent (Screen)", "Blurred Screen", "Whiteboard",
                                             "Blackboard", "Spotlight", "Cursor highlight"}},
          std::pair{Language::Hungarian,
                    std::vector<std::string>{"Átlátszó (Képernyő)", "Homályosított képernyő",
                                             "Fehér tábla", "Fekete tábla", "Reflektor",
                                             "Kurzorkiemelés"}}}) {
        UiState ui = menu_open(MenuKind::canvas, 400);
        ui.language = language;
        ui.canvas_mode = CanvasMode::whiteboard;
        const std::vector<DrawCall> calls = drawn(ui);
        EXPECT_EQ(texts(calls), expected);
        for (const DrawCall& call : calls) {
            if (call.kind == CallKind::draw_text) {
                // Whiteboard is the third mode, hence index 2. Nothing is hovered here, so the
                // bold type and the blue colour come from the current mode alone.
                const bool chosen = call.text == expected[2];
                EXPECT_EQ(call.bold, chosen);
                EXPECT_TRUE(near(call.colour, chosen ? ColourF{0.2f, 0.7f, 1, 1}
                                                     : ColourF{0.9f, 0.92f, 0.95f, 1}));
            }
        }
        // The whiteboard's glyph is a white board.
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const DrawCall& c) {
            // Only the glyph's colour is checked, not its place, so the glyph may move within its
            // row without breaking this test.
            return c.kind == CallKind::fill_rounded_rectangle &&
                   near(c.colour, ColourF{0.95f, 0.95f, 0.95f, 0.9f});
        }));
    }
}

TEST(FindMenuItemRect, TheFirstItemOfThatKindInTheOpenMenu) {
    UiState ui = menu_open(MenuKind::colour, 400);
    const Rect panel = *open_menu_panel(ui);
    // With the toolbar at 400 the panel starts at (858, 82), which puts the hue slider at 874 to
    // 1090 across and 212 to 236 down. Writing it relative to the panel keeps these checks free of
    // the placement rule.
    EXPECT_EQ(find_menu_item_rect(ui, MenuItemKind::hue_slider),
              (Rect{panel.left + 16, panel.top + 130, panel.left + 232, panel.top + 154}));
    EXPECT_EQ(find_menu_item_rect(ui, MenuItemKind::shade_slider),
              (Rect{panel.left + 16, panel.top + 162, panel.left + 232, panel.top + 182}));
    // The kind width_step has an item for each direction, and the lookup takes no payload, so it
    // gives the first of them in layout order.
    EXPECT_EQ(find_menu_item_rect(ui, MenuItemKind::width_step),
              (Rect{panel.left + 224, panel.top + 284, panel.left + 260, panel.top + 310}));
    // Only the open menu is searched: about belongs to the main menu, so it is not found here, and
    // the hue slider is gone as soon as the main menu is the open one.
    EXPECT_FALSE(find_menu_item_rect(ui, MenuItemKind::about).has_value());
    ui.open_menu = MenuKind::main;
    EXPECT_FALSE(find_menu_item_rect(ui, MenuItemKind::hue_slider).has_value());
}

} // namespace
} // namespace zeplar
