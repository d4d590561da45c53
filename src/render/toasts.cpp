#include "render/toasts.h"

#include "overlay/state.h"
#include "overlay/window.h"

#include <algorithm>
#include <cmath>

namespace zeplar {

const MonitorInfo* monitor_under_cursor(const OverlayState& state) {
    const ScreenPoint cursor = cursor_position();
    return display_at(state.monitors, cursor.x, cursor.y);
}

Rect monitor_rect(const OverlayState& state, const MonitorInfo& monitor) {
    const float left = static_cast<float>(monitor.left - state.origin_x);
    const float top = static_cast<float>(monitor.top - state.origin_y);
    return Rect{left, top, left + static_cast<float>(monitor.width),
                top + static_cast<float>(monitor.height)};
}

std::optional<SnipBarLayout> snip_bar_layout(const OverlayState& state) {
    if (!state.snip_rect_valid || state.snip_dragging) {
        return std::nullopt;
    }
    const Rect& s = state.snip_rect;
    // std::round rounds halves away from zero.
    if (std::round(std::abs(s.right - s.left)) <= 15.0f ||
        std::round(std::abs(s.bottom - s.top)) <= 15.0f) {
        return std::nullopt;
    }
    // On an overlay too narrow for the bar it keeps the 10-pixel left margin and runs off the
    // right edge rather than off the left.
    const float xmax = static_cast<float>(state.width) - SNIP_BAR_WIDTH - 10.0f;
    const float x = std::max(std::min(xmax, std::max(10.0f, s.left)), 10.0f);
    const float y =
        std::min(s.bottom + 8.0f, static_cast<float>(state.height) - SNIP_BAR_HEIGHT - 10.0f);
    SnipBarLayout layout;
    layout.bar = Rect{x, y, x + SNIP_BAR_WIDTH, y + SNIP_BAR_HEIGHT};
    const float lefts[4] = {6.0f, 98.0f, 186.0f, 274.0f};
    const float rights[4] = {94.0f, 182.0f, 270.0f, 362.0f};
    for (uint8_t id = 0; id < 4; ++id) {
        layout.buttons.push_back(
            SnipBarButton{id, Rect{x + lefts[id], y + 4.0f, x + rights[id], y + 36.0f}});
    }
    return layout;
}

// Draws nothing yet: status messages are not drawn.
void draw_toast(RenderContext&, const OverlayState&) {}

// Draws nothing yet: the snip dimming, prompt and bar are not drawn.
void draw_snip_overlay(RenderContext&, const OverlayState&) {}

// Draws nothing yet: the loupe is not drawn.
void draw_pipette_loupe(RenderContext&, const OverlayState&) {}

} // namespace zeplar
