/*
 * Lays out the toolbar, draws it and tells what lies under the pointer. Drawing, hit testing and
 * hovering each rebuild the same layout from UiState, so what is seen and what answers a click
 * agree without a stored copy. The width is the exception: draw_toolbar derives it from the layout
 * and stores it in UiState, where the background, the picture area and the hit test of the body
 * read it. The finished toolbar is kept as a picture under a key made of the state it shows, and
 * is redrawn only when that key changes. Menus are laid out elsewhere, but their panel takes
 * precedence over the buttons here.
 */
#include "ui/toolbar.h"

#include "base/rounding.h"
#include "canvas/canvas.h"
#include "canvas/chrome_picture.h"
#include "overlay/live_screen.h"
#include "overlay/status_texts.h"
#include "ui/colour_mixer.h"
#include "ui/glyphs.h"
#include "ui/menus.h"
#include "ui/ui_texts.h"

#include <string>
#include <type_traits>

namespace zeplar {

namespace {

constexpr float ITEM_INSET = 6.0f;    // above and below every item
constexpr float TOOL_GAP = 4.0f;      // between two tool buttons
constexpr float BUTTON = 36.0f;       // a square button
constexpr float BUTTON_PITCH = 40.0f; // undo, redo, clear and canvas follow each other
constexpr float SEPARATOR_GAP = 6.0f; // from an item to the divider after it
// From the divider to the next item: with SEPARATOR_GAP, two items with a divider between them
// stand 13 apart.
constexpr float AFTER_SEPARATOR = 7.0f;
constexpr float END_PADDING = 10.0f; // from the last item to the toolbar's right end

constexpr float LABEL_SIZE = 12.0f;

constexpr ColourF WHITE{1.0f, 1.0f, 1.0f, 1.0f};
// The hover tints are translucent white, so they lighten the dark body beneath instead of
// replacing it.
constexpr ColourF HOVER{1.0f, 1.0f, 1.0f, 0.12f};
constexpr ColourF SOFT_HOVER{1.0f, 1.0f, 1.0f, 0.1f};
constexpr ColourF SELECTED{0.04f, 0.52f, 1.0f, 0.95f};
constexpr ColourF HOVER_SELECTED{0.25f, 0.63f, 1.0f, 1.0f};
constexpr ColourF SELECTED_EDGE{1.0f, 1.0f, 1.0f, 0.25f};
constexpr ColourF DIVIDER{1.0f, 1.0f, 1.0f, 0.14f};
constexpr ColourF LABEL{0.85f, 0.87f, 0.90f, 1.0f};
constexpr ColourF TOOL_INK{0.78f, 0.80f, 0.84f, 0.90f};
constexpr ColourF ENABLED_INK{0.85f, 0.88f, 0.92f, 0.95f};
// Shared by tools the mode does not offer and by undo and redo when there is nothing to undo or
// redo.
constexpr ColourF DISABLED_INK{0.42f, 0.45f, 0.50f, 0.45f};

// The width of a tool button; the current tool's widens to hold its label.
float tool_button_width(ToolKind tool, bool current) {
    if (!current) {
        return BUTTON;
    }
    // The widths are fixed, not measured, so a tool's name has to fit in both languages. The glyph
    // and margins take 34 of the width (28 left, 6 right): a button of 84 leaves 50 for the name.
    switch (tool) {
    case ToolKind::freehand:
    case ToolKind::line:
        return 84.0f;
    case ToolKind::rectangle:
        return 100.0f;
    case ToolKind::filled_rectangle:
        return 96.0f;
    case ToolKind::circle:
        return 80.0f;
    case ToolKind::arrow:
        return 82.0f;
    case ToolKind::badge:
        return 112.0f;
    case ToolKind::curve:
        return 76.0f;
    case ToolKind::text:
        return 90.0f;
    case ToolKind::blur:
        return 104.0f;
    case ToolKind::highlighter:
        return 112.0f;
    case ToolKind::snip:
    case ToolKind::pipette:
    case ToolKind::laser: // a square of its own beside the colours
        break;
    }
    return BUTTON;
}

Point centre(const ToolbarItem& item) {
    return Point{(item.left + item.right) * 0.5f, (item.top + item.bottom) * 0.5f};
}

// The body without its shadows. It uses the stored toolbar_width, so that must match the current
// tool before a point is tested against it.
Rect toolbar_rect(const UiState& ui) {
    return Rect{ui.toolbar_x, ui.toolbar_y, ui.toolbar_x + ui.toolbar_width,
                ui.toolbar_y + ui.toolbar_height};
}

void hover_background(RenderContext& context, const ToolbarItem& item) {
    fill_rounded_rectangle(context, item_rect(item), 8.0f, 8.0f, HOVER);
}

void tinted_background(RenderContext& context, const ToolbarItem& item, ColourF colour) {
    fill_rounded_rectangle(context, item_rect(item), 8.0f, 8.0f, colour);
}

void selected_background(RenderContext& context, const ToolbarItem& item) {
    fill_rounded_rectangle(context, item_rect(item), 10.0f, 10.0f, SELECTED);
    draw_rounded_rectangle(context, item_rect(item), 10.0f, 10.0f, SELECTED_EDGE, 1.0f);
}

// A label beside the item's glyph, centred in what is left of the item.
void label(RenderContext& context, std::string_view text, const ToolbarItem& item, float from_left,
           float from_right, ColourF colour, bool bold) {
    chrome_text(context, text,
                Rect{item.left + from_left, item.top, item.right - from_right, item.bottom},
                LABEL_SIZE, colour, bold, true);
}

// Two columns of three dots. In the 18 wide item the columns at 6 and 12 leave 6 on either side,
// so they look centred.
void draw_drag_handle(RenderContext& context, const ToolbarItem& item, bool hovered) {
    const ColourF colour =
        hovered ? ColourF{0.9f, 0.9f, 0.9f, 0.8f} : ColourF{0.6f, 0.6f, 0.65f, 0.5f};
    const float cy = centre(item).y;
    for (const float x : {item.left + 6.0f, item.left + 12.0f}) {
        for (const float y : {cy - 7.0f, cy, cy + 7.0f}) {
            fill_ellipse(context, Point{x, y}, 1.8f, 1.8f, colour);
        }
    }
}

// The order of the tests is the order of precedence: a tool that is not offered stays grey even
// when it is current or hovered, and the current tool looks the same with or without the pointer
// on it.
void draw_tool_button(RenderContext& context, const UiState& ui, const ToolbarItem& item,
                      ToolKind tool, bool hovered) {
    const Point c = centre(item);
    if (!tool_offered(ui, tool)) {
        glyph_tool(context, tool, c.x, c.y, DISABLED_INK, 1.6f);
        return;
    }
    if (tool == ui.tool) {
        selected_background(context, item);
        // The glyph leaves the middle for the left end, so that the name can start at 28 in the
        // widened button.
        glyph_tool(context, tool, item.left + 16.0f, c.y, WHITE, 1.8f);
        label(context, tool_name(tool, ui.language), item, 28.0f, 6.0f, WHITE, true);
        return;
    }
    if (hovered) {
        tinted_background(context, item, SOFT_HOVER);
    }
    glyph_tool(context, tool, c.x, c.y, hovered ? WHITE : TOOL_INK, 1.6f);
}

// The laser's button is a tool's, but keeps its size when chosen: the toolbar does not move
// under the pointer of a presenter who switches it on and off.
void draw_laser_button(RenderContext& context, const UiState& ui, const ToolbarItem& item,
                       bool hovered) {
    const Point c = centre(item);
    if (ui.tool == ToolKind::laser) {
        selected_background(context, item);
        glyph_tool(context, ToolKind::laser, c.x, c.y, WHITE, 1.8f);
        return;
    }
    if (hovered) {
        tinted_background(context, item, SOFT_HOVER);
    }
    glyph_tool(context, ToolKind::laser, c.x, c.y, hovered ? WHITE : TOOL_INK, 1.6f);
}

// The dot shows the colour at its current opacity; the pale ring keeps its edge visible when the
// colour is very dark or nearly transparent. The button also stays lit while its own menu is open.
void draw_colour_button(RenderContext& context, const UiState& ui, const ToolbarItem& item,
                        bool hovered) {
    if (hovered || ui.open_menu == MenuKind::colour) {
        hover_background(context, item);
    }
    const Point dot{item.left + 14.0f, centre(item).y};
    fill_ellipse(context, dot, 7.0f, 7.0f, to_colour_f(ui.colour, ui.opacity));
    draw_ellipse(context, dot, 7.0f, 7.0f, ColourF{1.0f, 1.0f, 1.0f, 0.5f}, 1.0f);
    // The width is shown in whole pixels, so 2.6 reads as 3px; the stroke itself keeps its
    // fraction.
    const std::string text =
        std::to_string(nearest_integer(static_cast<double>(ui.stroke_width))) + "px ▾";
    label(context, text, item, 25.0f, 4.0f, LABEL, false);
}

// The undo arrow; mirror -1 turns it into redo. The hook is stroked piece by piece with round
// caps, which join its pieces seamlessly: a path mixing lines and a curve is drawn wrongly by
// some Direct2D implementations.
void draw_history_glyph(RenderContext& context, Point c, float mirror, ColourF colour) {
    // Offsets are mirrored about c.x only: the arrow's tip at -6.5 lands at +6.5 when mirror is
    // -1, at the same height.
    const auto at = [&](float dx, float dy) { return Point{c.x + mirror * dx, c.y + dy}; };
    draw_line(context, at(-2.5f, -6.5f), at(-6.5f, -2.5f), colour, 1.8f, Stroke::round);
    draw_line(context, at(-2.5f, 1.5f), at(-6.5f, -2.5f), colour, 1.8f, Stroke::round);
    draw_line(context, at(-5.5f, -2.5f), at(1.5f, -2.5f), colour, 1.8f, Stroke::round);
    PathFigure bend;
    bend.start = at(1.5f, -2.5f);
    // The control point is the corner where the horizontal shaft and the vertical end would meet,
    // so the curve leaves the shaft level and arrives pointing straight down, without a kink at
    // (1.5, -2.5).
    bend.segments = {PathSegment{SegmentKind::quadratic, at(6.5f, -2.5f), at(6.5f, 3.0f), {}}};
    Path path;
    path.figures.push_back(std::move(bend));
    draw_geometry(context, path, colour, 1.8f, Stroke::round);
    draw_line(context, at(6.5f, 3.0f), at(4.5f, 6.0f), colour, 1.8f, Stroke::round);
}

// A disabled button ignores the pointer here, but hit_test_ui still reports it as a button;
// whoever handles the click decides whether there is anything to do.
void draw_history_button(RenderContext& context, const ToolbarItem& item, bool enabled,
                         bool hovered, float mirror) {
    ColourF ink = enabled ? ENABLED_INK : DISABLED_INK;
    if (enabled && hovered) {
        hover_background(context, item);
        ink = WHITE;
    }
    draw_history_glyph(context, centre(item), mirror, ink);
}

void draw_clear_button(RenderContext& context, const ToolbarItem& item, bool hovered) {
    if (hovered) {
        tinted_background(context, item, ColourF{1.0f, 0.2f, 0.2f, 0.18f});
    }
    const ColourF ink = hovered ? WHITE : ENABLED_INK;
    const Point c = centre(item);
    const auto at = [&](float dx, float dy) { return Point{c.x + dx, c.y + dy}; };
    PathFigure eraser;
    eraser.start = at(2.5f, -6.0f);
    eraser.closed = true;
    // Three segments make four sides: closing the figure adds the last one, from (-5.5, 2) back to
    // the start at (2.5, -6).
    eraser.segments = {
        PathSegment{SegmentKind::line, at(6.0f, -2.5f), {}, {}},
        PathSegment{SegmentKind::line, at(-2.0f, 5.5f), {}, {}},
        PathSegment{SegmentKind::line, at(-5.5f, 2.0f), {}, {}},
    };
    Path path;
    path.figures.push_back(std::move(eraser));
    draw_geometry(context, path, ink, 1.8f, Stroke::round);
    draw_line(context, at(-2.0f, -1.5f), at(1.5f, 2.0f), ink, 1.8f, Stroke::round);
    draw_line(context, at(-6.5f, 6.5f), at(1.5f, 6.5f), ink, 1.8f, Stroke::round);
}

// Screen, stand and foot together reach from 5.5 above c to 5.5 below it, so the whole glyph is
// centred although the screen alone sits higher.
void draw_monitor_glyph(RenderContext& context, Point c, ColourF ink) {
    draw_rounded_rectangle(context, Rect{c.x - 6.5f, c.y - 5.5f, c.x + 6.5f, c.y + 2.5f}, 1.5f,
                           1.5f, ink, 1.6f);
    draw_line(context, Point{c.x, c.y + 2.5f}, Point{c.x, c.y + 5.5f}, ink, 1.6f, Stroke::round);
    draw_line(context, Point{c.x - 4.0f, c.y + 5.5f}, Point{c.x + 4.0f, c.y + 5.5f}, ink, 1.6f,
              Stroke::round);
}

void draw_canvas_button(RenderContext& context, const UiState& ui, const ToolbarItem& item,
                        bool hovered) {
    // The open menu counts as well as the pointer: once the pointer is in the menu's panel,
    // update_hover clears hovered_button, and the button would otherwise go dark under its own
    // menu.
    const bool lit = hovered || ui.open_menu == MenuKind::canvas;
    if (lit) {
        hover_background(context, item);
    }
    const ColourF ink = lit ? WHITE : LABEL;
    draw_monitor_glyph(context, Point{item.left + 14.0f, centre(item).y}, ink);
    label(context, ui_text(UiText::canvas_button, ui.language), item, 25.0f, 4.0f, ink, false);
}

// The name is shown in every state, so the button has one fixed width and selecting it does not
// move its neighbours. Its text turns bold when selected or hovered, and the 62 left of its 96
// must hold the bold form.
void draw_snip_button(RenderContext& context, const UiState& ui, const ToolbarItem& item,
                      bool hovered) {
    const float cy = centre(item).y;
    const std::string_view text = tool_name(ToolKind::snip, ui.language);
    if (!tool_offered(ui, ToolKind::snip)) {
        glyph_crop(context, item.left + 16.0f, cy, DISABLED_INK, 1.6f);
        label(context, text, item, 28.0f, 6.0f, DISABLED_INK, false);
        return;
    }
    if (ui.tool == ToolKind::snip) {
        selected_background(context, item);
        glyph_crop(context, item.left + 16.0f, cy, WHITE, 1.8f);
        label(context, text, item, 28.0f, 6.0f, WHITE, true);
        return;
    }
    if (hovered) {
        tinted_background(context, item, SOFT_HOVER);
    }
    const ColourF ink = hovered ? WHITE : LABEL;
    glyph_crop(context, item.left + 16.0f, cy, ink, 1.6f);
    label(context, text, item, 28.0f, 6.0f, ink, hovered);
}

void draw_display_button(RenderContext& context, const UiState& ui, const ToolbarItem& item,
                         bool hovered) {
    const bool lit = hovered || ui.open_menu == MenuKind::display;
    if (lit) {
        hover_background(context, item);
    }
    const ColourF ink = lit ? WHITE : LABEL;
    glyph_disk(context, item.left + 16.0f, centre(item).y, ink, 1.6f);
    label(context, ui_text(UiText::display_button, ui.language), item, 28.0f, 6.0f, ink, false);
}

void draw_close_button(RenderContext& context, const ToolbarItem& item, bool hovered) {
    float width = 1.6f;
    ColourF ink{0.75f, 0.77f, 0.80f, 1.0f};
    if (hovered) {
        tinted_background(context, item, ColourF{1.0f, 0.23f, 0.19f, 0.85f});
        width = 1.8f;
        ink = WHITE;
    }
    const Point c = centre(item);
    draw_line(context, Point{c.x - 4.5f, c.y - 4.5f}, Point{c.x + 4.5f, c.y + 4.5f}, ink, width,
              Stroke::round);
    draw_line(context, Point{c.x + 4.5f, c.y - 4.5f}, Point{c.x - 4.5f, c.y + 4.5f}, ink, width,
              Stroke::round);
}

void draw_item(RenderContext& context, const UiState& ui, const ToolbarItem& item) {
    // An empty hovered_button equals no id, so nothing is lit when the pointer is elsewhere.
    const bool hovered = ui.hovered_button == item.id;
    // Ids that stand for a tool in the row go first, as they share one drawing. A new button that
    // is not one of these needs a case below, or it takes up room and answers clicks but stays
    // blank.
    if (is_tool(item.id)) {
        draw_tool_button(context, ui, item, button_tool(item.id), hovered);
        return;
    }
    switch (item.id) {
    case ToolbarButton::drag_handle:
        draw_drag_handle(context, item, hovered);
        return;
    case ToolbarButton::main_menu:
        if (hovered || ui.open_menu == MenuKind::main) {
            hover_background(context, item);
        }
        program_mark(context, item.left + 4.5f, item.top + 4.5f, item.right - 4.5f,
                     item.bottom - 4.5f);
        return;
    case ToolbarButton::colour:
        draw_colour_button(context, ui, item, hovered);
        return;
    case ToolbarButton::laser:
        draw_laser_button(context, ui, item, hovered);
        return;
    // Placed after the row under an id of its own, yet drawn as a tool and widened like one when
    // current.
    case ToolbarButton::highlighter:
        draw_tool_button(context, ui, item, ToolKind::highlighter, hovered);
        return;
    case ToolbarButton::undo:
        draw_history_button(context, item, ui.can_undo, hovered, 1.0f);
        return;
    case ToolbarButton::redo:
        draw_history_button(context, item, ui.can_redo, hovered, -1.0f);
        return;
    case ToolbarButton::clear:
        draw_clear_button(context, item, hovered);
        return;
    case ToolbarButton::canvas:
        draw_canvas_button(context, ui, item, hovered);
        return;
    case ToolbarButton::snip:
        draw_snip_button(context, ui, item, hovered);
        return;
    case ToolbarButton::display:
        draw_display_button(context, ui, item, hovered);
        return;
    case ToolbarButton::close:
        draw_close_button(context, item, hovered);
        return;
    }
}

// Gaps between buttons, the dividers and the strips above and below the items belong to no button
// and give an empty result.
std::optional<ToolbarButton> button_at(const ToolbarLayout& layout, Point point) {
    for (const ToolbarItem& item : layout.items) {
        if (contains(item_rect(item), point)) {
            return item.id;
        }
    }
    return std::nullopt;
}

// The result points into menu.items, so the layout must outlive it: keep the layout in a variable
// rather than passing a temporary. Null when the point is between items.
const MenuItem* menu_item_at(const MenuLayout& menu, Point point) {
    for (const MenuItem& item : menu.items) {
        if (contains(item.rect, point)) {
            return &item;
        }
    }
    return nullptr;
}

// The kinds for which the place of a click along the item matters, not just which item was hit.
bool is_slider(MenuItemKind kind) {
    return kind == MenuItemKind::hue_slider || kind == MenuItemKind::shade_slider;
}

} // namespace

// Works from left to right, each piece starting where the last one ended. It reads the position,
// the height and the current tool but not toolbar_width, which is itself derived from the result.
// The close button must stay last, because the width is taken from items.back(). Neither index is
// checked, so adding or removing a button or divider means changing the size of items or
// separators to match: a spare entry at the end would make back() an item that was never placed.
ToolbarLayout build_toolbar_layout(const UiState& ui) {
    const float x = ui.toolbar_x;
    const float top = ui.toolbar_y + ITEM_INSET;
    const float bottom = ui.toolbar_y + ui.toolbar_height - ITEM_INSET;
    ToolbarLayout layout;
    size_t n = 0;
    size_t s = 0;
    const auto place = [&](ToolbarButton id, float left, float width) {
        layout.items[n++] = ToolbarItem{id, left, top, left + width, bottom};
        return left + width;
    };
    // Takes the right edge of the item before the divider and returns the left edge of the one
    // after it: an item ending at 100 gets its divider at 106, and the next starts at 113.
    const auto separate = [&](float right) {
        layout.separators[s++] = right + SEPARATOR_GAP;
        return right + SEPARATOR_GAP + AFTER_SEPARATOR;
    };

    // The handle covers x + 10 to x + 28 and the main menu x + 32 to x + 68, which puts the
    // divider at x + 74 and the first tool at x + 81.
    place(ToolbarButton::drag_handle, x + 10.0f, 18.0f);
    float left = separate(place(ToolbarButton::main_menu, x + 32.0f, BUTTON));
    float right = left;
    // Relies on the numbering of ToolKind: whatever stands from 0 to blur gets a button here, in
    // that order. A kind inserted before blur therefore appears in the row and needs a place in
    // layout.items.
    for (uint8_t tool = 0; tool <= static_cast<uint8_t>(ToolKind::blur); ++tool) {
        const auto kind = static_cast<ToolKind>(tool);
        right = place(tool_button(kind), left, tool_button_width(kind, kind == ui.tool));
        left = right + TOOL_GAP;
    }
    // left already includes the gap after the last tool. The divider that follows is measured from
    // right instead, so that gap is not counted twice.
    right = place(ToolbarButton::highlighter, left,
                  tool_button_width(ToolKind::highlighter, ui.tool == ToolKind::highlighter));
    left = separate(right);
    right = place(ToolbarButton::colour, left, 78.0f);
    left = separate(place(ToolbarButton::laser, right + TOOL_GAP, BUTTON));
    // These buttons are placed by pitch: undo, redo and clear start at 0, 40 and 80 and canvas at
    // 120, each 4 after the one before. Canvas ends at 208, so the next group starts at 221.
    place(ToolbarButton::undo, left, BUTTON);
    place(ToolbarButton::redo, left + BUTTON_PITCH, BUTTON);
    place(ToolbarButton::clear, left + 2.0f * BUTTON_PITCH, BUTTON);
    left = separate(place(ToolbarButton::canvas, left + 3.0f * BUTTON_PITCH, 88.0f));
    place(ToolbarButton::snip, left, 96.0f);
    left = separate(place(ToolbarButton::display, left + 100.0f, 148.0f));
    place(ToolbarButton::close, left, BUTTON);
    return layout;
}

// Gives the width draw_toolbar would store, without changing ui. The position cancels out, so only
// the current tool matters: going from blur (104) to the highlighter (112) makes the toolbar 8
// wider.
float measure_toolbar_width(const UiState& ui) {
    return build_toolbar_layout(ui).items.back().right - ui.toolbar_x + END_PADDING;
}

// Returns a copy, so the result may be kept after the layout is gone; empty when no item has that
// id.
std::optional<ToolbarItem> find_toolbar_item(const ToolbarLayout& layout, ToolbarButton id) {
    for (const ToolbarItem& item : layout.items) {
        if (item.id == id) {
            return item;
        }
    }
    return std::nullopt;
}

namespace {

// Everything the toolbar shows but its open menu, which is drawn over it afresh each frame:
// where it stands, which tool and button are lit, the colour and width, undo and redo, the
// language and which tools the mode offers. Every field draw_toolbar's pieces read belongs
// here, or a picture would go on showing the old look.
std::string toolbar_look(const UiState& ui) {
    std::string look;
    // Appends raw bytes without separators. That stays unambiguous because the fields come in a
    // fixed order and each has a fixed size. The assertion keeps out types such as std::string,
    // whose bytes would not reliably reflect their text.
    const auto add = [&look](const auto& value) {
        static_assert(std::is_trivially_copyable_v<std::decay_t<decltype(value)>>);
        look.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    // The width is left out because it follows from the current tool, which is in the key.
    add(ui.toolbar_x);
    add(ui.toolbar_y);
    add(ui.toolbar_height);
    add(ui.tool);
    add(ui.hovered_button);
    add(ui.open_menu);
    add(ui.colour.r);
    add(ui.colour.g);
    add(ui.colour.b);
    add(ui.opacity);
    add(ui.stroke_width);
    add(ui.can_undo);
    add(ui.can_redo);
    add(ui.language);
    add(ui.screen_mode);
    return look;
}

// Paints from back to front, so the order matters: shadows, body, outline, dividers, items. It
// serves both the kept picture and direct drawing onto the frame, in the same coordinates, and
// needs toolbar_width to belong to this layout, or the body would not end 10 after the close
// button.
void draw_toolbar_pieces(const UiState& ui, RenderContext& context, const ToolbarLayout& layout) {
    const float x = ui.toolbar_x;
    const float y = ui.toolbar_y;
    const float h = ui.toolbar_height;
    const float w = ui.toolbar_width;

    // The wider, fainter shadow lies under a narrower one, so the edge fades in two steps. Where
    // both overlap, the black adds up to 0.4: 1 - 0.8 x 0.75.
    fill_rounded_rectangle(context, Rect{x - 2.0f, y + 2.0f, x + w + 2.0f, y + h + 5.0f}, 24.0f,
                           24.0f, ColourF{0.0f, 0.0f, 0.0f, 0.2f});
    fill_rounded_rectangle(context, Rect{x - 1.0f, y + 1.0f, x + w + 1.0f, y + h + 2.0f}, 24.0f,
                           24.0f, ColourF{0.0f, 0.0f, 0.0f, 0.25f});
    const Rect body{x, y, x + w, y + h};
    fill_rounded_rectangle(context, body, 24.0f, 24.0f, ColourF{0.09f, 0.11f, 0.15f, 0.92f});
    draw_rounded_rectangle(context, body, 24.0f, 24.0f, DIVIDER, 1.0f);

    for (const float sx : layout.separators) {
        draw_line(context, Point{sx, y + 12.0f}, Point{sx, y + h - 12.0f}, DIVIDER, 1.0f,
                  Stroke::round);
    }
    for (const ToolbarItem& item : layout.items) {
        draw_item(context, ui, item);
    }
}

} // namespace

// Each side is the furthest reach rounded up to a whole pixel: 2.5 to 3 at the sides, 5.5 to 6
// below, and half an outline to 1 above. A shadow or outline that reaches further needs a larger
// area here.
Rect toolbar_picture_area(const UiState& ui) {
    // The shadows reach 2 px beside and 5 px below the body, and smoothing half a pixel more.
    return Rect{ui.toolbar_x - 3.0f, ui.toolbar_y - 1.0f, ui.toolbar_x + ui.toolbar_width + 3.0f,
                ui.toolbar_y + ui.toolbar_height + 6.0f};
}

void draw_toolbar(UiState& ui, RenderContext& context) {
    const ToolbarLayout layout = build_toolbar_layout(ui);
    // Must come before the picture is begun, since both toolbar_picture_area and the body read it.
    // It is stored on each draw, even when the kept picture is reused.
    ui.toolbar_width = layout.items.back().right - ui.toolbar_x + END_PADDING;
    ChromePicture& picture = context.toolbar_picture;
    std::string look = toolbar_look(ui);
    // The key is compared first, so an unchanged toolbar costs one layout and one comparison, and
    // no item is drawn again. On a mismatch the key is moved into the new picture and must not be
    // used afterwards.
    if (!chrome_picture_shows(picture, look)) {
        if (begin_chrome_picture(context, picture, toolbar_picture_area(ui), std::move(look))) {
            draw_toolbar_pieces(ui, context, layout);
            end_chrome_picture(context);
        }
        if (!picture.bitmap) { // no picture to be had: straight onto the frame
            draw_toolbar_pieces(ui, context, layout);
        }
    }
    draw_chrome_picture(context, picture);
    // Comes last so that the menu covers the toolbar. That is also why the hovered menu item need
    // not be in the key.
    draw_open_menu(ui, context);
}

// Draws from (0, 0) and clears the whole target, so it needs a target of its own,
// RESUME_BUTTON_SIZE on each side, and would wipe out a frame shared with other things.
void draw_resume_button(RenderContext& context, bool hovered) {
    const Rect body{0.0f, 0.0f, RESUME_BUTTON_SIZE, RESUME_BUTTON_SIZE};
    // The toolbar's own body, shrunk to one button: the pen on the selected blue.
    clear_canvas(context, ColourF{0.09f, 0.11f, 0.15f, 1.0f});
    const Rect face{4.0f, 4.0f, RESUME_BUTTON_SIZE - 4.0f, RESUME_BUTTON_SIZE - 4.0f};
    fill_rounded_rectangle(context, face, 10.0f, 10.0f, hovered ? HOVER_SELECTED : SELECTED);
    draw_rounded_rectangle(context, body, 12.0f, 12.0f, DIVIDER, 1.0f);
    glyph_tool(context, ToolKind::freehand, RESUME_BUTTON_SIZE * 0.5f, RESUME_BUTTON_SIZE * 0.5f,
               WHITE, 1.8f);
}

// Decides what a press lands on, with the open menu's panel ahead of the toolbar. It is more than
// a query: with a menu open, a point off both the panel and the buttons closes that menu. Use it
// for presses only; update_hover and pointer_over_ui serve pointer movement without closing
// anything.
UiHit hit_test_ui(UiState& ui, Point point) {
    UiHit hit;
    const ToolbarLayout toolbar = build_toolbar_layout(ui);
    const std::optional<MenuLayout> menu = build_menu_layout(ui);
    if (!menu) {
        if (!contains(toolbar_rect(ui), point)) {
            hit.kind = UiHitKind::canvas;
            return hit;
        }
        const auto button = button_at(toolbar, point);
        // A press on the body between buttons still belongs to the toolbar, so it is not reported
        // as the canvas. hit.button then keeps its default, and the caller must go by kind.
        hit.kind = button ? UiHitKind::button : UiHitKind::ui_background;
        hit.button = button.value_or(hit.button);
        return hit;
    }
    if (contains(menu->panel, point)) {
        const MenuItem* item = menu_item_at(*menu, point);
        // A press on the panel between two items is taken by the menu and leaves it open.
        if (!item) {
            hit.kind = UiHitKind::ui_background;
            return hit;
        }
        hit.kind = UiHitKind::menu_item;
        hit.item = item->id;
        // fraction has two meanings: for a slider, where the pointer stands along it; for other
        // items, the value carried in the item's id.
        hit.fraction =
            is_slider(item->id.kind) ? slider_fraction(item->rect, point.x) : item->id.value;
        return hit;
    }
    // Off the menu, a toolbar button still answers, so that the menu's own button can close
    // it; anything else only closes the menu.
    if (const auto button = button_at(toolbar, point)) {
        hit.kind = UiHitKind::button;
        hit.button = *button;
        return hit;
    }
    // Reached from the canvas and from the toolbar's bare body alike. The result is
    // menu_dismissed, not canvas, so the caller can tell this press from one that starts a
    // drawing.
    ui.open_menu = MenuKind::none;
    ui.hovered_menu_item.reset();
    hit.kind = UiHitKind::menu_dismissed;
    return hit;
}

// Leaves at most one of hovered_button and hovered_menu_item set. Where the panel covers a button,
// the panel wins, as it does in hit_test_ui.
void update_hover(UiState& ui, Point point) {
    if (const std::optional<MenuLayout> menu = build_menu_layout(ui);
        menu && contains(menu->panel, point)) {
        ui.hovered_button = std::nullopt;
        const MenuItem* item = menu_item_at(*menu, point);
        // Stores the id, not the pointer, because the menu layout ends with this block.
        ui.hovered_menu_item = item ? std::optional<MenuItemId>(item->id) : std::nullopt;
        return;
    }
    ui.hovered_menu_item.reset();
    ui.hovered_button = button_at(build_toolbar_layout(ui), point);
}

// Changes nothing in ui, so it may be asked at any time. The shadows do not count as the toolbar,
// and with no panel open only the body is tested.
bool pointer_over_ui(const UiState& ui, Point point) {
    if (contains(toolbar_rect(ui), point)) {
        return true;
    }
    const auto panel = open_menu_panel(ui);
    return panel && contains(*panel, point);
}

} // namespace zeplar
