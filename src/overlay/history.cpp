#include "overlay/history.h"

#include "base/clock.h"
#include "overlay/window.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace zeplar {

namespace {
bool is_badge(const Shape& s) {
    return shape_kind(s) == ShapeKind::badge;
}
} // namespace

void push_shape(ShapeHistory& history, Shape shape) {
    if (is_badge(shape)) {
        ++history.next_badge;
    }
    history.shapes.push_back(std::move(shape));
    // A new shape ends the redo line; its memory goes at once.
    history.redo.clear();
    history.redo.shrink_to_fit();
    history.kept.reset();
}

Undone undo(ShapeHistory& history) {
    if (history.shapes.empty()) {
        if (!history.kept) {
            return Undone::nothing;
        }
        const Undone done =
            history.kept->earlier_show ? Undone::earlier_drawing : Undone::cleared_drawing;
        history.shapes = std::move(history.kept->shapes);
        history.next_badge = history.kept->next_badge;
        history.kept.reset();
        return done;
    }
    Shape shape = std::move(history.shapes.back());
    history.shapes.pop_back();
    if (is_badge(shape) && history.next_badge > 1) {
        --history.next_badge;
    }
    history.redo.push_back(std::move(shape));
    return Undone::shape;
}

void redo(ShapeHistory& history) {
    if (history.redo.empty()) {
        return;
    }
    Shape shape = std::move(history.redo.back());
    history.redo.pop_back();
    if (is_badge(shape)) {
        ++history.next_badge;
    }
    history.shapes.push_back(std::move(shape));
}

void clear_shapes(ShapeHistory& history) {
    history.shapes = {};
    history.redo = {};
    history.next_badge = 1;
    history.kept.reset();
}

void keep_drawing(ShapeHistory& history, bool earlier_show) {
    if (!history.shapes.empty()) {
        history.kept = KeptDrawing{std::move(history.shapes), history.next_badge, earlier_show};
    } else if (history.kept && earlier_show) {
        history.kept->earlier_show = true;
    }
    history.shapes = {};
    history.redo = {};
    history.next_badge = 1;
}

bool can_undo(const ShapeHistory& history) {
    return !history.shapes.empty() || history.kept.has_value();
}

void show_toast(OverlayState& state, std::string_view text) {
    state.toast_text = std::string(text);
    state.toast_expiry =
        monotonic_now() + std::chrono::duration_cast<Clock::duration>(TOAST_LIFETIME);
    set_window_timer(state.hwnd, TOAST_TIMER_ID, TOAST_PERIOD_MS);
}

bool toast_showing(const OverlayState& state, TimePoint now) {
    return state.toast_text.has_value() && now < state.toast_expiry;
}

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
    if (state.toast_text) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(state.toast_expiry - monotonic_now());
        set_window_timer(state.hwnd, TOAST_TIMER_ID,
                         static_cast<uint32_t>(std::max<int64_t>(left.count(), 1)));
    }
    return false;
}

} // namespace zeplar
