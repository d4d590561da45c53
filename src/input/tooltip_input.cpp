/*
 * Keeps the timer and the shown tooltip in step with the hovered button. A hover change clears
 * both through drop_tooltip, then starts a new wait if a button is hovered.
 */
#include "input/tooltip_input.h"

#include "overlay/window.h"
#include "ui/tooltip.h"

namespace zeplar {

bool follow_tooltip_hover(OverlayState& state, ByteOptional<ToolbarButton> before) {
    UiState& ui = state.ui;
    if (ui.hovered_button == before) {
        return false;
    }
    const bool went = drop_tooltip(state);
    if (ui.hovered_button) {
        set_window_timer(state.hwnd, TOOLTIP_TIMER_ID, TOOLTIP_DELAY_MS);
    }
    return went;
}

bool on_tooltip_timer(OverlayState& state) {
    kill_window_timer(state.hwnd, TOOLTIP_TIMER_ID);
    UiState& ui = state.ui;
    // The pointer may have left, or this tooltip may already show: neither needs a frame.
    if (!ui.hovered_button || ui.tooltip_button == ui.hovered_button) {
        return false;
    }
    ui.tooltip_button = ui.hovered_button;
    return true;
}

bool drop_tooltip(OverlayState& state) {
    kill_window_timer(state.hwnd, TOOLTIP_TIMER_ID);
    const bool shown = state.ui.tooltip_button.has_value();
    state.ui.tooltip_button = std::nullopt;
    return shown;
}

} // namespace zeplar
