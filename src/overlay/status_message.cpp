/*
 * Keeps one message with its expiry time and a timer that takes it away. show_toast sets all
 * three; the window's tick goes through on_toast_tick to on_toast_timer, and a true result means
 * that a visible message has gone and a frame is due.
 */
#include "overlay/status_message.h"

#include "overlay/state.h"
#include "overlay/window.h"

#include <algorithm>
#include <string>

namespace zeplar {

void show_toast(OverlayState& state, std::string_view text) {
    state.toast_text = std::string(text);
    state.toast_expiry =
        monotonic_now() + std::chrono::duration_cast<Clock::duration>(TOAST_LIFETIME);
    set_window_timer(state.hwnd, TOAST_TIMER_ID, TOAST_PERIOD_MS);
}

bool toast_showing(const OverlayState& state, TimePoint now) {
    return state.toast_text.has_value() && now < state.toast_expiry;
}

// False means either that the tick came early or that no message was left to drop.
bool on_toast_timer(OverlayState& state) {
    if (monotonic_now() < state.toast_expiry) {
        return false;
    }
    const bool shown = state.toast_text.has_value();
    state.toast_text.reset();
    kill_window_timer(state.hwnd, TOAST_TIMER_ID);
    return shown;
}

bool on_toast_tick(OverlayState& state) {
    if (on_toast_timer(state)) {
        return true;
    }
    // Text still present here means the tick came early.
    if (state.toast_text) {
        // Rounded up, so that 0.4 ms left waits 1 ms instead of ticking early again. The minimum
        // of 1 covers an expiry that passes between the two clock readings.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(state.toast_expiry - monotonic_now());
        set_window_timer(state.hwnd, TOAST_TIMER_ID,
                         static_cast<uint32_t>(std::max<int64_t>(left.count(), 1)));
    }
    return false;
}

} // namespace zeplar
