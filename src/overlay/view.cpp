#include "overlay/view.h"

#include <algorithm>
#include <cmath>

namespace zeplar {

namespace {

bool in_view(const ViewZoom& view, Point screen) {
    return zoomed(view) && contains(view.display, screen);
}

bool on_zoomed_display(const ViewZoom& view, Point desktop) {
    return zoomed(view) && contains(view.display, desktop);
}

// The last whole-pixel origin, from the axis's low end, that keeps the view on the display.
float last_origin(float low, float high, float factor) {
    const float span = high - low;
    return std::max(std::floor(span - span / factor), 0.0f);
}

// The origin along one axis: the smallest whole pixel that still shows the desktop pixel
// under the pointer's pixel at that pixel, kept so the visible span stays on the display.
float follow_axis(float low, float high, float pointer, float factor) {
    const float local = pointer - low;
    const float wanted = std::ceil(local - (local + 0.5f) / factor);
    return low + std::clamp(wanted, 0.0f, last_origin(low, high, factor));
}

// One axis of follow_pointer_on: the lag of the origin behind where the pointer alone would
// put it, shrunk by how much of the way to the edge ahead the move went (to whole pixels, so
// the lag goes once the pointer nears that edge, and is gone at it), then the origin kept on
// the display.
float follow_axis_on(float low, float high, float origin, float from, float to, float factor) {
    from = std::clamp(from, low, high);
    const float lag = origin - follow_axis(low, high, from, factor);
    float keep = 1.0f;
    if (to > from) {
        keep = high > from ? (high - std::min(to, high)) / (high - from) : 0.0f;
    } else if (to < from) {
        keep = from > low ? (std::max(to, low) - low) / (from - low) : 0.0f;
    }
    return std::clamp(follow_axis(low, high, to, factor) + std::round(lag * keep), low,
                      low + last_origin(low, high, factor));
}

} // namespace

Point screen_to_desktop(const ViewZoom& view, Point screen) {
    if (!in_view(view, screen)) {
        return screen;
    }
    const float z = zoom_factor(view);
    return Point{view.origin.x + (screen.x - view.display.left) / z,
                 view.origin.y + (screen.y - view.display.top) / z};
}

Point desktop_to_screen(const ViewZoom& view, Point desktop) {
    if (!on_zoomed_display(view, desktop)) {
        return desktop;
    }
    const float z = zoom_factor(view);
    return Point{view.display.left + (desktop.x - view.origin.x) * z,
                 view.display.top + (desktop.y - view.origin.y) * z};
}

Rect desktop_to_screen(const ViewZoom& view, const Rect& desktop) {
    const Point a = desktop_to_screen(view, Point{desktop.left, desktop.top});
    const Point b = desktop_to_screen(view, Point{desktop.right, desktop.bottom});
    return normalized_rect(a, b);
}

std::optional<Rect> zoomed_area(const ViewZoom& view, const Rect& desktop) {
    const Point centre{(desktop.left + desktop.right) / 2.0f,
                       (desktop.top + desktop.bottom) / 2.0f};
    if (!on_zoomed_display(view, centre)) {
        return std::nullopt;
    }
    return view.display;
}

float zoom_at(const ViewZoom& view, Point screen) {
    return in_view(view, screen) ? zoom_factor(view) : 1.0f;
}

bool follow_pointer(ViewZoom& view, Point pointer) {
    if (!in_view(view, pointer)) {
        return false;
    }
    const float z = zoom_factor(view);
    const Point origin{follow_axis(view.display.left, view.display.right, pointer.x, z),
                       follow_axis(view.display.top, view.display.bottom, pointer.y, z)};
    // Compared before the old origin is overwritten.
    const bool moved = !(origin == view.origin);
    view.origin = origin;
    return moved;
}

bool follow_pointer_on(ViewZoom& view, Point from, Point to) {
    if (!in_view(view, to)) {
        return false;
    }
    const float z = zoom_factor(view);
    const Rect& d = view.display;
    const Point origin{follow_axis_on(d.left, d.right, view.origin.x, from.x, to.x, z),
                       follow_axis_on(d.top, d.bottom, view.origin.y, from.y, to.y, z)};
    const bool moved = !(origin == view.origin);
    view.origin = origin;
    return moved;
}

void step_zoom(ViewZoom& view, const Rect& display, Point pointer, int steps) {
    const int from = display == view.display ? view.factor_index : 0;
    const int last = static_cast<int>(ZOOM_FACTORS.size()) - 1;
    // Worked out as int, so that stepping out from 0 can go negative before the clamp; three steps
    // in from index 6 give 9, held at 7.
    view.factor_index = static_cast<uint8_t>(std::clamp(from + steps, 0, last));
    view.display = display;
    // This origin stays when follow_pointer returns early, as it does at 1x.
    view.origin = Point{display.left, display.top};
    (void)follow_pointer(view, pointer);
}

} // namespace zeplar
