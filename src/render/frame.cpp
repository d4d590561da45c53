#include "render/frame.h"

#include "base/clock.h"
#include "canvas/canvas.h"
#include "overlay/history.h"
#include "overlay/pointer.h"
#include "overlay/selection.h"
#include "overlay/state.h"
#include "overlay/status_message.h"
#include "render/background.h"
#include "render/dialogs.h"
#include "render/loupe.h"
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

void draw_chrome(RenderContext& context, OverlayState& state) {
    UiState& ui = state.ui;
    draw_opened_picture_frame(context, state);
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
    if (toast_showing(state, monotonic_now())) {
        draw_toast(context, state);
    }
    if (ui.tool == ToolKind::pipette) {
        draw_pipette_loupe(context, state);
    } else if (uses_brush_cursor(ui.tool) && state.dialog == DialogKind::none &&
               !pointer_on_controls(state)) {
        draw_brush_cursor(context, state);
    }
    if (state.dialog != DialogKind::none) {
        draw_dialog(context, state);
    }
}

// The shapes and what is being made, in desktop coordinates.
void draw_drawing(RenderContext& context, const OverlayState& state) {
    // A text shape typed again shows as it is typed instead.
    const std::optional<size_t> hidden = hidden_shape(state);
    for (size_t i = 0; i < state.history.shapes.size(); ++i) {
        if (i != hidden) {
            draw_shape(context, state.history.shapes[i]);
        }
    }
    if (state.drawing) {
        draw_preview(context, state);
    }
    if (state.curve_pending) {
        draw_pending_curve(context, state);
    }
    if (state.text_active) {
        draw_typed_text(context, state);
    }
}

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
    drop_bitmap(context.screen_bitmap);
    context.screen_bitmap = bitmap_from(context, state.screen_pixels, state.width, state.height);
    drop_bitmap(context.blurred_bitmap);
    context.blurred_bitmap = bitmap_from(context, state.blurred_pixels, state.width, state.height);
    return true;
}

void discard_device_resources(RenderContext& context) {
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
    begin_draw(context);
    // A capture for an export or the pipette always takes the unzoomed desktop.
    const bool zoom = zoomed(state.view) && !state.capture_in_progress;
    if (!zoom || !covers_overlay(state, state.view.display)) {
        draw_background(context, state);
        draw_drawing(context, state);
    }
    if (zoom) {
        draw_zoomed_display(context, state);
    }
    if (!state.capture_in_progress) {
        draw_chrome(context, state);
    }
    // A failed frame is dropped and the next one draws with the same objects. A lost device
    // takes the target, the brush and the bitmaps made on it along; the pixels they were made
    // from are ours and stay, so all of it is made again at once and the next frame shows.
    if (end_draw(context) == FrameEnd::target_lost) {
        discard_device_resources(context);
        (void)make_device_resources(state);
        return true;
    }
    return false;
}

void refresh_capture_bitmaps(OverlayState& state) {
    if (state.render.render_target) {
        (void)make_device_resources(state);
    }
}

void resize_render_target(OverlayState& state) {
    RenderContext& context = state.render;
    if (!context.d2d_factory) {
        return;
    }
    context.target_width = state.width;
    context.target_height = state.height;
    // A target made again later is made at this size.
    if (context.render_target) {
        resize_target(context, state.width, state.height);
    }
}

} // namespace zeplar
