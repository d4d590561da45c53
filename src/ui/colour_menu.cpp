/*
 * Places the colour panel's items and paints them. add_colour_menu_items appends rectangles
 * measured from the panel's top left corner, and draw_colour_menu later walks the layout's items
 * and paints each by its kind. The section titles have no items: they are drawn at offsets of
 * their own, which must move together with the item offsets. The state is only read here; knob
 * places, rings and selected presets are worked out from it at each drawing.
 */
#include "ui/colour_menu.h"

#include "base/rounding.h"
#include "canvas/canvas.h"
#include "overlay/live_screen.h"
#include "overlay/status_texts.h"
#include "ui/glyphs.h"
#include "ui/ui_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace zeplar {

// Shown in this order, nine to a row. The layout knows two rows only: a nineteenth colour would
// land on top of the tenth.
const std::array<Rgb, QUICK_COLOUR_COUNT> QUICK_COLOURS = {{
    {0xFF, 0x3B, 0x30},
    {0xFF, 0x95, 0x00},
    {0xFF, 0xCC, 0x00},
    {0x34, 0xC7, 0x59},
    {0x32, 0xAD, 0xE6},
    {0x00, 0x7A, 0xFF},
    {0xAF, 0x52, 0xDE},
    {0xFF, 0xFF, 0xFF},
    {0x1C, 0x1C, 0x1E},
    {0xE1, 0x1D, 0x48},
    {0xFB, 0x92, 0x3C},
    {0xF5, 0x9E, 0x0B},
    {0x84, 0xCC, 0x16},
    {0x14, 0xB8, 0xA6},
    {0x63, 0x66, 0xF1},
    {0xEC, 0x48, 0x99},
    {0x94, 0xA3, 0xB8},
    {0x47, 0x55, 0x69},
}};

