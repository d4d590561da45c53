#include "input/show_hide.h"

#include "capture/screen_seam.h"
#include "input/endings.h"
#include "input/kept_drawing_file.h"
#include "input/overlay_capture.h"
#include "input/tooltip_input.h"
#include "overlay/history.h"
#include "overlay/live_screen.h"
#include "overlay/selection.h"
#include "overlay/settings_notice.h"
#include "overlay/status_message.h"
#include "overlay/status_texts.h"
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

namespace {

// The live screen has no picture of the desktop: only its place, size and displays are read,
// and the last show's pictures go.
void read_live_desktop(OverlayState& s) {
    DesktopCapture layout;
    read_desktop_layout(layout);
    adopt_capture(s, std::move(layout));
}

// A tool that needs the frozen picture gives way to the pen on the live screen.
void offer_live_tool(OverlayState& s) {
    if (!tool_offered(s.ui, s.selected_tool)) {
        s.selected_tool = ToolKind::freehand;
    }
    if (!tool_offered(s.ui, s.ui.tool)) {
        s.ui.tool = s.selected_tool;
    }
}

// Placed by the width this tool's toolbar takes, not the first guess: before the first paint
// that guess is narrower than the toolbar, which would run past a display's edge.
void place_toolbar(OverlayState& s, ScreenPoint cursor) {
    s.ui.toolbar_width = measure_toolbar_width(s.ui);
    const Point toolbar = toolbar_position(s.monitors, s.origin_x, s.origin_y, s.width,
                                           s.ui.toolbar_width, cursor.x, cursor.y);
    s.ui.toolbar_x = toolbar.x;
    s.ui.toolbar_y = toolbar.y;
}

void show_in_mode(OverlayState& s, ScreenMode mode) {
    const bool on_live_screen = mode != ScreenMode::frozen;
    if (on_live_screen) {
        read_live_desktop(s);
    } else {
        recapture_desktop(s);
    }
    s.ui.screen_mode = mode;
    set_layered_rendering(s, on_live_screen);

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
    offer_live_tool(s);
    s.ui.language = current_settings().language;

    place_toolbar(s, cursor);

    if (const auto release = pending_update()) {
        show_toast(s, update_announcement(s.ui.language, release->tag_name));
    }

    OVERLAY_VISIBLE.exchange(true);
    if (on_live_screen) {
        // The keyboard goes back there when the pointer is let through.
        remember_focus_owner(s.hwnd);
    }
    show_and_focus_window(s.hwnd);
    register_escape_hotkey(s.hwnd);
    update_window_now(s.hwnd);
    render_frame(s);
}

// Every gesture, menu and pointer aid ends; the drawing stays as it is.
void end_work_in_progress(OverlayState& s) {
    close_menu_and_dialog(s);
    commit_text(s);
    cancel_drag(s, true);
    (void)drop_selection(s);
    s.selection = {};
    s.curve_pending = false;
    if (laser_held(s.presenter)) {
        release_pointer_capture();
    }
    reset_presenter(s.presenter);
    drop_tooltip(s);
}

// The Esc still down belongs to nobody once its hotkey is given up.
void give_up_escape(OverlayState& s) {
    unregister_escape_hotkey(s.hwnd);
    if (s.escape_held) {
        s.escape_held = false;
        kill_window_timer(s.hwnd, ESCAPE_WATCH_TIMER_ID);
    }
}

void start_passing_through(OverlayState& s) {
    end_work_in_progress(s);
    s.ui.screen_mode = ScreenMode::live_passing;
    give_up_escape(s);
    set_click_through(s.hwnd, true);
    give_back_focus(s.hwnd);
    const ScreenPoint cursor = cursor_position();
    const Point place = resume_button_position(s.monitors, cursor.x, cursor.y);
    show_resume_button(s.hwnd, static_cast<int32_t>(place.x), static_cast<int32_t>(place.y));
    show_toast(s, message_text(Message::live_passing, s.ui.language));
}

void start_drawing_again(OverlayState& s) {
    s.ui.screen_mode = ScreenMode::live_drawing;
    hide_resume_button();
    set_click_through(s.hwnd, false);
    remember_focus_owner(s.hwnd);
    show_and_focus_window(s.hwnd);
    register_escape_hotkey(s.hwnd);
    const ScreenPoint cursor = cursor_position();
    s.mouse = {static_cast<float>(cursor.x - s.origin_x),
               static_cast<float>(cursor.y - s.origin_y)};
    show_toast(s, message_text(Message::live_drawing, s.ui.language));
}

} // namespace

Point resume_button_position(const std::vector<MonitorInfo>& monitors, int32_t cursor_x,
                             int32_t cursor_y) {
    const MonitorInfo* display = display_at(monitors, cursor_x, cursor_y);
    if (!display) {
        return {static_cast<float>(cursor_x), static_cast<float>(cursor_y)};
    }
    return {static_cast<float>(display->left) +
                std::floor((static_cast<float>(display->width) - RESUME_BUTTON_SIZE) * 0.5f),
            static_cast<float>(display->top) + 30.0f};
}

void prepare_first_show(OverlayState& state) {
    state.ui.language = current_settings().language;
    place_toolbar(state, cursor_position());
    // The system's first placing of the window is slow too (7 ms under Wine).
    place_window_topmost(state.hwnd, state.origin_x, state.origin_y, state.width, state.height);
    (void)render_frame(state);
}

void show_overlay(OverlayState* state) {
    if (state) {
        show_in_mode(*state, ScreenMode::frozen);
    }
}

void show_live_overlay(OverlayState* state) {
    if (state) {
        show_in_mode(*state, ScreenMode::live_drawing);
    }
}

bool toggle_pass_through(OverlayState& state) {
    if (!OVERLAY_VISIBLE || !live(state.ui)) {
        return false;
    }
    if (passing_through(state.ui)) {
        start_drawing_again(state);
    } else {
        start_passing_through(state);
    }
    return true;
}

void on_live_hotkey(OverlayState* state) {
    // A Save As dialog runs its own loop under the save that opened it: the overlay stays as
    // the save found it until the dialog is done.
    if (!state || state->save_dialog_open) {
        return;
    }
    if (!OVERLAY_VISIBLE) {
        show_live_overlay(state);
        return;
    }
    if (toggle_pass_through(*state)) {
        render_frame(*state);
        return;
    }
    // From the frozen overlay to the live screen: its drawing is kept for Ctrl+Z there.
    hide_overlay(*state);
    show_live_overlay(state);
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
    if (passing_through(state.ui)) {
        hide_resume_button();
        set_click_through(state.hwnd, false);
        state.ui.screen_mode = ScreenMode::live_drawing;
    }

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
