#pragma once
// What a click on a toolbar button or a menu item does, and the colour sliders' drag.
#include "overlay/state.h"

#include <cstdint>

namespace zeplar {

// Answers whether a frame is due.
bool run_button_action(OverlayState& state, ToolbarButton button, Point click);

// value: for the sliders, the pointer's fraction along the slider. Answers whether a frame
// is due.
bool run_menu_action(OverlayState& state, const MenuItemId& item, float value);

// The clear button and the Delete key: every shape and the redo line go (the shapes are kept
// for one undo), text entry ends without a shape, a waiting curve or snip selection is
// dropped; with its message.
void clear_all_drawings(OverlayState& state);

// Undoes, with its message: "Undo", or that the drawing of the earlier show is back. Undo and
// redo move shapes in the list, so the picked shape is dropped first, and a text shape typed
// again is committed: its edit is the step an undo takes back.
void undo_with_message(OverlayState& state);
// Redoes, with its message "Redo".
void redo_with_message(OverlayState& state);

// Follows the pointer with the held hue or shade slider, and a frame is due. False when no
// held slider is in the open menu, so the move is an ordinary one.
bool drag_slider(OverlayState& state, float x);

// "Not available on the live screen", for a tool or item that needs the frozen picture.
void tell_not_available_live(OverlayState& state);

// The pipette takes over: a picture of the overlay without its chrome is what it samples,
// and return_to is the tool a sample or Esc gives back. Closes the open menu; a frame is due.
void start_pipette(OverlayState& state, ToolKind return_to);

} // namespace zeplar
