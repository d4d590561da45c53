#pragma once
// Pointer and keys while a dialog is open.
#include "overlay/state.h"

#include <cstdint>

namespace zeplar {

// Updates dialog_hover; repaints when it changed.
void dialog_pointer_move(OverlayState& state, Point point);

void dialog_click(OverlayState& state, Point point);

// Keys that reach the open dialog: Enter and key capture in the Settings dialog.
void dialog_key_down(OverlayState& state, uint32_t key);

} // namespace zeplar
