#include "render/frame.h"

#include "base/clock.h"
#include "canvas/canvas.h"
#include "canvas/chrome_picture.h"
#include "overlay/history.h"
#include "overlay/live_screen.h"
#include "overlay/pointer.h"
#include "overlay/selection.h"
#include "overlay/state.h"
#include "overlay/status_message.h"
#include "overlay/window.h"
#include "render/background.h"
#include "render/dialogs.h"
#include "render/highlighter.h"
#include "render/loupe.h"
#include "render/pointers.h"
#include "render/selection_box.h"
#include "render/shapes.h"
#include "render/snip_chrome.h"
#include "render/toasts.h"
#include "settings/settings.h"
#include "ui/toolbar.h"
#include "ui/tooltip.h"

namespace zeplar {

namespace {

// The pointer over the toolbar, the open menu or the snip bar is working the controls, not
// about to draw.
bool pointer_on_controls(const OverlayState& state) {
    if (pointer_over_ui(state.ui, state.mouse)) {
        return true;
    }
    const auto bar = snip_bar_layout(state);
    return bar && contains(bar->bar, state.mouse);
}

// Each display's rectangle in overlay coordinates.
std::vector<Rect> display_rects(const OverlayState& state) {
    std::vector<Rect> out;
    out.reserve(state.monitors.size());
    for (const MonitorInfo& monitor : state.monitors) {
        out.push_back(monitor_rect(state, monitor));
    }
    return out;
}

// The presenter's pointers over the drawing and under the controls: the spotlight, then the
// laser, which stays bright in the dimmed part.
void draw_presenter(RenderContext& context, OverlayState& state, TimePoint now) {
    (void)drop_finished(state.presenter, now);
    if (state.ui.spotlight) {
        draw_spotlight(context, state);
    }
    draw_laser_trails(context, state, now);
}

// While the pointer passes through, the overlay is the drawing and its status message: no
// toolbar, and nothing that follows a pointer it no longer sees.
void draw_passing_chrome(RenderContext& context, OverlayState& state, TimePoint now) {
    if (toast_showing(state, now)) {
        draw_toast(context, state);
    }
}

void draw_chrome(RenderContext& context, OverlayState& state, TimePoint now) {
    UiState& ui = state.ui;
    if (passing_through(ui)) {
        draw_passing_chrome(context, state, now);
        return;
    }
    draw_opened_picture_frame(context, state);
    draw_presenter(context, state, now);
    if (state.selection.index) {
        draw_selection(context, state);
    }
    if (ui.tool == ToolKind::snip) {
        draw_snip_overlay(context, state);
    }
    ui.can_undo = can_undo(state.history);
    ui.can_redo = can_redo(state.history);
    draw_toolbar(ui, context);
    draw_tooltip(context, ui, current_settings().keybindings, display_rects(state));
    if (toast_showing(state, now)) {
        draw_toast(context, state);
    }
    const bool on_canvas = state.dialog == DialogKind::none && !pointer_on_controls(state);
    if (ui.tool == ToolKind::pipette) {
        draw_pipette_loupe(context, state);
    } else if (uses_brush_cursor(ui.tool) && on_canvas) {
        draw_brush_cursor(context, state);
    } else if (ui.tool == ToolKind::laser && on_canvas) {
        draw_laser_dot(context, state);
    }
    if (state.dialog != DialogKind::none) {
        draw_dialog(context, state);
    }
    // The highlighted cursor is the pointer's own: over everything.
    if (ui.cursor_highlight) {
        draw_cursor_highlight(context, state, now);
    }
}

// The shapes and what is being made, in desktop coordinates.
void draw_drawing(RenderContext& context, const OverlayState& state) {
    // The highlighters tint the canvas itself, under every other shape.
    draw_highlighters(context, state);
    // A text shape typed again shows as it is typed instead.
    const std::optional<size_t> hidden = hidden_shape(state);
    for (size_t i = 0; i < state.history.shapes.size(); ++i) {
        if (i != hidden) {
            draw_shape(context, state.history.shapes[i]);
        }
    }
    if (state.drawing && state.ui.tool != ToolKind::highlighter) {
        draw_preview(context, state);
    }
    if (state.curve_pending) {
        draw_pending_curve(context, state);
    }
    if (state.text_active) {
        draw_typed_text(context, state);
    }
}

// One level of black over the desktop: a picture copied beneath it is darker by at most one.
constexpr ColourF LIVE_TRACE{0.0f, 0.0f, 0.0f, 1.0f / 255.0f};

bool covers_overlay(const OverlayState& state, const Rect& display) {
    return display.left <= 0.0f && display.top <= 0.0f &&
           display.right >= static_cast<float>(state.width) &&
           display.bottom >= static_cast<float>(state.height);
}

// The zoomed display drawn over its unzoomed picture: the background magnified, the shapes
// as vectors at the zoomed scale, so they stay sharp.
void draw_zoomed_display(RenderContext& context, const OverlayState& state) {
    const ViewZoom& view = state.view;
    const float z = zoom_factor(view);
    push_clip(context, view.display);
    draw_zoomed_background(context, state);
    set_transform(
        context, z,
        Point{view.display.left - view.origin.x * z, view.display.top - view.origin.y * z});
    draw_drawing(context, state);
    set_transform(context, 1.0f, Point{});
    pop_clip(context);
}

BitmapHandle bitmap_from(RenderContext& context, const PixelBuffer& pixels, uint32_t width,
                         uint32_t height) {
    // A short buffer would be read past its end; such a capture simply has no bitmap.
    const uint64_t needed = uint64_t{width} * height * 4;
    if (width == 0 || height == 0 || pixels.size() != needed) {
        return nullptr;
    }
    return create_bitmap(context, pixels, width, height);
}

void drop_bitmap(BitmapHandle& bitmap) {
    release_bitmap(bitmap);
    bitmap = nullptr;
}

} // namespace

bool make_device_resources(OverlayState& state) {
    RenderContext& context = state.render;
    if (!context.d2d_factory) {
        return false;
    }
    if (!context.render_target && !make_render_target(context, state.hwnd)) {
        return false;
    }
    // Each old bitmap is released before its successor is made.
    context.blurred_pending = nullptr;
    drop_chrome_picture(context.toolbar_picture);
    drop_tinted_bitmaps(context);
    drop_bitmap(context.screen_bitmap);
    context.screen_bitmap = bitmap_from(context, state.screen_pixels, state.width, state.height);
    drop_bitmap(context.blurred_bitmap);
    context.blurred_bitmap = bitmap_from(context, state.blurred_pixels, state.width, state.height);
    return true;
}

void discard_device_resources(RenderContext& context) {
    context.blurred_pending = nullptr;
    drop_chrome_picture(context.toolbar_picture);
    drop_tinted_bitmaps(context);
    drop_bitmap(context.screen_bitmap);
    drop_bitmap(context.blurred_bitmap);
    release_render_target(context);
}

bool render_frame(OverlayState& state) {
    RenderContext& context = state.render;
    if (!context.d2d_factory) {
        return false;
    }
    // Without a target (lost, and not made again yet) every frame tries again.
    if (!context.render_target && !make_device_resources(state)) {
        return true;
    }
    if (context.blurred_pending) {
        context.blurred_pending = &state.blurred_pixels;
        context.blurred_width = state.width;
        context.blurred_height = state.height;
    }
    begin_draw(context);
    // A capture for an export or the pipette always takes the unzoomed desktop.
    const bool zoom = zoomed(state.view) && !state.capture_in_progress;
    if (live(state.ui) && !state.live_backdrop) {
        // The desktop shows through. A trace of alpha everywhere keeps the clicks on the
        // overlay while drawing (a layered window lets them through where it is wholly
        // clear), and Wine shows no picture that is wholly clear: it keeps the last one.
        clear_canvas(context, LIVE_TRACE);
        if (state.capture_in_progress) {
            // A copy of the desktop beneath is about to be taken: nothing of ours on it.
            (void)end_draw(context);
            present_frame(context);
            return false;
        }
        draw_drawing(context, state);
    } else if (!zoom || !covers_overlay(state, state.view.display)) {
        draw_background(context, state);
        draw_drawing(context, state);
    }
    if (zoom) {
        draw_zoomed_display(context, state);
    }
    const TimePoint now = monotonic_now();
    if (!state.capture_in_progress) {
        draw_chrome(context, state, now);
    }
    // A failed frame is dropped and the next one draws with the same objects. A lost device
    // takes the target, the brush and the bitmaps made on it along; the pixels they were made
    // from are ours and stay, so all of it is made again at once and the next frame shows.
    if (end_draw(context) == FrameEnd::target_lost) {
        discard_device_resources(context);
        (void)make_device_resources(state);
        return true;
    }
    // A picture of the live desktop with the drawing is read back, not shown.
    if (!state.live_backdrop) {
        present_frame(context);
    }
    // A fading trail or a growing ring asks for the next frame itself; once nothing moves by
    // itself, frames come only from input again.
    return presenter_animating(state.presenter, now);
}

void refresh_capture_bitmaps(OverlayState& state) {
    if (state.render.render_target) {
        (void)make_device_resources(state);
    }
}

void update_capture_bitmaps(OverlayState& state) {
    RenderContext& context = state.render;
    if (!context.render_target) {
        return; // they are made with the next target
    }
    const size_t size = size_t{state.width} * state.height * 4;
    if (state.screen_pixels.size() != size ||
        !copy_into_bitmap(context.screen_bitmap, state.screen_pixels, state.width, state.height)) {
        drop_bitmap(context.screen_bitmap);
        context.screen_bitmap =
            bitmap_from(context, state.screen_pixels, state.width, state.height);
    }
    drop_bitmap(context.blurred_bitmap);
    // Tinted copies are of the capture before: the highlighters make them again.
    drop_tinted_bitmaps(context);
    context.blurred_pending = &state.blurred_pixels;
    context.blurred_width = state.width;
    context.blurred_height = state.height;
}

void resize_render_target(OverlayState& state) {
    RenderContext& context = state.render;
    if (!context.d2d_factory) {
        return;
    }
    // A resize to the same size would still have the device make its buffers again.
    const bool changed =
        context.target_width != state.width || context.target_height != state.height;
    context.target_width = state.width;
    context.target_height = state.height;
    // A target made again later is made at this size; a layered one is made again now.
    if (context.render_target && context.layered) {
        if (changed) {
            discard_device_resources(context);
        }
    } else if (context.render_target && changed) {
        resize_target(context, state.width, state.height);
    }
}

void set_layered_rendering(OverlayState& state, bool layered) {
    RenderContext& context = state.render;
    if (context.layered == layered) {
        return;
    }
    set_window_layered(state.hwnd, layered);
    context.layered = layered;
    // The two kinds of target share no device objects: all are made again on the next frame.
    if (context.d2d_factory) {
        discard_device_resources(context);
    }
}

} // namespace zeplar
