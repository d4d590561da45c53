/*
 * Answers what lies under the pointer: the desktop point through the zoom, the display, and the
 * colour of a pixel. It also tells whether something in progress holds the view still. Everything
 * is read from the overlay state except the display lookup, which asks for the current cursor
 * position.
 */
#include "overlay/pointer.h"

#include "base/rounding.h"
#include "overlay/state.h"
#include "overlay/view.h"
#include "overlay/window.h"

#include <algorithm>

namespace zeplar {

Point desktop_point(const OverlayState& state, Point screen) {
    return screen_to_desktop(state.view, screen);
}

Point desktop_pointer(const OverlayState& state) {
    return desktop_point(state, state.mouse);
}

const MonitorInfo* monitor_under_cursor(const OverlayState& state) {
    const ScreenPoint cursor = cursor_position();
    return display_at(state.monitors, cursor.x, cursor.y);
}

// Subtracting the overlay's origin moves the display into overlay coordinates: with the origin at
// -1920, a display whose left edge is -1920 starts at 0.
Rect monitor_rect(const OverlayState& state, const MonitorInfo& monitor) {
    const float left = static_cast<float>(monitor.left - state.origin_x);
    const float top = static_cast<float>(monitor.top - state.origin_y);
    return Rect{left, top, left + static_cast<float>(monitor.width),
                top + static_cast<float>(monitor.height)};
}

bool drag_running(const OverlayState& state) {
    return active_drag(state) != DragKind::none;
}

bool view_stands_still(const OverlayState& state) {
    return drag_running(state) || state.text_active || state.curve_pending ||
           laser_held(state.presenter);
}

Rgb sample_colour(const OverlayState& state, Point point) {
    // Without this the upper bounds below would be less than 0, which clamp does not allow.
    if (state.width == 0 || state.height == 0) {
        return Rgb{255, 255, 255};
    }
    const int64_t x = std::clamp<int64_t>(nearest_integer(point.x), 0, state.width - 1);
    const int64_t y = std::clamp<int64_t>(nearest_integer(point.y), 0, state.height - 1);
    // Rows follow each other without padding, four bytes a pixel: at width 100 the point (3,2) is
    // pixel 203, byte 812.
    const size_t offset = (static_cast<size_t>(x) + static_cast<size_t>(state.width) * y) * 4;
    const PixelBuffer* source = nullptr;
    if (state.pipette_pixels && state.pipette_pixels->size() >= offset + 4) {
        source = &*state.pipette_pixels;
    } else if (state.screen_pixels.size() >= offset + 4) {
        source = &state.screen_pixels;
    }
    if (!source) {
        return Rgb{255, 255, 255};
    }
    const uint8_t* p = source->data() + offset;
    // The bytes of a pixel run blue, green, red, so they are taken in reverse.
    return Rgb{p[2], p[1], p[0]};
}

} // namespace zeplar
