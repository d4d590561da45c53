#pragma once
// The mouse side of the overlay: each pointer event goes to the open dialog, the snip bar,
// the toolbar and menus, or the canvas, where the current tool turns drags into shapes.
#include "base/colour.h"
#include "overlay/modifiers.h"
#include "overlay/state.h"

#include <cstdint>

namespace zeplar {

void on_left_button_down(OverlayState& state, Point point);
void on_pointer_move(OverlayState& state, Point point);
void on_left_button_up(OverlayState& state, Point point, Modifiers modifiers);
void on_right_button_down(OverlayState& state);
// delta: the signed wheel delta, 120 a notch.
void on_wheel(OverlayState& state, int16_t delta);

// The cursor for the pointer's last position; none hides the system cursor.
CursorHandle choose_cursor(const OverlayState& state);

// The colour under a point of the overlay: from the pipette's picture when it holds the
// whole overlay, else from the frozen screen, else white.
Rgb sample_colour(const OverlayState& state, Point point);

} // namespace zeplar
