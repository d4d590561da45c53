#include "input/show_hide.h"

#include "capture/screen_seam.h"
#include "input/endings.h"
#include "input/kept_drawing_file.h"
#include "input/overlay_capture.h"
#include "input/tooltip_input.h"
#include "overlay/history.h"
#include "overlay/selection.h"
#include "overlay/settings_notice.h"
#include "overlay/status_message.h"
#include "overlay/window.h"
#include "render/frame.h"
#include "settings/settings.h"
#include "ui/toolbar.h"
#include "updater/pending_update.h"
#include "updater/update_texts.h"

#include <algorithm>
#include <cmath>

namespace zeplar {

std::atomic<bool> OVERLAY_VISIBLE{false};

namespace {

// The key-ups of keys held now may go to another window: no spring outlives a show or hide.
void close_menu_and_dialog(OverlayState& state) {
    close_menu(state.ui);
    close_dialog(state);
    end_springs(state);
}

// The canvas empties and all work in progress goes; the shapes are kept for one undo at the
// next show. A drag under way ends with it and gives the mouse back: a hotkey pressed in the
// middle of one leaves no half-made shape, stale preview or captured pointer behind.
void drop_drawing(OverlayState& state) {
    // A picked shape being dragged goes back before the drawing is kept.
    (void)drop_selection(state);
    keep_drawing(state.history, true);
    state.selection = {};
    state.curve_pending = false;
    drop_typed_text(state);
    forget_cancelled_text(state);
    state.snip_rect_valid = false;
    state.pending_high_surrogate = 0;
    cancel_drag(state, true);
    state.opened.reset();
}

// Off at each show: the switches, the trails and rings; a laser press under way lets go.
void end_presenter_aids(OverlayState& state) {
    if (laser_held(state.presenter)) {
        release_pointer_capture();
    }
    reset_presenter(state.presenter);
    state.ui.spotlight = false;
    state.ui.cursor_highlight = false;
}

} // namespace

Point toolbar_position(const std::vector<MonitorInfo>& monitors, int32_t origin_x, int32_t origin_y,
                       uint32_t width, float toolbar_width, int32_t cursor_x, int32_t cursor_y) {
    const MonitorInfo* display = display_at(monitors, cursor_x, cursor_y);
    if (!display) {
        return {std::max(std::floor((static_cast<float>(width) - toolbar_width) * 0.5f), 20.0f),
                30.0f};
    }
    // On whole pixels, so that its edges and texts stay sharp whatever width it measures.
    const MonitorInfo& m = *display;
    const float ml = static_cast<float>(m.left - origin_x);
    const float mt = static_cast<float>(m.top - origin_y);
    return {
        std::max(ml + std::floor((static_cast<float>(m.width) - toolbar_width) * 0.5f), ml + 10.0f),
        mt + 30.0f};
}

void show_overlay(OverlayState* state) {
    if (!state) {
        return;
    }
    OverlayState& s = *state;

    recapture_desktop(s);

    // Bitmaps first, then the window move; the render target follows the new size after it.
    if (s.render.d2d_factory) {
        update_capture_bitmaps(s);
    }
    place_window_topmost(s.hwnd, s.origin_x, s.origin_y, s.width, s.height);
    if (s.render.d2d_factory) {
        resize_render_target(s);
    }

    drop_drawing(s);
    s.toast_text.reset();
    end_presenter_aids(s);
    s.presenter.spotlight_radius = kept_spotlight_radius(current_settings().spotlight_radius);

    const ScreenPoint cursor = cursor_position();
    s.mouse = {static_cast<float>(cursor.x - s.origin_x),
               static_cast<float>(cursor.y - s.origin_y)};
    close_menu_and_dialog(s);
    // A show starts drawing: the snip or the picker of the last show does not come back.
    if (!makes_shapes(s.selected_tool)) {
        s.selected_tool = s.drawing_tool;
    }
    if (!makes_shapes(s.ui.tool)) {
        set_tool(s.ui, s.selected_tool);
    }
    s.ui.language = current_settings().language;

    // Placed by the width this tool's toolbar takes, not the first guess: before the first
    // paint that guess is narrower than the toolbar, which would run past a display's edge.
    s.ui.toolbar_width = measure_toolbar_width(s.ui);
    const Point toolbar = toolbar_position(s.monitors, s.origin_x, s.origin_y, s.width,
                                           s.ui.toolbar_width, cursor.x, cursor.y);
    s.ui.toolbar_x = toolbar.x;
    s.ui.toolbar_y = toolbar.y;

    if (const auto release = pending_update()) {
        show_toast(s, update_announcement(s.ui.language, release->tag_name));
    }

    OVERLAY_VISIBLE.exchange(true);
    show_and_focus_window(s.hwnd);
    register_escape_hotkey(s.hwnd);
    update_window_now(s.hwnd);
    render_frame(s);
}

void store_colour_and_width(const OverlayState& state) {
    SettingsRecord settings = load_settings();
    const ToolStyle pen = pen_style(state.ui);
    const ToolStyle highlighter = highlighter_style(state.ui);
    settings.last_thickness = pen.width;
    settings.last_color = pen.colour;
    settings.highlighter_thickness = highlighter.width;
    settings.highlighter_color = highlighter.colour;
    settings.text_backdrop = state.ui.text_backdrop;
    settings.spotlight_radius = state.presenter.spotlight_radius;
    save_settings(settings);
}

void hide_overlay(OverlayState& state) {
    store_colour_and_width(state);

    unregister_escape_hotkey(state.hwnd);
    close_menu_and_dialog(state);

    commit_text(state);
    drop_drawing(state);

    state.toast_text.reset();
    end_presenter_aids(state);
    drop_tooltip(state);
    state.pipette_pixels.reset();
    state.view = ViewZoom{};
    if (state.ui.tool == ToolKind::pipette) {
        set_tool(state.ui, state.tool_before_pipette);
    }

    OVERLAY_VISIBLE.exchange(false);
    hide_window(state.hwnd);
    // Once the overlay is gone from the screen, so that writing the file does not hold it.
    (void)store_kept_drawing(state);
    tell_settings_notices(state.hwnd);
}

} // namespace zeplar