namespace {

constexpr size_t SWATCHES_PER_ROW = 9;
constexpr float SWATCH = 26.0f;
// Distance between the left edges of neighbouring swatches: 26 pixels of swatch and a gap of 7,
// which leaves room for the ring drawn outside the swatch.
constexpr float SWATCH_PITCH = 33.0f;
// The least distance of a knob's centre from the slider's ends. It is smaller than the knobs'
// radii of 6 and 5, so a knob at the end reaches past the strip by 2 pixels or 1.
constexpr float KNOB_MARGIN = 4.0f;

constexpr std::array<float, 4> OPACITIES = {0.25f, 0.5f, 0.75f, 1.0f};
constexpr std::array<float, 4> WIDTHS = {2.0f, 4.0f, 8.0f, 12.0f};

constexpr ColourF WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ColourF KNOB_EDGE{0.0f, 0.0f, 0.0f, 0.6f};
constexpr ColourF SLIDER_EDGE{1.0f, 1.0f, 1.0f, 0.4f};

// The meaning of value depends on the kind: an opacity from 0 to 1, a width in pixels, or a
// direction for the width steps. Swatches leave it at 0 and carry a colour instead.
MenuItem make_item(MenuItemKind kind, Rect rect, float value = 0.0f) {
    MenuItem item;
    item.id.kind = kind;
    item.id.value = value;
    item.rect = rect;
    return item;
}

float middle_y(const Rect& r) {
    return (r.top + r.bottom) * 0.5f;
}

void section_title(RenderContext& context, const Rect& panel, float y, UiText text,
                   Language language) {
    draw_text(context, ui_text(text, language), panel.left + 16.0f, y, panel.right - 16.0f,
              y + 16.0f, 12.0f, ColourF{0.7f, 0.75f, 0.82f, 1.0f}, true, false);
}

void draw_swatch(RenderContext& context, const UiState& ui, const MenuItem& item) {
    const Rect& r = item.rect;
    fill_rounded_rectangle(context, r, 6.0f, 6.0f, to_colour_f(item.id.colour, 1.0f));
    // The current colour's ring comes before the hover ring, so pointing at the chosen swatch
    // changes nothing. The match is exact: a mixed colour one unit away from a swatch leaves it
    // without the ring.
    if (item.id.colour == ui.colour) {
        const Rect ring{r.left - 2.0f, r.top - 2.0f, r.right + 2.0f, r.bottom + 2.0f};
        draw_rounded_rectangle(context, ring, 8.0f, 8.0f, ColourF{1.0f, 1.0f, 1.0f, 0.95f}, 2.5f);
    } else if (menu_item_matches(item, ui.hovered_menu_item)) {
        const Rect ring{r.left - 1.0f, r.top - 1.0f, r.right + 1.0f, r.bottom + 1.0f};
        draw_rounded_rectangle(context, ring, 7.0f, 7.0f, ColourF{1.0f, 1.0f, 1.0f, 0.6f}, 1.5f);
    } else {
        draw_rounded_rectangle(context, r, 6.0f, 6.0f, ColourF{1.0f, 1.0f, 1.0f, 0.25f}, 1.0f);
    }
}

void draw_pipette_button(RenderContext& context, const UiState& ui, const MenuItem& item) {
    const Rect& r = item.rect;
    // Leaves before the hover test, so a button that is not offered stays dim under the pointer
    // too.
    if (!menu_item_offered(ui, item.id)) {
        const ColourF dim{0.42f, 0.45f, 0.50f, 0.55f}; // not on the live screen
        draw_rounded_rectangle(context, r, 6.0f, 6.0f, ColourF{1.0f, 1.0f, 1.0f, 0.08f}, 1.0f);
        glyph_eyedropper(context, r.left + 16.0f, middle_y(r), dim, 1.5f);
        draw_text(context, tool_name(ToolKind::pipette, ui.language), r.left + 28.0f, r.top,
                  r.right - 4.0f, r.bottom, 11.5f, dim, false, false);
        return;
    }
    const bool hovered = menu_item_matches(item, ui.hovered_menu_item);
    fill_rounded_rectangle(context, r, 6.0f, 6.0f,
                           hovered ? ColourF{0.04f, 0.52f, 1.0f, 0.45f}
                                   : ColourF{1.0f, 1.0f, 1.0f, 0.08f});
    draw_rounded_rectangle(
        context, r, 6.0f, 6.0f,
        hovered ? ColourF{0.2f, 0.7f, 1.0f, 0.9f} : ColourF{1.0f, 1.0f, 1.0f, 0.16f}, 1.0f);
    const ColourF ink = hovered ? WHITE : ColourF{0.9f, 0.92f, 0.96f, 1.0f};
    glyph_eyedropper(context, r.left + 16.0f, middle_y(r), ink, 1.5f);
    draw_text(context, tool_name(ToolKind::pipette, ui.language), r.left + 28.0f, r.top,
              r.right - 4.0f, r.bottom, 11.5f, ink, hovered, false);
}

void draw_knob(RenderContext& context, float x, const Rect& slider, float radius) {
    const Point c{x, middle_y(slider)};
    fill_ellipse(context, c, radius, radius, WHITE);
    draw_ellipse(context, c, radius, radius, KNOB_EDGE, 1.2f);
}

// Segments of a gradient strip; half a pixel of overlap hides the seams between them.
void draw_segment(RenderContext& context, const Rect& slider, float from, float to, Rgb colour) {
    fill_rectangle(context, Rect{from, slider.top, to, slider.bottom}, to_colour_f(colour, 1.0f));
}

// Paints 36 segments of 10 degrees each. On the 216 pixel slider a segment is 6 pixels wide, so
// green, hue 120, starts at segment 12, 72 pixels from the left.
void draw_hue_slider(RenderContext& context, const UiState& ui, const Rect& r) {
    const float f = (r.right - r.left) / 36.0f;
    for (int i = 0; i < 35; ++i) {
        const float from = r.left + static_cast<float>(i) * f;
        draw_segment(context, r, from, from + f + 0.5f,
                     hsv_to_rgb(static_cast<float>(i) * 10.0f, 1.0f, 1.0f));
    }
    // The last segment stands outside the loop because it must end at the slider's edge, without
    // the overlap. Its colour is hue 350 worked out by hand: full red, and blue at 10/60 of 255,
    // about 42.
    draw_segment(context, r, r.left + 35.0f * f, r.right, Rgb{255, 0, 42});
    draw_rounded_rectangle(context, r, 6.0f, 6.0f, SLIDER_EDGE, 1.2f);
    draw_knob(context, hue_knob_x(ui, r), r, 6.0f);
}

// Paints 30 segments from black through the pure hue to nearly white. Up to the middle the
// saturation stays 1 and the value climbs; after it the value stays 1 and the saturation falls.
// Segment 15 has d = 0.5 and shows the pure hue; segment 24 has d = 0.8 and so a saturation of
// 0.4. shade_knob_x follows the same mapping backwards, so the two must change together.
void draw_shade_slider(RenderContext& context, const UiState& ui, const Rect& r) {
    const float f = (r.right - r.left) / 30.0f;
    for (int i = 0; i < 29; ++i) {
        const float d = static_cast<float>(i) / 30.0f;
        const float s = d <= 0.5f ? 1.0f : (1.0f - d) * 2.0f;
        const float v = d <= 0.5f ? 2.0f * d : 1.0f;
        const float from = r.left + static_cast<float>(i) * f;
        draw_segment(context, r, from, from + f + 0.5f, hsv_to_rgb(ui.hue, s, v));
    }
    // The loop's formula for segment 29, (1 - 29/30) * 2, gives this saturation. Drawn apart so
    // that it stops at the slider's edge.
    draw_segment(context, r, r.left + 29.0f * f, r.right, hsv_to_rgb(ui.hue, 0.06666672f, 1.0f));
    draw_rounded_rectangle(context, r, 6.0f, 6.0f, SLIDER_EDGE, 1.2f);
    draw_knob(context, shade_knob_x(ui, r), r, 5.0f);
}

// The current colour as a dot and its hexadecimal code, right of the shade slider.
void draw_readout(RenderContext& context, const UiState& ui, const Rect& slider) {
    const float x = slider.right + 10.0f;
    const Rect box{x, slider.top, x + 88.0f, slider.bottom};
    fill_rounded_rectangle(context, box, 5.0f, 5.0f, ColourF{1.0f, 1.0f, 1.0f, 0.08f});
    draw_rounded_rectangle(context, box, 5.0f, 5.0f, ColourF{1.0f, 1.0f, 1.0f, 0.16f}, 1.0f);
    const Point dot{x + 12.0f, middle_y(slider)};
    fill_ellipse(context, dot, 4.0f, 4.0f, to_colour_f(ui.colour, 1.0f));
    draw_ellipse(context, dot, 4.0f, 4.0f, ColourF{1.0f, 1.0f, 1.0f, 0.6f}, 0.8f);
    // Room for the # sign, six digits and the closing zero.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", ui.colour.r, ui.colour.g, ui.colour.b);
    draw_text(context, hex, x + 20.0f, slider.top, x + 86.0f, slider.bottom, 11.0f,
              ColourF{0.95f, 0.95f, 0.95f, 1.0f}, true, true);
}

void draw_preset(RenderContext& context, const UiState& ui, const MenuItem& item, bool selected,
                 const std::string& text) {
    ColourF fill{1.0f, 1.0f, 1.0f, 0.08f};
    // Selection wins over hovering, so a selected preset keeps its fill under the pointer.
    if (selected) {
        fill = ColourF{0.04f, 0.52f, 1.0f, 0.9f};
    } else if (menu_item_matches(item, ui.hovered_menu_item)) {
        fill = ColourF{1.0f, 1.0f, 1.0f, 0.16f};
    }
    const Rect& r = item.rect;
    fill_rounded_rectangle(context, r, 6.0f, 6.0f, fill);
    draw_text(context, text, r.left, r.top, r.right, r.bottom, 12.0f, WHITE, selected, true);
}

std::string whole(float v) {
    return std::to_string(nearest_integer(static_cast<double>(v)));
}

void draw_width_step(RenderContext& context, const UiState& ui, const MenuItem& item) {
    const bool hovered = menu_item_matches(item, ui.hovered_menu_item);
    const Rect& r = item.rect;
    fill_rounded_rectangle(context, r, 6.0f, 6.0f,
                           ColourF{1.0f, 1.0f, 1.0f, hovered ? 0.22f : 0.12f});
    // The sign of the item's value picks the label: the step of -1 shows the minus.
    draw_text(context, item.id.value > 0.0f ? "+" : "−", r.left, r.top, r.right, r.bottom, 14.0f,
              WHITE, true, true);
}

// Turns a share of the slider, 0 to 1, into the x of the knob's centre. On a slider from 16 to
// 232, share 0 gives 20 instead of 16 and share 1 gives 228. The slider must be at least 8 pixels
// wide, since std::clamp needs its lower bound not to exceed the upper.
float knob_x(const Rect& slider, float share) {
    const float x = slider.left + (slider.right - slider.left) * share;
    return std::clamp(x, slider.left + KNOB_MARGIN, slider.right - KNOB_MARGIN);
}

} // namespace

