#pragma once
// The keyboard side of the overlay.
#include "base/clock.h"
#include "input/modifiers.h"
#include "overlay/state.h"

#include <cstdint>
#include <optional>

namespace zeplar {

// The handlers below change the state and answer whether a frame is due.

// key: a virtual-key code; repeat: the key was already down.
bool on_key_down(OverlayState& state, uint32_t key, bool repeat, Modifiers modifiers,
                 TimePoint now);
bool on_key_up(OverlayState& state, uint32_t key, Modifiers modifiers, TimePoint now);
// A key pressed while Alt is down (the system's key-down): Delete is the overlay's, as it is
// without Alt; every other such key stays the system's (Alt+F4, Alt+Shift, Alt+Esc).
bool on_system_key_down(OverlayState& state, uint32_t key, bool repeat, Modifiers modifiers,
                        TimePoint now);
// unit: one UTF-16 unit as WM_CHAR carries it; repeat: it comes from a key's auto-repeat.
bool on_char(OverlayState& state, uint32_t unit, bool repeat = false);
// The Esc hotkey: one level per press. Its auto-repeat comes as further hotkeys, so the key
// counts as held until on_escape_released; the window looks for the release at every frame,
// and a timer does while no frames are drawn.
bool on_escape_hotkey(OverlayState& state);
void on_escape_released(OverlayState& state);

// The keyboard focus went to another window, which gets the key-ups: every spring ends.
bool on_focus_lost(OverlayState& state);

} // namespace zeplar
