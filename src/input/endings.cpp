/*
 * Clears the state that each kind of input leaves behind, so that the next one starts clean. The
 * larger endings go through the smaller: end_springs calls end_spring, which calls switch_tool,
 * which ends a snip selection. cancel_text sets aside what it ended in cancelled_text, and
 * bring_back_cancelled_text uses that up.
 */
#include "input/endings.h"

#include "base/utf8.h"
#include "overlay/history.h"
#include "overlay/pointer.h"
#include "overlay/selection.h"
#include "overlay/shape_geometry.h"
#include "overlay/window.h"

#include <optional>
#include <string>
#include <utility>

namespace zeplar {

void commit_text(OverlayState& state) {
    if (commit_text_edit(state)) {
        return; // a text shape typed again keeps its place
    }
    if (!state.text_active) {
        return;
    }
    state.text_active = false;
    const std::string text(trim_unicode_space(state.text_buffer));
    // Text of nothing but spaces trims to empty and adds no shape, yet the buffer is still cleared
    // below.
    if (!text.empty()) {
        Shape shape;
        shape.colour = state.ui.colour;
        shape.data = TextShape{text_font_size(state.ui.stroke_width), state.text_anchor, text,
                               state.typed_backdrop};
        push_shape(state.history, std::move(shape));
    }
    state.text_buffer.clear();
}

void cancel_text(OverlayState& state) {
    // Copied before anything is ended, since drop_typed_text empties the buffer this reads.
    CancelledText cancelled{state.text_anchor, state.text_buffer, hidden_shape(state)};
    // A text shape typed again is left as it was.
    if (!cancel_text_edit(state)) {
        drop_typed_text(state);
    }
    // With nothing typed and no hidden shape, an earlier cancelled text stays available.
    if (!cancelled.text.empty() || cancelled.shape) {
        state.cancelled_text = std::move(cancelled);
    }
}

bool bring_back_cancelled_text(OverlayState& state) {
    if (!state.cancelled_text) {
        return false;
    }
    CancelledText cancelled = std::move(*state.cancelled_text);
    // Emptied before the attempt, so a cancelled text is offered once even when its shape cannot
    // be reopened.
    state.cancelled_text.reset();
    if (cancelled.shape) {
        if (!reopen_text(state, *cancelled.shape)) {
            return false;
        }
    } else {
        // Text being typed at this moment is committed first; otherwise the assignment to the
        // buffer below would overwrite it.
        commit_text(state);
        state.text_active = true;
        state.text_anchor = cancelled.anchor;
    }
    // Comes after reopening, so the buffer ends up with the text as it stood at the cancel.
    state.text_buffer = std::move(cancelled.text);
    return true;
}

void forget_cancelled_text(OverlayState& state) {
    state.cancelled_text.reset();
}

void drop_typed_text(OverlayState& state) {
    state.text_active = false;
    state.text_buffer.clear();
}

bool cancel_drag(OverlayState& state, bool give_back) {
    if (!drag_running(state)) {
        return false; // a finished drag's points are still being made into its shape
    }
    state.drawing = false;
    state.stroke_points.clear();
    state.snip_dragging = false;
    state.toolbar_dragging = false;
    state.hue_dragging = false;
    state.shade_dragging = false;
    // The colour stays where the slider took it, and so does the picked shape's.
    (void)finish_selection_recolour(state);
    (void)cancel_selection_drag(state, false);
    if (give_back) {
        release_pointer_capture();
    }
    return true;
}

void close_menu(UiState& ui) {
    ui.open_menu = MenuKind::none;
    ui.hovered_menu_item.reset();
}

void close_dialog(OverlayState& state) {
    state.dialog = DialogKind::none;
    state.dialog_hover = DialogHover::none;
    state.dialog_display.reset();
    state.capture_slot = std::nullopt;
}

void switch_tool(OverlayState& state, ToolKind tool) {
    UiState& ui = state.ui;
    if (ui.tool == ToolKind::pipette) {
        // handle_escape passes this to set_tool when the pipette is cancelled, so the switch takes
        // effect then.
        state.tool_before_pipette = tool;
        return;
    }
    // Choosing the snip tool while it is already in effect keeps its selection.
    if (ui.tool == ToolKind::snip && tool != ToolKind::snip) {
        end_snip_selection(state);
    }
    set_tool(ui, tool);
}

void end_spring(OverlayState& state) {
    state.temporary_tool = std::nullopt;
    switch_tool(state, state.selected_tool);
}

void end_springs(OverlayState& state) {
    state.held_since.reset();
    // end_spring does not check for a spring itself; without this test the tool in effect would be
    // replaced by selected_tool.
    if (state.temporary_tool) {
        end_spring(state);
    }
}

void end_snip_selection(OverlayState& state) {
    state.snip_rect_valid = false;
    state.snip_bar_hover = std::nullopt;
    // The pointer is released only if a drag was under way; a finished selection leaves the
    // capture alone.
    if (state.snip_dragging) {
        state.snip_dragging = false;
        release_pointer_capture();
    }
}

} // namespace zeplar