// The tolerance takes in values close to a preset: 0.27 selects 0.25. The presets lie 0.25 apart,
// so two can't be selected at once; 0.6 selects none.
bool opacity_preset_selected(const UiState& ui, float preset) {
    return std::abs(ui.opacity - preset) < 0.05f;
}

// A width of 4.05 still selects 4, while 5 selects none.
bool width_preset_selected(const UiState& ui, float preset) {
    return std::abs(ui.stroke_width - preset) < 0.1f;
}

// The hue is in degrees: 180 puts the knob in the middle.
float hue_knob_x(const UiState& ui, const Rect& slider) {
    return knob_x(slider, ui.hue / 360.0f);
}

float shade_knob_x(const UiState& ui, const Rect& slider) {
    // The left half is the way up from black, the right half the way out to white.
    const float share = ui.value < 0.99f ? ui.value * 0.5f : (1.0f - ui.saturation) * 0.5f + 0.5f;
    return knob_x(slider, share);
}

// Appends to the list without clearing it. Swatches take the rows at 34 and 66, the mixer those at
// 130 and 162, opacities 220 and widths 284.
void add_colour_menu_items(std::vector<MenuItem>& items, Point panel_top_left, const UiState& ui) {
    const float l = panel_top_left.x;
    const float t = panel_top_left.y;
    const float x0 = l + 16.0f;
    for (size_t i = 0; i < QUICK_COLOURS.size(); ++i) {
        const float k = static_cast<float>(i % SWATCHES_PER_ROW);
        const float top = t + (i < SWATCHES_PER_ROW ? 34.0f : 66.0f);
        const float left = x0 + SWATCH_PITCH * k;
        MenuItem swatch =
            make_item(MenuItemKind::colour_swatch, Rect{left, top, left + SWATCH, top + SWATCH});
        swatch.id.colour = QUICK_COLOURS[i];
        items.push_back(swatch);
    }
    // The hue slider's value is its share of the circle, but the drawing takes the knob's place
    // from the state, through hue_knob_x.
    items.push_back(make_item(MenuItemKind::hue_slider,
                              Rect{x0, t + 130.0f, x0 + 216.0f, t + 154.0f}, ui.hue / 360.0f));
    items.push_back(
        make_item(MenuItemKind::pipette, Rect{l + 246.0f, t + 130.0f, l + 334.0f, t + 154.0f}));
    // The value here is a fixed 0.5 and does not follow the colour; the knob is placed by
    // shade_knob_x.
    items.push_back(
        make_item(MenuItemKind::shade_slider, Rect{x0, t + 162.0f, x0 + 216.0f, t + 182.0f}, 0.5f));
    for (size_t k = 0; k < OPACITIES.size(); ++k) {
        const float left = x0 + 82.0f * static_cast<float>(k);
        items.push_back(make_item(MenuItemKind::opacity_preset,
                                  Rect{left, t + 220.0f, left + 72.0f, t + 246.0f}, OPACITIES[k]));
    }
    // Four buttons of 46 pixels, 52 apart, end at x0 + 202. The width steps begin at x0 + 208,
    // which keeps the same gap of 6, so a fifth width would run into them.
    for (size_t k = 0; k < WIDTHS.size(); ++k) {
        const float left = x0 + 52.0f * static_cast<float>(k);
        items.push_back(make_item(MenuItemKind::width_preset,
                                  Rect{left, t + 284.0f, left + 46.0f, t + 310.0f}, WIDTHS[k]));
    }
    items.push_back(make_item(MenuItemKind::width_step,
                              Rect{x0 + 208.0f, t + 284.0f, x0 + 244.0f, t + 310.0f}, -1.0f));
    items.push_back(make_item(MenuItemKind::width_step,
                              Rect{x0 + 250.0f, t + 284.0f, x0 + 286.0f, t + 310.0f}, 1.0f));
}

