/*
 * Works out where the open menu's panel and items lie, and draws them. Both start from UiState:
 * place_panel puts the panel under its toolbar button, build_menu_layout fills it with item
 * rectangles, and draw_open_menu builds that same layout before painting, so positions used for
 * lookup and for drawing agree. Nothing is cached; each call computes the layout afresh. Items
 * carry an id, by which the drawing code picks icon, label and hover state. The display menu also
 * relies on the order of its items to find where each card begins.
 */
#include "ui/menus.h"

#include "canvas/canvas.h"
#include "capture/export_texts.h"
#include "overlay/live_screen.h"
#include "overlay/status_texts.h"
#include "ui/colour_menu.h"
#include "ui/glyphs.h"
#include "ui/toolbar.h"
#include "ui/ui_texts.h"

#include <algorithm>
#include <array>

namespace zeplar {

namespace {

constexpr float PANEL_GAP = 4.0f;    // between the toolbar's bottom and a panel
constexpr float EDGE_MARGIN = 10.0f; // a panel keeps this far inside the overlay
constexpr float ROW_PITCH = 40.0f;   // main and canvas menu items
constexpr float ROW_HEIGHT = 36.0f;
constexpr float SWITCHES_GAP = 9.0f;  // the canvas menu's divider above its two switches
constexpr float DISPLAY_ROW = 80.0f;  // one display's card in the display menu
constexpr float DISPLAY_HEAD = 48.0f; // the display menu's title above its first card

constexpr ColourF WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ColourF MENU_INK{0.9f, 0.92f, 0.95f, 1.0f};
constexpr ColourF EXIT_INK{1.0f, 0.35f, 0.3f, 1.0f};
constexpr ColourF CHOSEN_INK{0.2f, 0.7f, 1.0f, 1.0f};
constexpr ColourF UNOFFERED_INK{0.42f, 0.45f, 0.50f, 0.55f}; // not on the live screen

// How a menu hangs from the toolbar. A negative offset starts the panel to the left of its button.
struct PanelShape {
    ToolbarButton anchor;
    float width;
    float offset; // the panel's left from the anchor button's left
};

PanelShape panel_shape(MenuKind kind) {
    switch (kind) {
    case MenuKind::colour:
        return {ToolbarButton::colour, 350.0f, -120.0f};
    case MenuKind::canvas:
        return {ToolbarButton::canvas, 210.0f, -40.0f};
    case MenuKind::display:
        return {ToolbarButton::display, 380.0f, -60.0f};
    case MenuKind::main:
    case MenuKind::none:
        break;
    }
    // The main menu's shape also serves for no menu at all, so the function has a result for every
    // kind; callers check for an open menu before they place a panel.
    return {ToolbarButton::main_menu, 220.0f, 0.0f};
}

// Under its button, kept 10 px inside both edges of the overlay. On an overlay narrower than
// the panel the left edge wins, so the panel's start stays in view.
float panel_left(const UiState& ui, const PanelShape& shape) {
    // When the toolbar layout has no such button, the panel is placed from the toolbar's own left
    // edge instead.
    const auto anchor = find_toolbar_item(build_toolbar_layout(ui), shape.anchor);
    const float wanted = (anchor ? anchor->left : ui.toolbar_x) + shape.offset;
    const float highest = ui.layout_width - shape.width - EDGE_MARGIN;
    // The order of the two limits decides who wins. For the 350 wide colour menu on a 1920 overlay
    // the highest left is 1560, so a wanted 1680 becomes 1560. On a 300 wide overlay the highest
    // is -60, and the outer max brings it back to 10.
    return std::max(std::min(wanted, highest), EDGE_MARGIN);
}

// The display list the menu shows: the real one, or one made-up display when it is empty.
std::vector<MonitorInfo> menu_displays(const UiState& ui) {
    if (!ui.displays.empty()) {
        return ui.displays;
    }
    // Index 0 is the id its export buttons will carry, and display_row_title finds it again
    // because the card drawing asks this function for the list too.
    MonitorInfo made_up;
    made_up.label = "1. Kijelző";
    made_up.index = 0;
    made_up.width = static_cast<int32_t>(ui.layout_width);
    made_up.height = 1080;
    made_up.primary = true;
    return {made_up};
}

// Counts the cards, including the extra one for the whole desktop when there are two or more
// displays: 0 or 1 displays give 1 row, 2 give 3, and 3 give 4. It must agree with
// add_display_items, since the panel's height and the reserved item count are both taken from it.
size_t display_rows(const UiState& ui) {
    const size_t displays = std::max<size_t>(ui.displays.size(), 1);
    return displays >= 2 ? displays + 1 : displays;
}

float panel_height(const UiState& ui, MenuKind kind) {
    switch (kind) {
    case MenuKind::colour:
        return 330.0f;
    case MenuKind::canvas:
        // The first part is four mode rows of 40 with 8 above and below; the gap and two more rows
        // bring it to 265. The last switch ends at 253, which leaves 12 beneath it.
        return 176.0f + SWITCHES_GAP + 2.0f * ROW_PITCH;
    case MenuKind::display:
        // One row gives 48 + 4 + 80 = 132 and three rows give 292. Each row's 80 already contains
        // the space below its card, so the gap added here only pads the bottom a little more.
        return DISPLAY_HEAD + PANEL_GAP + DISPLAY_ROW * static_cast<float>(display_rows(ui));
    case MenuKind::main:
    case MenuKind::none:
        break;
    }
    // Six rows of 40 with 8 above and below. Adding an entry to add_main_items means raising this
    // by one row pitch.
    return 256.0f;
}

// The one place where a panel's rectangle is made; the full layout and open_menu_panel both use
// it. Only the left edge is fitted to the overlay, while the top follows the toolbar.
Rect place_panel(const UiState& ui, MenuKind kind) {
    const PanelShape shape = panel_shape(kind);
    const float left = panel_left(ui, shape);
    const float top = ui.toolbar_y + ui.toolbar_height + PANEL_GAP;
    return Rect{left, top, left + shape.width, top + panel_height(ui, kind)};
}

// Rows start 8 px inside the panel and repeat every 40 px, with 4 px between them: row 2 covers 88
// to 124 below the panel's top. The widths passed in are the panel's width less 8 px on each side.
MenuItem row_item(MenuItemId id, const Rect& panel, int row, float width) {
    const float top = panel.top + 8.0f + ROW_PITCH * static_cast<float>(row);
    return MenuItem{id, Rect{panel.left + 8.0f, top, panel.left + 8.0f + width, top + ROW_HEIGHT}};
}

void add_main_items(std::vector<MenuItem>& items, const Rect& panel) {
    // The array's order is the order on screen, with the exit entry at the bottom.
    constexpr std::array<MenuItemKind, 6> KINDS = {
        MenuItemKind::guide, MenuItemKind::settings,     MenuItemKind::check_updates,
        MenuItemKind::about, MenuItemKind::open_drawing, MenuItemKind::hide};
    for (size_t i = 0; i < KINDS.size(); ++i) {
        MenuItemId id;
        id.kind = KINDS[i];
        items.push_back(row_item(id, panel, static_cast<int>(i), 204.0f));
    }
}

void add_canvas_items(std::vector<MenuItem>& items, const Rect& panel) {
    // The number serves as both the enum value and the row, so the modes appear in the order of
    // their values, which must stay 0 to 3 without gaps.
    for (uint8_t mode = 0; mode < 4; ++mode) {
        MenuItemId id;
        id.kind = MenuItemKind::canvas_mode;
        id.canvas = static_cast<CanvasMode>(mode);
        items.push_back(row_item(id, panel, mode, 194.0f));
    }
    // The presenter's switches below a divider.
    const Rect below{panel.left, panel.top + SWITCHES_GAP, panel.right, panel.bottom};
    // The number of items so far is the row, which makes these rows 4 and 5. That holds only if
    // the list was empty on entry, as it is in build_menu_layout. The shifted rectangle adds the
    // gap, so row 4 starts at 9 + 8 + 160 = 177 below the panel's top.
    for (const MenuItemKind kind : {MenuItemKind::spotlight, MenuItemKind::cursor_highlight}) {
        MenuItemId id;
        id.kind = kind;
        items.push_back(row_item(id, below, static_cast<int>(items.size()), 194.0f));
    }
}

void add_display_row(std::vector<MenuItem>& items, const Rect& panel, float row_top,
                     uint64_t target) {
    constexpr std::array<MenuItemKind, 3> KINDS = {
        MenuItemKind::display_png, MenuItemKind::display_pdf, MenuItemKind::display_clipboard};
    // Buttons 106 wide at steps of 115 leave 9 px between them. The last one ends at 358 in a 380
    // wide panel, which matches the 22 px margin on the left.
    constexpr std::array<float, 3> LEFTS = {22.0f, 137.0f, 252.0f};
    for (size_t i = 0; i < KINDS.size(); ++i) {
        MenuItemId id;
        id.kind = KINDS[i];
        id.display = target;
        const float left = panel.left + LEFTS[i];
        // The 32 px above the buttons hold the card's title. draw_display_menu subtracts the same
        // 32 to get from a button back to its card's top, so the two numbers must change together.
        items.push_back(MenuItem{id, Rect{left, row_top + 32.0f, left + 106.0f, row_top + 60.0f}});
    }
}

void add_display_items(std::vector<MenuItem>& items, const Rect& panel, const UiState& ui) {
    float row_top = panel.top + DISPLAY_HEAD;
    const std::vector<MonitorInfo> displays = menu_displays(ui);
    for (const MonitorInfo& display : displays) {
        add_display_row(items, panel, row_top, static_cast<uint64_t>(display.index));
        row_top += DISPLAY_ROW;
    }
    // At this point row_top has moved past the last display, so the whole-desktop row lands below
    // all of them. The condition is the one display_rows uses for its extra row.
    if (displays.size() >= 2) {
        add_display_row(items, panel, row_top, WHOLE_DESKTOP);
    }
}

// --- drawing --------------------------------------------------------------------------

float middle_y(const Rect& r) {
    return (r.top + r.bottom) * 0.5f;
}

void draw_panel(RenderContext& context, const Rect& panel) {
    // The shadow goes first, reaching 2 px past the sides and 6 px past the bottom. The panel then
    // covers its middle, so it shows mainly as a soft edge underneath.
    fill_rounded_rectangle(
        context, Rect{panel.left - 2.0f, panel.top + 2.0f, panel.right + 2.0f, panel.bottom + 6.0f},
        14.0f, 14.0f, ColourF{0.0f, 0.0f, 0.0f, 0.35f});
    fill_rounded_rectangle(context, panel, 14.0f, 14.0f, ColourF{0.11f, 0.13f, 0.17f, 0.96f});
    draw_rounded_rectangle(context, panel, 14.0f, 14.0f, ColourF{1.0f, 1.0f, 1.0f, 0.16f}, 1.0f);
}

// A bracket open to the right with an arrow leaving through the opening. Offsets are taken from
// (x0, cy), the centre of the icon.
void draw_exit_glyph(RenderContext& context, float x0, float cy, ColourF ink) {
    const auto line = [&](float x1, float y1, float x2, float y2) {
        draw_line(context, Point{x0 + x1, cy + y1}, Point{x0 + x2, cy + y2}, ink, 1.6f,
                  Stroke::round);
    };
    line(1.0f, -5.5f, -4.5f, -5.5f);
    line(-4.5f, -5.5f, -4.5f, 5.5f);
    line(-4.5f, 5.5f, 1.0f, 5.5f);
    line(-2.0f, 0.0f, 5.0f, 0.0f);
    line(5.0f, 0.0f, 2.5f, -2.5f);
    line(5.0f, 0.0f, 2.5f, 2.5f);
}

void draw_main_item(RenderContext& context, const UiState& ui, const MenuItem& item) {
    const bool hovered = menu_item_matches(item, ui.hovered_menu_item);
    const Rect& r = item.rect;
    fill_rounded_rectangle(context, r, 8.0f, 8.0f,
                           ColourF{1.0f, 1.0f, 1.0f, hovered ? 0.12f : 0.05f});
    const float gx = r.left + 18.0f;
    const float cy = middle_y(r);
    const ColourF ink = item.id.kind == MenuItemKind::hide ? EXIT_INK : MENU_INK;
    std::string text;
    switch (item.id.kind) {
    case MenuItemKind::guide:
        glyph_help(context, gx, cy, ink);
        text = ui_text(UiText::guide, ui.language);
        break;
    case MenuItemKind::settings:
        glyph_gear(context, gx, cy, ink, 1.6f);
        text = ui_text(UiText::settings, ui.language);
        break;
    case MenuItemKind::check_updates:
        glyph_refresh(context, gx, cy, ink, 1.6f);
        text = ui_text(UiText::check_updates, ui.language);
        break;
    case MenuItemKind::open_drawing:
        glyph_folder(context, gx, cy, ink);
        text = ui_text(UiText::open_drawing, ui.language);
        break;
    case MenuItemKind::about:
        glyph_info(context, gx, cy, ink);
        text = std::string(ui_text(UiText::about, ui.language)) + std::string(VERSION_SUFFIX);
        break;
    // Takes the hide entry and any kind without a case of its own, so a new main menu entry needs
    // a case here or it will look like the exit row.
    default:
        draw_exit_glyph(context, gx, cy, ink);
        text = ui_text(UiText::hide, ui.language);
        break;
    }
    draw_text(context, text, r.left + 32.0f, r.top, r.right - 8.0f, r.bottom, 12.0f, ink, hovered,
              false);
}

// The small picture of a canvas mode, drawn around (cx, cy) in the item's ink.
void draw_canvas_glyph(RenderContext& context, CanvasMode mode, float cx, float cy, ColourF ink) {
    // The 12 by 10 outline shared by three of the pictures. The blurred screen uses the drop icon
    // instead.
    const Rect board{cx - 6.0f, cy - 5.0f, cx + 6.0f, cy + 5.0f};
    switch (mode) {
    case CanvasMode::screen:
        draw_rounded_rectangle(context, board, 1.5f, 1.5f, ink, 1.6f);
        draw_line(context, Point{cx - 6.0f, cy - 1.5f}, Point{cx + 6.0f, cy - 1.5f}, ink, 1.6f,
                  Stroke::round);
        draw_line(context, Point{cx, cy - 1.5f}, Point{cx, cy + 5.0f}, ink, 1.6f, Stroke::round);
        return;
    case CanvasMode::blurred_screen:
        glyph_drop(context, cx, cy, ink, 1.6f);
        return;
    case CanvasMode::whiteboard:
        // The board's own shade is fixed and only the outline takes the ink, so light and dark
        // boards stay distinguishable whether or not the mode is chosen.
        fill_rounded_rectangle(context, board, 1.5f, 1.5f, ColourF{0.95f, 0.95f, 0.95f, 0.9f});
        draw_rounded_rectangle(context, board, 1.5f, 1.5f, ink, 1.6f);
        return;
    case CanvasMode::blackboard:
        fill_rounded_rectangle(context, board, 1.5f, 1.5f, ColourF{0.15f, 0.16f, 0.2f, 0.9f});
        draw_rounded_rectangle(context, board, 1.5f, 1.5f, ink, 1.6f);
        return;
    }
}

// A switch of the canvas menu: lit while it is on.
void draw_switch_item(RenderContext& context, const UiState& ui, const MenuItem& item) {
    // Every kind other than the spotlight is treated as the cursor highlight. That is enough
    // because draw_canvas_item passes on only what is not a canvas mode, and the canvas menu adds
    // just these two.
    const PointerSwitch which = item.id.kind == MenuItemKind::spotlight
                                    ? PointerSwitch::spotlight
                                    : PointerSwitch::cursor_highlight;
    const bool on = which == PointerSwitch::spotlight ? ui.spotlight : ui.cursor_highlight;
    const bool hovered = menu_item_matches(item, ui.hovered_menu_item);
    const Rect& r = item.rect;
    ColourF fill{1.0f, 1.0f, 1.0f, hovered ? 0.1f : 0.05f};
    // Being on replaces the hover shade, so a lit switch looks the same with or without the
    // pointer over it.
    if (on) {
        fill = ColourF{0.04f, 0.52f, 1.0f, 0.35f};
    }
    fill_rounded_rectangle(context, r, 8.0f, 8.0f, fill);
    const ColourF ink = on ? CHOSEN_INK : MENU_INK;
    glyph_switch(context, which, r.left + 18.0f, middle_y(r), ink, 1.4f);
    draw_text(context, switch_name(which, ui.language), r.left + 32.0f, r.top, r.right - 8.0f,
              r.bottom, 12.0f, ink, on, false);
}

void draw_canvas_item(RenderContext& context, const UiState& ui, const MenuItem& item) {
    if (item.id.kind != MenuItemKind::canvas_mode) {
        draw_switch_item(context, ui, item);
        return;
    }
    // Compares with the canvas reported by shown_canvas, not with the item last clicked, so the
    // highlight follows what that function considers in effect.
    const bool chosen = item.id.canvas == shown_canvas(ui);
    const bool offered = menu_item_offered(ui, item.id);
    // A mode that is not offered never lights up under the pointer, although it keeps its row and
    // its place in the layout.
    const bool hovered = offered && menu_item_matches(item, ui.hovered_menu_item);
    const Rect& r = item.rect;
    ColourF fill{1.0f, 1.0f, 1.0f, hovered ? 0.1f : 0.05f};
    if (chosen) {
        fill = ColourF{0.04f, 0.52f, 1.0f, 0.35f};
    }
    fill_rounded_rectangle(context, r, 8.0f, 8.0f, fill);
    // Chosen is tested first, so the mode in effect keeps its bright ink even when it is not
    // offered.
    const ColourF ink = chosen ? CHOSEN_INK : offered ? MENU_INK : UNOFFERED_INK;
    draw_canvas_glyph(context, item.id.canvas, r.left + 18.0f, middle_y(r), ink);
    draw_text(context, canvas_mode_name(item.id.canvas, ui.language), r.left + 32.0f, r.top,
              r.right - 8.0f, r.bottom, 12.0f, ink, chosen, false);
}

// The colour has no alpha because a button uses it twice at different strengths: for the fill,
// which doubles roughly on hover, and for the border, which stays at 0.6.
struct ExportButtonLook {
    float r, g, b;
    UiText label;
};

ExportButtonLook export_look(MenuItemKind kind) {
    switch (kind) {
    case MenuItemKind::display_pdf:
        return {1.0f, 0.35f, 0.2f, UiText::pdf};
    case MenuItemKind::display_clipboard:
        return {0.2f, 0.8f, 0.4f, UiText::copy};
    default:
        return {0.04f, 0.52f, 1.0f, UiText::png};
    }
}

void draw_export_button(RenderContext& context, const UiState& ui, const MenuItem& item) {
    const ExportButtonLook look = export_look(item.id.kind);
    const bool hovered = menu_item_matches(item, ui.hovered_menu_item);
    const Rect& r = item.rect;
    fill_rounded_rectangle(context, r, 6.0f, 6.0f,
                           ColourF{look.r, look.g, look.b, hovered ? 0.45f : 0.22f});
    draw_rounded_rectangle(context, r, 6.0f, 6.0f, ColourF{look.r, look.g, look.b, 0.6f}, 1.0f);
    const float gx = r.left + 16.0f;
    const float cy = middle_y(r);
    switch (item.id.kind) {
    case MenuItemKind::display_pdf:
        glyph_document(context, gx, cy, WHITE);
        break;
    case MenuItemKind::display_clipboard:
        glyph_clipboard(context, gx, cy, WHITE);
        break;
    default:
        glyph_disk(context, gx, cy, WHITE, 1.5f);
        break;
    }
    draw_text(context, ui_text(look.label, ui.language), r.left + 26.0f, r.top, r.right - 4.0f,
              r.bottom, 11.5f, WHITE, true, true);
}

// The card behind one row of export buttons, whose top is row_top.
void draw_display_card(RenderContext& context, const UiState& ui, const Rect& panel, float row_top,
                       uint64_t target) {
    // The card is 68 high in a row of 80, so cards stand 12 px apart, and the buttons, which end
    // at 60, keep 8 px clear of its bottom edge.
    const Rect card{panel.left + 12.0f, row_top, panel.right - 12.0f, row_top + 68.0f};
    fill_rounded_rectangle(context, card, 8.0f, 8.0f, ColourF{1.0f, 1.0f, 1.0f, 0.05f});
    draw_rounded_rectangle(context, card, 8.0f, 8.0f, ColourF{1.0f, 1.0f, 1.0f, 0.1f}, 1.0f);
    const ColourF ink{0.75f, 0.85f, 1.0f, 1.0f};
    const float mx = panel.left + 30.0f;
    const float my = row_top + 17.0f;
    // A small monitor beside the title: the screen spans 11.5 to 19.5 below the row's top, and the
    // stand and foot drawn next reach down to 22.5.
    draw_rounded_rectangle(context, Rect{mx - 6.5f, my - 5.5f, mx + 6.5f, my + 2.5f}, 1.5f, 1.5f,
                           ink, 1.6f);
    draw_line(context, Point{mx, my + 2.5f}, Point{mx, row_top + 22.5f}, ink, 1.6f, Stroke::round);
    draw_line(context, Point{mx - 4.0f, row_top + 22.5f}, Point{mx + 4.0f, row_top + 22.5f}, ink,
              1.6f, Stroke::round);
    // The title is looked up in the same list the rows were made from, so with no known displays
    // the made-up one is still found by its index.
    draw_text(context, display_row_title(menu_displays(ui), target, ui.language),
              panel.left + 42.0f, row_top + 8.0f, panel.right - 22.0f, row_top + 26.0f, 12.0f,
              ColourF{0.9f, 0.92f, 0.96f, 1.0f}, true, false);
}

void draw_display_menu(RenderContext& context, const UiState& ui, const MenuLayout& menu) {
    const Rect& p = menu.panel;
    draw_text(context, ui_text(UiText::display_menu_title, ui.language), p.left + 16.0f,
              p.top + 12.0f, p.right - 16.0f, p.top + 30.0f, 13.0f,
              ColourF{0.95f, 0.96f, 0.98f, 1.0f}, true, false);
    draw_line(context, Point{p.left + 12.0f, p.top + 38.0f}, Point{p.right - 12.0f, p.top + 38.0f},
              ColourF{1.0f, 1.0f, 1.0f, 0.12f}, 1.0f, Stroke::plain);
    // Each row's three buttons follow each other; a new target starts a new card.
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& item = menu.items[i];
        // The test for the first item comes first because it has no predecessor to compare with.
        // With two displays there are nine items and the cards are drawn at 0, 3 and 6, each just
        // before its buttons so that it lies behind them.
        if (i == 0 || menu.items[i - 1].id.display != item.id.display) {
            draw_display_card(context, ui, p, item.rect.top - 32.0f, item.id.display);
        }
        draw_export_button(context, ui, item);
    }
}

} // namespace

