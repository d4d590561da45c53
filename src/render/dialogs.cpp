/*
 * Works out where the open modal dialog and its controls lie, and paints it. draw_dialog asks
 * dialog_layout for the rectangles; that picks a display, centres a panel of dialog_size on it and
 * leaves the rest to dialog_layout_at. Painting then goes from back to front: backdrop, shadows,
 * panel, title row, the content of the dialog, and last the bottom button. Coordinates are fixed
 * pixel offsets from the panel's edges, so a changed size or offset in one function usually has a
 * partner in another. Text follows the language of the pending settings.
 */
#include "render/dialogs.h"

#include "canvas/canvas.h"
#include "overlay/pointer.h"
#include "overlay/state.h"
#include "render/dialog_draw.h"
#include "render/dialog_texts.h"
#include "render/guide.h"
#include "ui/glyphs.h"

#include <algorithm>

namespace zeplar {

namespace {

using namespace dialog_text;

// Colours are red, green, blue and alpha from 0 to 1; the alphas below 1 let what was painted
// earlier show through, so the painting order matters.
constexpr ColourF BACKDROP{0.0f, 0.0f, 0.0f, 0.55f};
constexpr ColourF OUTER_SHADOW{0.0f, 0.0f, 0.0f, 0.45f};
constexpr ColourF INNER_SHADOW{0.0f, 0.0f, 0.0f, 0.3f};
constexpr ColourF PANEL{0.1f, 0.12f, 0.16f, 0.97f};
constexpr ColourF PANEL_BORDER{1.0f, 1.0f, 1.0f, 0.16f};
constexpr ColourF CLOSE_HOVER_FILL{1.0f, 0.23f, 0.19f, 0.85f};
constexpr ColourF CLOSE_INK{0.75f, 0.77f, 0.8f, 1.0f};
constexpr ColourF TITLE_SEPARATOR{1.0f, 1.0f, 1.0f, 0.12f};
constexpr ColourF LINE_SEPARATOR{1.0f, 1.0f, 1.0f, 0.08f};
constexpr ColourF SUBTITLE{0.75f, 0.78f, 0.84f, 1.0f};

// The bottom button's fill is raised to full opacity when hovered; Settings has its own
// resting values.
struct ButtonLook {
    float resting_alpha;
    float border_alpha;
};

ButtonLook button_look(DialogKind dialog) {
    return dialog == DialogKind::settings ? ButtonLook{0.9f, 0.35f} : ButtonLook{0.88f, 0.3f};
}

// The About title doubles as the answer for none, which draw_dialog never gets this far with: its
// layout is empty then.
TextPair title_of(DialogKind dialog) {
    switch (dialog) {
    case DialogKind::guide:
        return GUIDE_TITLE;
    case DialogKind::settings:
        return SETTINGS_TITLE;
    case DialogKind::about:
    case DialogKind::none:
        break;
    }
    return ABOUT_TITLE;
}

TextPair button_label_of(DialogKind dialog) {
    switch (dialog) {
    case DialogKind::guide:
        return GUIDE_BUTTON;
    case DialogKind::settings:
        return SETTINGS_BUTTON;
    case DialogKind::about:
    case DialogKind::none:
        break;
    }
    return ABOUT_BUTTON;
}

void draw_close_button(RenderContext& context, const DialogLayout& layout, bool hovered) {
    // This is the middle of layout.close, which spans 38 to 10 pixels from the right edge and 10
    // to 38 from the top. Move that rectangle in dialog_layout_at and this point has to follow, or
    // the cross leaves its hover fill.
    const Point c{layout.panel.right - 24.0f, layout.panel.top + 24.0f};
    ColourF ink = CLOSE_INK;
    float width = 1.6f;
    if (hovered) {
        fill_rounded_rectangle(context, layout.close, 7.0f, 7.0f, CLOSE_HOVER_FILL);
        ink = WHITE;
        width = 1.8f;
    }
    // Two diagonals through the centre, each reaching 4.5 pixels to either side, make a cross 9
    // pixels wide.
    draw_line(context, {c.x - 4.5f, c.y - 4.5f}, {c.x + 4.5f, c.y + 4.5f}, ink, width,
              Stroke::round);
    draw_line(context, {c.x + 4.5f, c.y - 4.5f}, {c.x - 4.5f, c.y + 4.5f}, ink, width,
              Stroke::round);
}

void draw_title_glyph(RenderContext& context, DialogKind dialog, float cx, float cy) {
    switch (dialog) {
    case DialogKind::guide:
        glyph_help(context, cx, cy, ACCENT);
        break;
    case DialogKind::settings:
        glyph_gear(context, cx, cy, ACCENT, 1.6f);
        break;
    case DialogKind::about:
        glyph_info(context, cx, cy, ACCENT);
        break;
    case DialogKind::none:
        break;
    }
}

// Everything but the content: backdrop, shadows, panel, title row and separator.
void draw_dialog_panel(RenderContext& context, const OverlayState& state,
                       const DialogLayout& layout) {
    const Rect& p = layout.panel;
    const Language language = state.pending_settings.language;
    // Dims the whole overlay, not just the display the dialog is on.
    fill_rectangle(context,
                   {0.0f, 0.0f, static_cast<float>(state.width), static_cast<float>(state.height)},
                   BACKDROP);
    // The wider shadow goes first and the narrower one on top, so the dark is deeper near the
    // panel: where both lie, 1 - 0.55 * 0.7 gives about 0.62 of black. Both reach further below
    // the panel than above it.
    fill_rounded_rectangle(context, {p.left - 4.0f, p.top + 4.0f, p.right + 4.0f, p.bottom + 12.0f},
                           16.0f, 16.0f, OUTER_SHADOW);
    fill_rounded_rectangle(context, {p.left - 2.0f, p.top + 2.0f, p.right + 2.0f, p.bottom + 6.0f},
                           16.0f, 16.0f, INNER_SHADOW);
    fill_rounded_rectangle(context, p, 16.0f, 16.0f, PANEL);
    draw_rounded_rectangle(context, p, 16.0f, 16.0f, PANEL_BORDER, 1.2f);
    draw_title_glyph(context, state.dialog, p.left + 30.0f, p.top + 25.0f);
    // The title's box ends 12 pixels short of the close button, whose left edge is at right - 38.
    draw_text(context, pick(title_of(state.dialog), language), p.left + 44.0f, p.top + 12.0f,
              p.right - 50.0f, p.top + 38.0f, 15.0f, WHITE, true, false);
    draw_close_button(context, layout, state.dialog_hover == DialogHover::close);
    draw_line(context, {p.left + 16.0f, p.top + 46.0f}, {p.right - 16.0f, p.top + 46.0f},
              TITLE_SEPARATOR, 1.0f, Stroke::round);
}

void draw_bottom_button(RenderContext& context, const OverlayState& state,
                        const DialogLayout& layout) {
    const ButtonLook look = button_look(state.dialog);
    const float alpha = state.dialog_hover == DialogHover::button ? 1.0f : look.resting_alpha;
    const Rect& b = layout.button;
    // The colour is spelled out here because its alpha varies with the hover state.
    fill_rounded_rectangle(context, b, 8.0f, 8.0f, {0.04f, 0.52f, 1.0f, alpha});
    draw_rounded_rectangle(context, b, 8.0f, 8.0f, {1.0f, 1.0f, 1.0f, look.border_alpha}, 1.0f);
    draw_text(context, pick(button_label_of(state.dialog), state.pending_settings.language), b.left,
              b.top, b.right, b.bottom, 13.0f, WHITE, true, true);
}

void draw_about(RenderContext& context, const OverlayState& state, const Rect& p) {
    const Language language = state.pending_settings.language;
    program_mark(context, p.left + 22.0f, p.top + 58.0f, p.left + 68.0f, p.top + 104.0f);
    draw_text(context, ABOUT_NAME, p.left + 78.0f, p.top + 62.0f, p.right - 20.0f, p.top + 84.0f,
              15.0f, WHITE, true, false);
    draw_text(context, pick(ABOUT_SUBTITLE, language), p.left + 78.0f, p.top + 85.0f,
              p.right - 20.0f, p.top + 104.0f, 11.5f, SUBTITLE, false, false);
    draw_line(context, {p.left + 20.0f, p.top + 116.0f}, {p.right - 20.0f, p.top + 116.0f},
              LINE_SEPARATOR, 1.0f, Stroke::plain);
    for (size_t k = 0; k < ABOUT_LINES.size(); ++k) {
        // Rows are 18 high and 22 apart. Row 4 ends at 128 + 88 + 18 = 234, above the button's top
        // at 290 - 42 = 248; a sixth row would end at 256 and run under the button, so more lines
        // need a taller About panel.
        const float y = p.top + 128.0f + 22.0f * static_cast<float>(k);
        draw_body(context, pick(ABOUT_LINES[k], language), p.left + 24.0f, y, p.right - 24.0f,
                  y + 18.0f);
    }
}

} // namespace

// This and draw_body sit outside the unnamed namespace because the guide draws with them too; a
// change of size or colour here shows there as well.
void draw_heading(RenderContext& context, std::string_view text, float left, float top, float right,
                  float bottom) {
    draw_text(context, text, left, top, right, bottom, 12.5f, ACCENT, true, false);
}

void draw_body(RenderContext& context, std::string_view text, float left, float top, float right,
               float bottom) {
    draw_text(context, text, left, top, right, bottom, 11.5f, BODY, false, false);
}

DialogSize dialog_size(DialogKind dialog) {
    switch (dialog) {
    case DialogKind::guide:
        // Two columns: every gesture, and still inside a 1280 x 720 display.
        return {1100.0f, 640.0f};
    case DialogKind::settings:
        return {640.0f, 630.0f};
    case DialogKind::about:
        return {460.0f, 290.0f};
    case DialogKind::none:
        break;
    }
    // No dialog has a size of 0 by 0, from the defaults of DialogSize.
    return {};
}

DialogLayout dialog_layout_at(DialogKind dialog, float left, float top) {
    const DialogSize size = dialog_size(dialog);
    const float right = left + size.width;
    const float bottom = top + size.height;
    DialogLayout layout;
    layout.panel = {left, top, right, bottom};
    // A square of 28 pixels, 10 in from the top and right edges. draw_close_button derives the
    // centre of its cross separately.
    layout.close = {right - 38.0f, top + 10.0f, right - 10.0f, top + 38.0f};
    switch (dialog) {
    case DialogKind::guide:
        // The left and right offsets are centred by hand for the width in dialog_size: 485 + 615 =
        // 1100 here, 230 + 410 = 640 for Settings and 165 + 295 = 460 for About. A new width needs
        // new offsets.
        layout.button = {left + 485.0f, bottom - 42.0f, left + 615.0f, bottom - 12.0f};
        break;
    case DialogKind::settings:
        layout.button = {left + 230.0f, bottom - 44.0f, left + 410.0f, bottom - 12.0f};
        break;
    case DialogKind::about:
        layout.button = {left + 165.0f, bottom - 42.0f, left + 295.0f, bottom - 12.0f};
        break;
    case DialogKind::none:
        break;
    }
    return layout;
}

std::optional<DialogLayout> dialog_layout(const OverlayState& state) {
    if (state.dialog == DialogKind::none) {
        return std::nullopt;
    }
    // The whole overlay stands in when no display is remembered and none is found under the
    // pointer.
    Rect display{0.0f, 0.0f, static_cast<float>(state.width), static_cast<float>(state.height)};
    // The remembered display goes before the pointer's, so an open dialog stays put when the
    // pointer moves to another monitor.
    if (state.dialog_display) {
        display = *state.dialog_display;
    } else if (const MonitorInfo* monitor = monitor_under_cursor(state)) {
        display = monitor_rect(state, *monitor);
    }
    const DialogSize size = dialog_size(state.dialog);
    const float mw = display.right - display.left;
    const float mh = display.bottom - display.top;
    // Guide on a 1280 x 720 display at the origin gets left (1280 - 1100) / 2 = 90 and top 40. On
    // a display 1024 wide the centred value would be -38, and the 10 pixel margin wins.
    const float left = std::max(display.left + (mw - size.width) * 0.5f, display.left + 10.0f);
    const float top = std::max(display.top + (mh - size.height) * 0.5f, display.top + 10.0f);
    return dialog_layout_at(state.dialog, left, top);
}

// Fills in the controls of both pages whichever one is open. Their rectangles overlap (the hotkeys
// at 224 to 256 lie across key rows), so a hit test has to look only at those of the open page.
SettingsLayout settings_layout(const Rect& panel) {
    const float d = panel.left + 30.0f;
    const float t = panel.top;
    SettingsLayout layout;
    layout.general_tab = {d, t + 54.0f, d + 140.0f, t + 86.0f};
    layout.keys_tab = {d + 150.0f, t + 54.0f, d + 290.0f, t + 86.0f};
    layout.languages = {Rect{d, t + 134.0f, d + 130.0f, t + 166.0f},
                        Rect{d + 142.0f, t + 134.0f, d + 272.0f, t + 166.0f}};
    for (size_t i = 0; i < layout.hotkeys.size(); ++i) {
        // Options are 134 wide with 12 between them; the fourth spans d + 438 to d + 572, inside
        // the 640 wide panel.
        const float left = d + 146.0f * static_cast<float>(i);
        layout.hotkeys[i] = {left, t + 224.0f, left + 134.0f, t + 256.0f};
    }
    layout.autostart_row = {d, t + 316.0f, panel.right - 22.0f, t + 340.0f};
    layout.update_row = {d, t + 350.0f, panel.right - 22.0f, t + 374.0f};
    layout.editable_row = {d, t + 384.0f, panel.right - 22.0f, t + 408.0f};
    // Eight rows per column, filled down the left column first, in the key table's order.
    for (size_t i = 0; i < layout.keys.size(); ++i) {
        const float left = i < KEY_ROWS_PER_COLUMN ? d : d + 296.0f;
        // Row 9 of the table, for example, is the second of the right column: left d + 296, top t
        // + 164 + 28 = t + 192. The eighth row of a column ends at t + 386, well above the reset
        // button.
        const float top = t + 164.0f + KEY_ROW_PITCH * static_cast<float>(i % KEY_ROWS_PER_COLUMN);
        layout.keys[i] = {KEYBINDING_ACTIONS[i],
                          Rect{left, top, left + 280.0f, top + KEY_ROW_HEIGHT}};
    }
    layout.reset_button = {d, t + 472.0f, d + 260.0f, t + 504.0f};
    return layout;
}

// Lays the dialog out afresh on each call, so it follows a changed overlay size or display without
// any stored geometry.
void draw_dialog(RenderContext& context, const OverlayState& state) {
    const auto layout = dialog_layout(state);
    if (!layout) {
        return;
    }
    // Has to come before the content, which the nearly opaque panel would otherwise cover.
    draw_dialog_panel(context, state, *layout);
    switch (state.dialog) {
    case DialogKind::guide:
        draw_guide_content(context, state.pending_settings, layout->panel);
        break;
    case DialogKind::settings:
        draw_settings_content(context, state, layout->panel);
        break;
    case DialogKind::about:
        draw_about(context, state, layout->panel);
        break;
    case DialogKind::none:
        break;
    }
    draw_bottom_button(context, state, *layout);
}

} // namespace zeplar