void draw_colour_menu(const UiState& ui, const MenuLayout& layout, RenderContext& context) {
    const Rect& p = layout.panel;
    const Language lang = ui.language;
    section_title(context, p, p.top + 12.0f, UiText::colours_title, lang);
    section_title(context, p, p.top + 106.0f, UiText::mixer_title, lang);
    section_title(context, p, p.top + 196.0f, UiText::opacity_title, lang);
    section_title(context, p, p.top + 260.0f, UiText::thickness_title, lang);
    // Items are painted in list order, over the titles.
    for (const MenuItem& item : layout.items) {
        switch (item.id.kind) {
        case MenuItemKind::colour_swatch:
            draw_swatch(context, ui, item);
            break;
        case MenuItemKind::pipette:
            draw_pipette_button(context, ui, item);
            break;
        case MenuItemKind::hue_slider:
            draw_hue_slider(context, ui, item.rect);
            break;
        case MenuItemKind::shade_slider:
            draw_shade_slider(context, ui, item.rect);
            // The readout has no item in add_colour_menu_items; it hangs on the shade slider's
            // rectangle and moves with it.
            draw_readout(context, ui, item.rect);
            break;
        case MenuItemKind::opacity_preset:
            // The stored share is shown as a percentage: 0.25 becomes "25%".
            draw_preset(context, ui, item, opacity_preset_selected(ui, item.id.value),
                        whole(item.id.value * 100.0f) + "%");
            break;
        case MenuItemKind::width_preset:
            draw_preset(context, ui, item, width_preset_selected(ui, item.id.value),
                        whole(item.id.value) + "px");
            break;
        case MenuItemKind::width_step:
            draw_width_step(context, ui, item);
            break;
        // Items of other kinds in the layout are passed over without drawing.
        default:
            break;
        }
    }
}

} // namespace zeplar