// Gives no layout when no menu is open, and callers use that as their signal to stop. The panel is
// placed before the items because their positions are measured from it.
std::optional<MenuLayout> build_menu_layout(const UiState& ui) {
    if (ui.open_menu == MenuKind::none) {
        return std::nullopt;
    }
    MenuLayout layout;
    layout.kind = ui.open_menu;
    layout.panel = place_panel(ui, ui.open_menu);
    // One allocation per layout: the colour menu has the most items, 31.
    layout.items.reserve(ui.open_menu == MenuKind::display ? 3 * display_rows(ui) : 31);
    switch (ui.open_menu) {
    case MenuKind::main:
        add_main_items(layout.items, layout.panel);
        break;
    case MenuKind::colour:
        add_colour_menu_items(layout.items, Point{layout.panel.left, layout.panel.top}, ui);
        break;
    case MenuKind::canvas:
        add_canvas_items(layout.items, layout.panel);
        break;
    case MenuKind::display:
        add_display_items(layout.items, layout.panel, ui);
        break;
    case MenuKind::none:
        break;
    }
    return layout;
}

// Gives the same rectangle as the layout's panel, without the cost of building the items.
std::optional<Rect> open_menu_panel(const UiState& ui) {
    if (ui.open_menu == MenuKind::none) {
        return std::nullopt;
    }
    return place_panel(ui, ui.open_menu);
}

