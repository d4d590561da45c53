#include "render/background.h"

#include "overlay/state.h"
#include "render/canvas.h"

namespace zeplar {

namespace {

constexpr ColourF NO_SCREEN{0.0f, 0.0f, 0.0f, 1.0f};
// Dark blue-grey rather than black, so a missing blurred copy does not pass for a dark screen.
constexpr ColourF NO_BLURRED_SCREEN{0.10f, 0.12f, 0.15f, 1.0f};
constexpr ColourF WHITEBOARD{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ColourF BLACKBOARD{0.08f, 0.09f, 0.11f, 1.0f};

void draw_capture(RenderContext& context, const OverlayState& state, BitmapHandle bitmap,
                  ColourF fallback) {
    if (!bitmap) {
        clear_canvas(context, fallback);
        return;
    }
    const Rect whole{0.0f, 0.0f, static_cast<float>(state.width), static_cast<float>(state.height)};
    draw_bitmap(context, bitmap, whole, 1.0f, whole);
}

} // namespace

void draw_background(RenderContext& context, const OverlayState& state) {
    switch (state.ui.canvas_mode) {
    case CanvasMode::screen:
        draw_capture(context, state, context.screen_bitmap, NO_SCREEN);
        break;
    case CanvasMode::blurred_screen:
        draw_capture(context, state, context.blurred_bitmap, NO_BLURRED_SCREEN);
        break;
    case CanvasMode::whiteboard:
        clear_canvas(context, WHITEBOARD);
        break;
    case CanvasMode::blackboard:
        clear_canvas(context, BLACKBOARD);
        break;
    }
}

} // namespace zeplar
