#include "overlay/keyboard.h"

#include "app/show_hide.h"
#include "base/utf8.h"
#include "overlay/dialog_input.h"
#include "overlay/history.h"
#include "overlay/messages.h"
#include "render/frame.h"

namespace zeplar {

namespace {

void end_text_entry(OverlayState& state) {
    state.text_active = false;
    state.text_buffer.clear();
}

void close_menu(UiState& ui) {
    ui.open_menu = MenuKind::none;
    ui.hovered_menu_item.reset();
}

constexpr uint32_t KEY_ESCAPE = 27;
constexpr uint32_t KEY_F1 = 112;

} // namespace

void on_key_down(OverlayState& state, uint32_t key, bool, Modifiers, TimePoint) {
    if (key == KEY_ESCAPE) {
        handle_escape(state);
        return;
    }
    if (key == KEY_F1) {
        state.dialog = state.dialog == DialogKind::guide ? DialogKind::none : DialogKind::guide;
        state.dialog_hover = 2;
        render_frame(state);
        return;
    }
    if (state.dialog != DialogKind::none) {
        dialog_key_down(state, key);
        return;
    }
}

void on_key_up(OverlayState&, uint32_t, Modifiers, TimePoint) {}

void on_char(OverlayState&, uint32_t) {}

void commit_text(OverlayState& state) {
    if (!state.text_active) {
        return;
    }
    state.text_active = false;
    const std::string text(trim_unicode_space(state.text_buffer));
    if (!text.empty()) {
        Shape shape;
        shape.colour = state.ui.colour;
        shape.data = TextShape{text_font_size(state.ui.stroke_width), state.text_anchor, text};
        push_shape(state.history, std::move(shape));
    }
    state.text_buffer.clear();
}

void handle_escape(OverlayState& state) {
    if (state.capture_slot != NONE_BYTE) {
        state.capture_slot = NONE_BYTE;
    } else if (state.dialog != DialogKind::none) {
        state.dialog = DialogKind::none;
        state.dialog_hover = 2;
    } else if (state.ui.tool == ToolKind::pipette) {
        state.ui.tool = state.tool_before_pipette;
        state.pipette_pixels.reset();
        show_toast(state, message_text(Message::picker_cancelled, state.ui.language));
    } else if (state.ui.open_menu != MenuKind::none) {
        close_menu(state.ui);
    } else if (state.snip_rect_valid) {
        state.snip_rect_valid = false;
    } else if (state.text_active) {
        end_text_entry(state);
    } else if (state.curve_pending) {
        state.curve_pending = false;
    } else {
        hide_overlay(state);
        return;
    }
    render_frame(state);
}

} // namespace zeplar