// Searches only the menu that is open, so a kind belonging to another menu gives no result. For
// kinds that repeat, such as a canvas mode or a display's PNG button, the rectangle is that of the
// first one in layout order.
std::optional<Rect> find_menu_item_rect(const UiState& ui, MenuItemKind kind) {
    const std::optional<MenuLayout> menu = build_menu_layout(ui);
    if (!menu) {
        return std::nullopt;
    }
    for (const MenuItem& item : menu->items) {
        if (item.id.kind == kind) {
            return item.rect;
        }
    }
    return std::nullopt;
}

// Compares ids rather than positions, so a hover stays with its item when the layout is rebuilt or
// the panel moves. With nothing hovered, no item matches.
bool menu_item_matches(const MenuItem& item, const std::optional<MenuItemId>& hovered) {
    return hovered && same_item(item.id, *hovered);
}

void draw_open_menu(const UiState& ui, RenderContext& context) {
    const std::optional<MenuLayout> menu = build_menu_layout(ui);
    if (!menu) {
        return;
    }
    // The panel has to be painted before the items, since it is nearly opaque and would hide them.
    draw_panel(context, menu->panel);
    switch (menu->kind) {
    case MenuKind::main:
        for (const MenuItem& item : menu->items) {
            draw_main_item(context, ui, item);
        }
        return;
    case MenuKind::colour:
        draw_colour_menu(ui, *menu, context);
        return;
    case MenuKind::canvas:
        for (const MenuItem& item : menu->items) {
            draw_canvas_item(context, ui, item);
        }
        // The line sits 168 below the panel's top: 4 px under the last mode row, which ends at
        // 164, and 9 px above the first switch at 177.
        draw_line(context,
                  Point{menu->panel.left + 16.0f, menu->panel.top + 8.0f + 4.0f * ROW_PITCH},
                  Point{menu->panel.right - 16.0f, menu->panel.top + 8.0f + 4.0f * ROW_PITCH},
                  ColourF{1.0f, 1.0f, 1.0f, 0.12f}, 1.0f, Stroke::plain);
        return;
    case MenuKind::display:
        draw_display_menu(context, ui, *menu);
        return;
    case MenuKind::none:
        return;
    }
}

std::string display_row_title(const std::vector<MonitorInfo>& displays, uint64_t index,
                              Language language) {
    // Tested before the search because this value is a marker for all displays together, not the
    // index of one of them.
    if (index == WHOLE_DESKTOP) {
        return std::string(ui_text(UiText::whole_desktop, language));
    }
    const auto found = std::find_if(displays.begin(), displays.end(), [&](const MonitorInfo& d) {
        return static_cast<uint64_t>(d.index) == index;
    });
    if (found == displays.end()) {
        // A display that is not in the list still gets a title, made from its index alone, without
        // size or primary mark.
        return display_title(index, language);
    }
    return display_title(index, found->width, found->height, found->primary, language);
}

} // namespace zeplar
