/*
 * Draws the status message, if there is one, as a rounded pill centred on the display under the
 * pointer, sized by toast_width from the text's length.
 */
#include "render/toasts.h"

#include "base/utf8.h"
#include "canvas/canvas.h"
#include "overlay/pointer.h"
#include "overlay/state.h"

#include <algorithm>
#include <string>

namespace zeplar {

namespace {

// The messages sit 90 pixels above the bottom of the display under the pointer.
Point toast_anchor(const OverlayState& state) {
    // Without a monitor under the pointer, the bottom centre of the whole overlay serves.
    if (const MonitorInfo* monitor = monitor_under_cursor(state)) {
        const Rect r = monitor_rect(state, *monitor);
        return Point{r.left + static_cast<float>(monitor->width) * 0.5f, r.bottom};
    }
    return Point{static_cast<float>(state.width) * 0.5f, static_cast<float>(state.height)};
}

} // namespace

void draw_toast(RenderContext& context, const OverlayState& state) {
    if (!state.toast_text) {
        return;
    }
    const std::string& text = *state.toast_text;
    const Point anchor = toast_anchor(state);
    const float width = toast_width(text);
    const float left = anchor.x - width / 2.0f;
    const float right = left + width;
    // The 90 pixels reach the pill's middle, 19 being half its height: a bottom edge at 1080 gives
    // 971 to 1009.
    const float top = anchor.y - 90.0f - 19.0f;
    const float bottom = top + 38.0f;
    const Rect pill{left, top, right, bottom};
    fill_rounded_rectangle(context, Rect{left - 2.0f, top + 2.0f, right + 2.0f, bottom + 4.0f},
                           19.0f, 19.0f, ColourF{0.0f, 0.0f, 0.0f, 0.35f});
    fill_rounded_rectangle(context, pill, 19.0f, 19.0f, ColourF{0.07f, 0.09f, 0.14f, 0.94f});
    draw_rounded_rectangle(context, pill, 19.0f, 19.0f, ColourF{0.22f, 0.74f, 0.97f, 0.7f}, 1.2f);
    draw_text(context, text, left + 12.0f, top + 2.0f, right - 12.0f, bottom - 2.0f, 13.5f,
              ColourF{1.0f, 1.0f, 1.0f, 0.98f}, true, true);
}

float toast_width(std::string_view text) {
    // Counting code points rather than bytes keeps accented letters from widening the pill. 20
    // characters give 234 pixels; 10 give 139, raised to 180.
    const auto count = static_cast<float>(count_code_points(text));
    return std::clamp(count * 9.5f + 44.0f, 180.0f, 580.0f);
}

} // namespace zeplar
