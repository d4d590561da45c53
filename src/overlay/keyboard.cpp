#include "overlay/keyboard.h"

#include "app/show_hide.h"
#include "base/utf8.h"
#include "overlay/history.h"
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

} // namespace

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
        show_toast(state, state.ui.language == Language::English ? "Picker cancelled"
                                                                 : "Pipetta megszakítva");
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
