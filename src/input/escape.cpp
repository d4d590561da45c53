#include "input/escape.h"

#include "input/endings.h"
#include "input/presenter_input.h"
#include "input/show_hide.h"
#include "input/zoom.h"
#include "overlay/selection.h"
#include "overlay/status_message.h"
#include "overlay/status_texts.h"

#include <optional>

namespace zeplar {

bool handle_escape(OverlayState& state, EscapeFrom from) {
    if (input_paused(state)) {
        return false;
    }
    if (cancel_drag(state, true)) {
        // a drag under way is the innermost level
    } else if (drop_selection(state)) {
        // then the picked shape, before everything else
    } else if (from == EscapeFrom::key && switch_off_for_escape(state)) {
        // the spotlight, then the highlighted cursor, each a level of its own
    } else if (state.capture_slot) {
        state.capture_slot = std::nullopt;
    } else if (state.dialog != DialogKind::none) {
        close_dialog(state);
    } else if (state.ui.tool == ToolKind::pipette) {
        set_tool(state.ui, state.tool_before_pipette);
        state.pipette_pixels.reset();
        show_toast(state, message_text(Message::picker_cancelled, state.ui.language));
    } else if (state.ui.open_menu != MenuKind::none) {
        close_menu(state.ui);
    } else if (state.snip_rect_valid) {
        state.snip_rect_valid = false;
    } else if (state.text_active) {
        cancel_text(state);
    } else if (state.curve_pending) {
        state.curve_pending = false;
    } else if (zoomed(state.view)) {
        reset_zoom(state);
    } else {
        hide_overlay(state);
        return false;
    }
    return true;
}

} // namespace zeplar
