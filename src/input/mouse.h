#pragma once
// The mouse side of the overlay: each pointer event goes to the open dialog, the snip bar,
// the toolbar and menus, or the canvas, where the current tool turns drags into shapes.
#include "base/colour.h"
#include "input/modifiers.h"
#include "overlay/state.h"

#include <cstdint>
#include <span>

namespace zeplar {

// Each handler changes the state and answers whether a frame is due; the window draws it.
// With Alt a press on the canvas picks the shape under it; double_click: the press is the
// second of a double click, which with Alt opens a text shape for typing again.
bool on_left_button_down(OverlayState& state, Point point, Modifiers modifiers = {},
                         bool double_click = false);
// merged: positions the system merged into this move, oldest first; a freehand stroke keeps
// them before the point. Shift keeps a picked shape's proportions while a handle drags it.
bool on_pointer_move(OverlayState& state, Point point, std::span<const Point> merged = {},
                     Modifiers modifiers = {});
// Whether a move keeps the positions merged into it: only a freehand stroke does, so the
// system's record of them is read only then.
bool keeps_merged_moves(const OverlayState& state);
bool on_left_button_up(OverlayState& state, Point point, Modifiers modifiers);
bool on_right_button_down(OverlayState& state);
// delta: the signed wheel delta, 120 a notch. With Ctrl the wheel zooms instead. With a
// picked shape the wheel changes its width too.
bool on_wheel(OverlayState& state, int16_t delta, Modifiers modifiers = {});
// The mouse capture went to another window (a dialog, a system box): a drag can no longer
// see its release, so it ends without a result.
bool on_capture_lost(OverlayState& state);

// The cursor for the pointer's last position; none hides the system cursor.
CursorHandle choose_cursor(const OverlayState& state);

} // namespace zeplar
