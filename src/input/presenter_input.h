#pragma once
// What the presenter's pointers do with the mouse, the wheel, the keys, the canvas menu and
// Esc. Nothing here touches the shapes or their history.
#include "base/clock.h"
#include "overlay/state.h"

#include <span>

namespace zeplar {

// Switches the spotlight or the highlighted cursor on or off, with its message.
void toggle_switch(OverlayState& state, PointerSwitch pointer_switch);
// Esc's level: the spotlight goes off, else the highlighted cursor; false when both are off.
bool switch_off_for_escape(OverlayState& state);

// A press of either button with the highlighted cursor on starts a ring at the point; true
// when it did.
bool ring_at_press(OverlayState& state, Point point, bool right, TimePoint now);

// The wheel without Ctrl while the spotlight is on: its radius steps, with its message.
// False when the spotlight is off, so the wheel does what it does otherwise.
bool wheel_spotlight(OverlayState& state, int change);

// The laser's button: pressed on the canvas, a new trail starts there and the pointer is held;
// moves feed every sample to it; the release lets it fade. Each answers whether a frame is due.
void press_laser(OverlayState& state, Point point);
bool follow_laser(OverlayState& state, std::span<const Point> merged, Point point);
bool release_laser(OverlayState& state, TimePoint now, bool give_back);

} // namespace zeplar
