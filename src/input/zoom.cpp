#include "input/zoom.h"

#include "overlay/live_screen.h"
#include "overlay/pointer.h"
#include "overlay/state.h"
#include "overlay/status_message.h"
#include "overlay/status_texts.h"
#include "overlay/view.h"

#include <string>

namespace zeplar {

namespace {

Rect display_under(const OverlayState& state, Point screen) {
    const MonitorInfo* monitor =
        display_at(state.monitors, static_cast<int32_t>(screen.x) + state.origin_x,
                   static_cast<int32_t>(screen.y) + state.origin_y);
    if (!monitor) {
        return Rect{0.0f, 0.0f, static_cast<float>(state.width), static_cast<float>(state.height)};
    }
    return monitor_rect(state, *monitor);
}

void show_factor(OverlayState& state) {
    const Language language = state.ui.language;
    show_toast(state, zoom_message(ZOOM_FACTOR_NAMES[state.view.factor_index], language));
}

} // namespace

bool change_zoom(OverlayState& state, int steps) {
    // The view keeps still during a drag, while a text is typed or a curve bent, and so does
    // its factor. The live screen has no picture to magnify.
    if (view_stands_still(state) || live(state.ui)) {
        return false;
    }
    step_zoom(state.view, display_under(state, state.mouse), state.mouse, steps);
    show_factor(state);
    return true;
}

bool reset_zoom(OverlayState& state) {
    if (view_stands_still(state)) {
        return false;
    }
    state.view = ViewZoom{};
    show_factor(state);
    return true;
}

} // namespace zeplar
