// The Settings dialog's content: the two tabs, the General page and the Keybindings page.
#include "base/utf8.h"
#include "canvas/canvas.h"
#include "overlay/state.h"
#include "overlay/status_texts.h"
#include "render/dialog_draw.h"
#include "render/dialog_texts.h"
#include "render/dialogs.h"
#include "ui/glyphs.h"

namespace zeplar {

namespace {

using namespace dialog_text;

// Shared by the selected tab and the selected options. The white fills and borders in this list
// have low alpha, so the dark panel shows through and one white gives several greys.
constexpr ColourF SELECTED_BORDER{1.0f, 1.0f, 1.0f, 0.4f};
constexpr ColourF TAB_FILL{1.0f, 1.0f, 1.0f, 0.08f};
constexpr ColourF TAB_BORDER{1.0f, 1.0f, 1.0f, 0.15f};
constexpr ColourF TAB_GLYPH{0.75f, 0.78f, 0.85f, 1.0f};
constexpr ColourF OPTION_FILL{1.0f, 1.0f, 1.0f, 0.07f};
constexpr ColourF OPTION_BORDER{1.0f, 1.0f, 1.0f, 0.15f};
constexpr ColourF TAB_SEPARATOR{1.0f, 1.0f, 1.0f, 0.1f};
constexpr ColourF PAGE_SEPARATOR{1.0f, 1.0f, 1.0f, 0.08f};
constexpr ColourF BOX_FILL{1.0f, 1.0f, 1.0f, 0.08f};
constexpr ColourF BOX_BORDER{1.0f, 1.0f, 1.0f, 0.25f};
constexpr ColourF SWITCH_LABEL{0.88f, 0.9f, 0.94f, 1.0f};
constexpr ColourF NOTE{0.6f, 0.64f, 0.72f, 1.0f};
constexpr ColourF HINT{0.7f, 0.75f, 0.82f, 1.0f};
// Orange stands for a key capture in progress: these three colour the prompt above the rows, and
// the CAPTURE colours mark the row whose key is awaited.
constexpr ColourF PROMPT_FILL{1.0f, 0.55f, 0.0f, 0.25f};
constexpr ColourF PROMPT_BORDER{1.0f, 0.65f, 0.0f, 0.8f};
constexpr ColourF PROMPT_TEXT{1.0f, 0.85f, 0.4f, 1.0f};
constexpr ColourF FIRST_TIP{0.75f, 0.8f, 0.88f, 1.0f};
constexpr ColourF OTHER_TIPS{0.65f, 0.7f, 0.78f, 1.0f};
constexpr ColourF RESET_FILL{1.0f, 1.0f, 1.0f, 0.08f};
constexpr ColourF RESET_BORDER{1.0f, 1.0f, 1.0f, 0.18f};
constexpr ColourF RESET_INK{0.85f, 0.88f, 0.94f, 1.0f};
constexpr ColourF ROW_FILL{1.0f, 1.0f, 1.0f, 0.05f};
constexpr ColourF ROW_BORDER{1.0f, 1.0f, 1.0f, 0.1f};
constexpr ColourF ROW_NAME{0.9f, 0.92f, 0.96f, 1.0f};
constexpr ColourF CAPTURE_ORANGE{1.0f, 0.65f, 0.0f, 1.0f};
constexpr ColourF CAPTURE_PILL{1.0f, 0.55f, 0.0f, 0.95f};
constexpr ColourF CAPTURE_PILL_BORDER{1.0f, 1.0f, 1.0f, 0.8f};
constexpr ColourF PILL_FILL{1.0f, 1.0f, 1.0f, 0.14f};
constexpr ColourF PILL_BORDER{1.0f, 1.0f, 1.0f, 0.28f};

// The round ends matter where two strokes share an endpoint, as in the ticks below: they close the
// corner without a notch.
void line(RenderContext& context, float x1, float y1, float x2, float y2, ColourF colour,
          float width) {
    draw_line(context, {x1, y1}, {x2, y2}, colour, width, Stroke::round);
}

// The y is absolute, so callers add p.top themselves; the line stays 20 units clear of both panel
// edges.
void separator(RenderContext& context, const Rect& p, float y) {
    draw_line(context, {p.left + 20.0f, y}, {p.right - 20.0f, y}, PAGE_SEPARATOR, 1.0f,
              Stroke::plain);
}

// Draws a 15 by 10 outline centred on the given point, with two rows of key marks and one long
// stroke for the space bar, all in one colour so that the tab can dim or brighten it whole.
void keyboard_glyph(RenderContext& context, float cx, float cy, ColourF colour) {
    draw_rounded_rectangle(context, {cx - 7.5f, cy - 5.0f, cx + 7.5f, cy + 5.0f}, 2.0f, 2.0f,
                           colour, 1.3f);
    const float top_row = cy - 2.2f;
    line(context, cx - 5.0f, top_row, cx - 3.0f, top_row, colour, 1.3f);
    line(context, cx - 1.0f, top_row, cx + 1.0f, top_row, colour, 1.3f);
    line(context, cx + 3.0f, top_row, cx + 5.0f, top_row, colour, 1.3f);
    // This row sits half a unit right of the one above, like staggered keys. Its last mark is 1.5
    // long instead of 2, so both rows end at cx + 5.
    const float middle_row = cy + 0.2f;
    line(context, cx - 4.5f, middle_row, cx - 2.5f, middle_row, colour, 1.3f);
    line(context, cx - 0.5f, middle_row, cx + 1.5f, middle_row, colour, 1.3f);
    line(context, cx + 3.5f, middle_row, cx + 5.0f, middle_row, colour, 1.3f);
    line(context, cx - 3.5f, cy + 2.7f, cx + 3.5f, cy + 2.7f, colour, 1.3f);
}

// The keys flag picks the glyph and its spacing, while selected picks the colours. The caller must
// pass selected as true for one tab at a time, since nothing here compares the two.
void draw_tab(RenderContext& context, const Rect& tab, bool selected, bool keys,
              std::string_view label) {
    fill_rounded_rectangle(context, tab, 7.0f, 7.0f, selected ? SELECTED_BLUE : TAB_FILL);
    draw_rounded_rectangle(context, tab, 7.0f, 7.0f, selected ? SELECTED_BORDER : TAB_BORDER, 1.0f);
    // Only the glyph and the surfaces change with the selection; the label stays white either way.
    const ColourF glyph = selected ? WHITE : TAB_GLYPH;
    if (keys) {
        keyboard_glyph(context, tab.left + 20.0f, tab.top + 16.0f, glyph);
    } else {
        glyph_gear(context, tab.left + 18.0f, tab.top + 16.0f, glyph, 1.3f);
    }
    // The text box starts to the right of the glyph. The keyboard is centred at 20 and reaches 7.5
    // further, to 27.5, so its label starts at 32; the gear is centred at 18 and its label starts
    // at 30.
    const float offset = keys ? 32.0f : 30.0f;
    draw_text(context, label, tab.left + offset, tab.top, tab.right - 6.0f, tab.bottom, 12.0f,
              WHITE, true, true);
}

// A language or hotkey option. The tick and the text start further in on language options.
void draw_option(RenderContext& context, const Rect& option, std::string_view text, bool selected,
                 float tick_offset, float text_offset) {
    // Without a tick the text gets the full width of the option. A selected option gives up its
    // left part to the tick, so its text moves when the selection changes.
    if (!selected) {
        fill_rounded_rectangle(context, option, 8.0f, 8.0f, OPTION_FILL);
        draw_rounded_rectangle(context, option, 8.0f, 8.0f, OPTION_BORDER, 1.0f);
        draw_text(context, text, option.left, option.top, option.right, option.bottom, 12.0f, BODY,
                  false, true);
        return;
    }
    fill_rounded_rectangle(context, option, 8.0f, 8.0f, SELECTED_BLUE);
    draw_rounded_rectangle(context, option, 8.0f, 8.0f, SELECTED_BORDER, 1.2f);
    // The tick hangs on this centre: a short stroke down to the right, then a long one up from the
    // same point. With an offset of 18 it spans about 15 to 21 units from the left edge, clear of
    // text starting at 28.
    const float kx = option.left + tick_offset;
    const float ky = (option.top + option.bottom) * 0.5f;
    line(context, kx - 2.94f, ky + 0.35f, kx - 0.56f, ky + 2.8f, WHITE, 1.8f);
    line(context, kx - 0.56f, ky + 2.8f, kx + 3.22f, ky - 2.8f, WHITE, 1.8f);
    draw_text(context, text, option.left + text_offset, option.top, option.right, option.bottom,
              12.0f, WHITE, true, true);
}

// The y is the top of the row, 2 units above the box. The box and label are placed from p and y,
// not from the layout's row rectangles, so settings_layout has to be changed along with the
// numbers here.
void draw_switch_row(RenderContext& context, const Rect& p, float y, bool checked,
                     std::string_view label) {
    const Rect box{p.left + 30.0f, y + 2.0f, p.left + 48.0f, y + 20.0f};
    if (checked) {
        fill_rounded_rectangle(context, box, 4.0f, 4.0f, SELECTED_BLUE);
        // The centre of the 18 by 18 box: halfway between 30 and 48 across, and between 2 and 20
        // down.
        const float cx = p.left + 39.0f;
        const float cy = y + 11.0f;
        line(context, cx - 3.36f, cy + 0.4f, cx - 0.64f, cy + 3.2f, WHITE, 1.8f);
        line(context, cx - 0.64f, cy + 3.2f, cx + 3.68f, cy - 3.2f, WHITE, 1.8f);
    } else {
        fill_rounded_rectangle(context, box, 4.0f, 4.0f, BOX_FILL);
        draw_rounded_rectangle(context, box, 4.0f, 4.0f, BOX_BORDER, 1.0f);
    }
    draw_text(context, label, p.left + 58.0f, y + 2.0f, p.right - 22.0f, y + 24.0f, 12.0f,
              SWITCH_LABEL, false, false);
}

void draw_general_page(RenderContext& context, const SettingsRecord& pending,
                       const SettingsLayout& layout, const Rect& p) {
    const Language language = pending.language;
    draw_heading(context, pick(LANGUAGE_HEADING, language), p.left + 22.0f, p.top + 110.0f,
                 p.right - 22.0f, p.top + 128.0f);
    for (size_t i = 0; i < layout.languages.size(); ++i) {
        const bool selected = static_cast<size_t>(pending.language) == i;
        draw_option(context, layout.languages[i], LANGUAGE_OPTIONS[i], selected, 18.0f, 28.0f);
    }
    separator(context, p, p.top + 186.0f);
    draw_heading(context, pick(HOTKEY_HEADING, language), p.left + 22.0f, p.top + 200.0f,
                 p.right - 22.0f, p.top + 218.0f);
    for (size_t i = 0; i < layout.hotkeys.size(); ++i) {
        // Byte for byte: a label typed into the file in another case selects nothing.
        const bool selected = pending.global_hotkey == HOTKEY_LABELS[i];
        draw_option(context, layout.hotkeys[i], HOTKEY_LABELS[i], selected, 16.0f, 24.0f);
    }
    separator(context, p, p.top + 276.0f);
    draw_heading(context, pick(SYSTEM_HEADING, language), p.left + 22.0f, p.top + 290.0f,
                 p.right - 22.0f, p.top + 308.0f);
    draw_switch_row(context, p, p.top + 314.0f, pending.autostart, pick(AUTOSTART_LABEL, language));
    draw_switch_row(context, p, p.top + 348.0f, pending.check_updates,
                    pick(UPDATES_LABEL, language));
    draw_switch_row(context, p, p.top + 382.0f, pending.editable_png,
                    pick(EDITABLE_PNG_LABEL, language));
    const StorageNote note = storage_note(settings_file_in_use(), language);
    draw_text(context, note.line, p.left + 30.0f, p.top + 426.0f, p.right - 22.0f, p.top + 442.0f,
              11.0f, NOTE, false, false);
    if (!note.path.empty()) {
        draw_text(context, note.path, p.left + 30.0f, p.top + 444.0f, p.right - 22.0f,
                  p.top + 460.0f, 11.0f, NOTE, false, false);
    }
}

void draw_key_row(RenderContext& context, const KeyRow& row, char32_t key, bool capturing,
                  Language language) {
    const float x = row.rect.left;
    const float y = row.rect.top;
    const float h = KEY_ROW_HEIGHT;
    fill_rounded_rectangle(context, {x, y, x + 280.0f, y + h}, 6.0f, 6.0f, ROW_FILL);
    draw_rounded_rectangle(context, {x, y, x + 280.0f, y + h}, 6.0f, 6.0f, ROW_BORDER, 1.0f);
    const ColourF ink = capturing ? CAPTURE_ORANGE : ACCENT;
    if (row.action.is_tool()) {
        glyph_tool(context, row.action.tool(), x + 18.0f, y + h * 0.5f, ink, 1.4f);
    } else {
        glyph_switch(context, row.action.pointer_switch(), x + 18.0f, y + h * 0.5f, ink, 1.4f);
    }
    draw_text(context, action_name(row.action, language), x + 36.0f, y, x + 228.0f, y + h, 12.0f,
              ROW_NAME, false, false);
    const Rect pill{x + 234.0f, y + 2.0f, x + 274.0f, y + h - 2.0f};
    std::string text;
    float size = 12.0f;
    if (capturing) {
        fill_rounded_rectangle(context, pill, 5.0f, 5.0f, CAPTURE_PILL);
        draw_rounded_rectangle(context, pill, 5.0f, 5.0f, CAPTURE_PILL_BORDER, 1.2f);
        text = "?";
        size = 12.5f;
    } else {
        fill_rounded_rectangle(context, pill, 5.0f, 5.0f, PILL_FILL);
        draw_rounded_rectangle(context, pill, 5.0f, 5.0f, PILL_BORDER, 1.0f);
        if (key == NO_KEY) {
            text = "–";
        } else {
            append_utf8(text, key);
        }
    }
    draw_text(context, text, pill.left, pill.top, pill.right, pill.bottom, size, WHITE, true, true);
}

void draw_keys_page(RenderContext& context, const OverlayState& state, const SettingsLayout& layout,
                    const Rect& p) {
    const SettingsRecord& pending = state.pending_settings;
    const Language language = pending.language;
    draw_heading(context, pick(KEYS_HEADING, language), p.left + 22.0f, p.top + 108.0f,
                 p.right - 22.0f, p.top + 126.0f);
    if (!state.capture_slot) {
        draw_text(context, pick(KEYS_HINT, language), p.left + 30.0f, p.top + 134.0f,
                  p.right - 22.0f, p.top + 154.0f, 11.0f, HINT, false, false);
    } else {
        const Rect box{p.left + 30.0f, p.top + 130.0f, p.right - 22.0f, p.top + 156.0f};
        fill_rounded_rectangle(context, box, 6.0f, 6.0f, PROMPT_FILL);
        draw_rounded_rectangle(context, box, 6.0f, 6.0f, PROMPT_BORDER, 1.2f);
        draw_text(context, capture_prompt(*state.capture_slot, language), p.left + 38.0f,
                  p.top + 130.0f, p.right - 38.0f, p.top + 156.0f, 11.5f, PROMPT_TEXT, true, false);
    }
    for (size_t i = 0; i < layout.keys.size(); ++i) {
        const KeyRow& row = layout.keys[i];
        draw_key_row(context, row, pending.keybindings.keys[i], state.capture_slot == row.action,
                     language);
    }
    separator(context, p, p.top + 392.0f);
    const float tips_right = p.right - 22.0f;
    draw_text(context, pick(SPRING_TIP, language), p.left + 30.0f, p.top + 402.0f, tips_right,
              p.top + 418.0f, 11.0f, FIRST_TIP, false, false);
    draw_text(context, pick(HOLD_TIP, language), p.left + 30.0f, p.top + 422.0f, tips_right,
              p.top + 438.0f, 11.0f, OTHER_TIPS, false, false);
    draw_text(context, pick(TAP_TIP, language), p.left + 30.0f, p.top + 438.0f, tips_right,
              p.top + 454.0f, 11.0f, OTHER_TIPS, false, false);

    const Rect& reset = layout.reset_button;
    fill_rounded_rectangle(context, reset, 6.0f, 6.0f, RESET_FILL);
    draw_rounded_rectangle(context, reset, 6.0f, 6.0f, RESET_BORDER, 1.0f);
    glyph_refresh(context, p.left + 48.0f, p.top + 488.0f, RESET_INK, 1.4f);
    draw_text(context, pick(RESET_KEYS, language), p.left + 58.0f, reset.top, reset.right,
              reset.bottom, 11.5f, RESET_INK, true, true);
}

} // namespace

// Expects the same panel rectangle that the frame was drawn with. The layout is worked out afresh
// on each call, so it can't lag behind a panel that has moved.
void draw_settings_content(RenderContext& context, const OverlayState& state, const Rect& panel) {
    const SettingsLayout layout = settings_layout(panel);
    const Language language = state.pending_settings.language;
    // Zero means the General page and any other value the Keybindings page, so a third page would
    // need more than a new number.
    const bool keys_page = state.settings_page != 0;
    draw_tab(context, layout.general_tab, !keys_page, false, pick(TAB_GENERAL, language));
    draw_tab(context, layout.keys_tab, keys_page, true, pick(TAB_KEYS, language));
    draw_line(context, {panel.left + 16.0f, panel.top + 96.0f},
              {panel.right - 16.0f, panel.top + 96.0f}, TAB_SEPARATOR, 1.0f, Stroke::plain);
    if (keys_page) {
        draw_keys_page(context, state, layout, panel);
    } else {
        draw_general_page(context, state.pending_settings, layout, panel);
    }
}

} // namespace zeplar
