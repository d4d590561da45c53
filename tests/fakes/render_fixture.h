/*
 * Gives drawing tests a sized overlay state that starts from a cleared canvas recording, and
 * tolerance comparisons for the floats, points and colours they then check.
 */
#pragma once
// A drawing-ready overlay state over the recording canvas.
#include "fakes/canvas_recorder.h"
#include "overlay/state.h"

#include <cmath>

namespace zeplar::fake {

inline OverlayState drawing_state(uint32_t width = 800, uint32_t height = 600) {
    // Clearing comes before the context is created, so anything its creation records is kept.
    reset_canvas();
    OverlayState state;
    state.width = width;
    state.height = height;
    state.render = create_render_context(nullptr, width, height);
    return state;
}

inline bool near(float a, float b, float tolerance = 1e-3f) {
    // The bound is inclusive, and a NaN is near nothing.
    return std::abs(a - b) <= tolerance;
}

inline bool near(Point a, Point b, float tolerance = 1e-3f) {
    return near(a.x, b.x, tolerance) && near(a.y, b.y, tolerance);
}

inline bool near(ColourF a, ColourF b, float tolerance = 1e-4f) {
    return near(a.r, b.r, tolerance) && near(a.g, b.g, tolerance) && near(a.b, b.b, tolerance) &&
           near(a.a, b.a, tolerance);
}

inline float distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace zeplar::fake
