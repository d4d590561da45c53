/*
 * Paints the layer beneath the shapes and reports what that layer is. Both background functions
 * run through draw_mode, which either draws a capture bitmap or clears to a flat colour; a null
 * view means 1x, and otherwise the state's view picks the magnified part. canvas_paint and
 * board_pixel draw nothing and answer from the same colour constants, so a changed board or
 * fallback colour reaches the painting and the answers together.
 */
#include "render/background.h"

#include "canvas/canvas.h"
#include "overlay/live_screen.h"
#include "overlay/state.h"

#include <algorithm>
#include <cmath>

namespace zeplar {

namespace {

constexpr ColourF NO_SCREEN{0.0f, 0.0f, 0.0f, 1.0f};
// Dark blue-grey rather than black, so a missing blurred copy does not pass for a dark screen.
constexpr ColourF NO_BLURRED_SCREEN{0.10f, 0.12f, 0.15f, 1.0f};
constexpr ColourF WHITEBOARD{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ColourF BLACKBOARD{0.08f, 0.09f, 0.11f, 1.0f};

// The part of the capture on show, and where it goes: all of it at 1x, else the whole
// pixels the zoomed display shows, each an exact square.
void draw_capture(RenderContext& context, const OverlayState& state, const ViewZoom* view,
                  BitmapHandle bitmap, ColourF fallback) {
    if (!bitmap) {
        clear_canvas(context, fallback);
        return;
    }
    // Source and destination are the same rectangle here, so the capture is copied pixel for
    // pixel.
    if (!view) {
        const Rect whole{0.0f, 0.0f, static_cast<float>(state.width),
                         static_cast<float>(state.height)};
        draw_bitmap(context, bitmap, whole, 1.0f, whole);
        return;
    }
    // Rounding up keeps the column and row that are only partly visible. A 1366 px wide display at
    // 1.5x shows 910.67 columns, so 911 are drawn; with display and origin at 0 they end at
    // 1366.5, and the caller's clip cuts the overhang.
    const float z = zoom_factor(*view);
    const Rect& d = view->display;
    const Rect shown{view->origin.x, view->origin.y,
                     std::min(d.right, view->origin.x + std::ceil((d.right - d.left) / z)),
                     std::min(d.bottom, view->origin.y + std::ceil((d.bottom - d.top) / z))};
    draw_bitmap(context, bitmap, desktop_to_screen(*view, shown), 1.0f, shown, Sampling::nearest);
}

// The boards ignore the view, as a flat colour looks the same at every factor.
void draw_mode(RenderContext& context, const OverlayState& state, const ViewZoom* view) {
    switch (shown_canvas(state.ui)) {
    case CanvasMode::screen:
        draw_capture(context, state, view, context.screen_bitmap, NO_SCREEN);
        break;
    case CanvasMode::blurred_screen:
        draw_capture(context, state, view, blurred_bitmap(context), NO_BLURRED_SCREEN);
        break;
    case CanvasMode::whiteboard:
        clear_canvas(context, WHITEBOARD);
        break;
    case CanvasMode::blackboard:
        clear_canvas(context, BLACKBOARD);
        break;
    }
}

// Rounds to the nearest byte: the blackboard's 0.08, 0.09 and 0.11 give 20.4, 22.95 and 28.05,
// hence 20, 23 and 28.
uint8_t channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

std::optional<Rgb> board_pixel(CanvasMode mode) {
    const ColourF* board = mode == CanvasMode::whiteboard   ? &WHITEBOARD
                           : mode == CanvasMode::blackboard ? &BLACKBOARD
                                                            : nullptr;
    if (!board) {
        return std::nullopt;
    }
    return Rgb{channel(board->r), channel(board->g), channel(board->b)};
}

void draw_opened_picture_frame(RenderContext& context, const OverlayState& state) {
    if (!state.opened) {
        return;
    }
    const OpenedPicture& o = *state.opened;
    const Rect& d = o.display;
    // Capped at the display, so a larger picture leaves both strips empty. An 800 x 600 picture at
    // the corner of a 1920 x 1080 display leaves 1120 x 1080 on the right and 800 x 480 below; the
    // strips never overlap, which would dim twice.
    const Rect p{static_cast<float>(o.left), static_cast<float>(o.top),
                 std::min(d.right, static_cast<float>(o.left) + static_cast<float>(o.width)),
                 std::min(d.bottom, static_cast<float>(o.top) + static_cast<float>(o.height))};
    const ColourF dim{0.0f, 0.0f, 0.0f, 0.45f};
    // Right of the picture, and below it under its width: nothing when it fills the display.
    const Rect parts[2] = {Rect{p.right, d.top, d.right, d.bottom},
                           Rect{d.left, p.bottom, p.right, d.bottom}};
    for (const Rect& part : parts) {
        if (part.right > part.left && part.bottom > part.top) {
            fill_rectangle(context, desktop_to_screen(state.view, part), dim);
        }
    }
}

CanvasPaint canvas_paint(RenderContext& context, const OverlayState& state) {
    switch (state.ui.canvas_mode) {
    case CanvasMode::screen:
        // Without the bitmap, the answer is the colour draw_capture clears to.
        return context.screen_bitmap ? CanvasPaint{1, {}} : CanvasPaint{0, NO_SCREEN};
    case CanvasMode::blurred_screen:
        return blurred_bitmap(context) ? CanvasPaint{2, {}} : CanvasPaint{0, NO_BLURRED_SCREEN};
    case CanvasMode::whiteboard:
        return CanvasPaint{0, WHITEBOARD};
    case CanvasMode::blackboard:
        break;
    }
    return CanvasPaint{0, BLACKBOARD};
}

void draw_background(RenderContext& context, const OverlayState& state) {
    draw_mode(context, state, nullptr);
}

void draw_zoomed_background(RenderContext& context, const OverlayState& state) {
    draw_mode(context, state, &state.view);
}

} // namespace zeplar
