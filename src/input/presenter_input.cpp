/*
 * Turns presses, moves, wheel steps and Esc into changes of the spotlight, the highlighted cursor
 * and the laser trail. The two switches live in state.ui, the rings, trail and radius in
 * state.presenter. An answer of false means nothing was changed, so the caller can give the event
 * its other meaning. A laser stroke runs from press through follow to release.
 */
#include "input/presenter_input.h"

#include "overlay/status_message.h"
#include "overlay/status_texts.h"
#include "overlay/window.h"

namespace zeplar {

void toggle_switch(OverlayState& state, PointerSwitch pointer_switch) {
    UiState& ui = state.ui;
    bool& on = pointer_switch == PointerSwitch::spotlight ? ui.spotlight : ui.cursor_highlight;
    on = !on;
    if (pointer_switch == PointerSwitch::spotlight) {
        show_toast(state,
                   message_text(on ? Message::spotlight_on : Message::spotlight_off, ui.language));
    } else {
        show_toast(state,
                   message_text(on ? Message::cursor_highlight_on : Message::cursor_highlight_off,
                                ui.language));
    }
}

// One switch goes per call, so with both on it takes two calls.
bool switch_off_for_escape(OverlayState& state) {
    if (state.ui.spotlight) {
        toggle_switch(state, PointerSwitch::spotlight);
        return true;
    }
    if (state.ui.cursor_highlight) {
        toggle_switch(state, PointerSwitch::cursor_highlight);
        // Rings already started would otherwise stay in the list after the switch is off.
        state.presenter.rings.clear();
        return true;
    }
    return false;
}

bool ring_at_press(OverlayState& state, Point point, bool right, TimePoint now) {
    if (!state.ui.cursor_highlight) {
        return false;
    }
    state.presenter.rings.push_back(PressRing{point, now, right});
    return true;
}

bool wheel_spotlight(OverlayState& state, int change) {
    if (!state.ui.spotlight) {
        return false;
    }
    Presenter& presenter = state.presenter;
    presenter.spotlight_radius = stepped_spotlight_radius(presenter.spotlight_radius, change);
    show_toast(state, spotlight_radius_message(presenter.spotlight_radius, state.ui.language));
    return true;
}

void press_laser(OverlayState& state, Point point) {
    start_trail(state.presenter, point);
    // Held so that the release still arrives when the pointer leaves the window; release_laser
    // gives it back.
    capture_pointer(state.hwnd);
}

bool follow_laser(OverlayState& state, std::span<const Point> merged, Point point) {
    if (!laser_held(state.presenter)) {
        return false;
    }
    extend_trail(state.presenter, merged, point);
    return true;
}

bool release_laser(OverlayState& state, TimePoint now, bool give_back) {
    if (!laser_held(state.presenter)) {
        return false;
    }
    release_trail(state.presenter, now);
    // Without give_back the trail still ends, but the capture is left alone.
    if (give_back) {
        release_pointer_capture();
    }
    return true;
}

} // namespace zeplar
