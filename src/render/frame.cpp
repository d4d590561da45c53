#include "render/frame.h"

#include "base/clock.h"
#include "overlay/history.h"
#include "overlay/state.h"
#include "render/background.h"
#include "render/canvas.h"
#include "render/dialogs.h"
#include "render/shapes.h"
#include "render/toasts.h"
#include "ui/toolbar.h"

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

void draw_chrome(RenderContext& context, OverlayState& state) {
    UiState& ui = state.ui;
    if (ui.tool == ToolKind::snip) {
        draw_snip_overlay(context, state);
    }
    ui.can_undo = can_undo(state.history);
    ui.can_redo = !state.history.redo.empty();
    draw_toolbar(ui, context);
    if (toast_showing(state, monotonic_now())) {
        draw_toast(context, state);
    }
    if (ui.tool == ToolKind::pipette) {
        draw_pipette_loupe(context, state);
    } else if (uses_brush_cursor(ui.tool) && !pointer_on_controls(state)) {
        draw_brush_cursor(context, state);
    }
    if (state.dialog != DialogKind::none) {
        draw_dialog(context, state);
    }
}

ID2D1Bitmap* bitmap_from(RenderContext& context, const PixelBuffer& pixels, uint32_t width,
                         uint32_t height) {
    // A short buffer would be read past its end; such a capture simply has no bitmap.
    const uint64_t needed = uint64_t{width} * height * 4;
    if (width == 0 || height == 0 || pixels.size() != needed) {
        return nullptr;
    }
    return create_bitmap(context, pixels, width, height);
}

// A lost device takes the target, the brush and the bitmaps made on it along; the pixels they
// were made from are ours and stay, so all of it is made again. False while no new target can
// be had: the next frame tries again.
bool restore_render_target(OverlayState& state) {
    release_bitmap(state.screen_bitmap);
    state.screen_bitmap = nullptr;
    release_bitmap(state.blurred_bitmap);
    state.blurred_bitmap = nullptr;
    if (!recreate_render_target(state.render, state.hwnd)) {
        return false;
    }
    refresh_capture_bitmaps(state);
    return true;
}

} // namespace

void render_frame(OverlayState& state) {
    RenderContext& context = state.render;
    if (!context.d2d_factory) {
        return;
    }
    if (!context.render_target && !restore_render_target(state)) {
        return;
    }
    begin_draw(context);
    draw_background(context, state);
    for (const Shape& shape : state.history.shapes) {
        draw_shape(context, shape, state.blurred_bitmap);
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
    if (!state.capture_in_progress) {
        draw_chrome(context, state);
    }
    // A failed frame is dropped and the next one draws with the same objects; a lost device
    // is rebuilt at once so that the next frame shows again.
    if (end_draw(context) == FrameEnd::target_lost) {
        (void)restore_render_target(state);
    }
}

void refresh_capture_bitmaps(OverlayState& state) {
    RenderContext& context = state.render;
    // Without a target (lost and not yet made again) the bitmaps are made when it is.
    if (!context.d2d_factory || !context.render_target) {
        return;
    }
    release_bitmap(state.screen_bitmap);
    state.screen_bitmap = bitmap_from(context, state.screen_pixels, state.width, state.height);
    release_bitmap(state.blurred_bitmap);
    state.blurred_bitmap = bitmap_from(context, state.blurred_pixels, state.width, state.height);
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
