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
    if (!view) {
        const Rect whole{0.0f, 0.0f, static_cast<float>(state.width),
                         static_cast<float>(state.height)};
        draw_bitmap(context, bitmap, whole, 1.0f, whole);
        return;
    }
    const float z = zoom_factor(*view);
    const Rect& d = view->display;
    const Rect shown{view->origin.x, view->origin.y,
                     std::min(d.right, view->origin.x + std::ceil((d.right - d.left) / z)),
                     std::min(d.bottom, view->origin.y + std::ceil((d.bottom - d.top) / z))};
    draw_bitmap(context, bitmap, desktop_to_screen(*view, shown), 1.0f, shown, Sampling::nearest);
}

void draw_mode(RenderContext& context, const OverlayState& state, const ViewZoom* view) {
    switch (shown_canvas(state.ui)) {
    case CanvasMode::screen:
        draw_capture(context, state, view, context.screen_bitmap, NO_SCREEN);
        break;
    case CanvasMode::blurred_screen:
        draw_capture(context, state, view, context.blurred_bitmap, NO_BLURRED_SCREEN);
        break;
    case CanvasMode::whiteboard:
        clear_canvas(context, WHITEBOARD);
        break;
    case CanvasMode::blackboard:
        clear_canvas(context, BLACKBOARD);
        break;
    }
}

} // namespace

void draw_background(RenderContext& context, const OverlayState& state) {
    draw_mode(context, state, nullptr);
}

void draw_zoomed_background(RenderContext& context, const OverlayState& state) {
    draw_mode(context, state, &state.view);
}

} // namespace zeplar
