#pragma once
// Pointer and keys while a dialog is open, and the Settings dialog's behaviour: pages,
// choices, switches, key capture, the key reset and saving. The dialog edits the working
// copy pending_settings; nothing reaches the process-wide settings or the file before saving.
#include "overlay/state.h"

#include <cstdint>

namespace zeplar {

// Opens a dialog with nothing hovered, on the display under the pointer, where it stays.
// The Settings dialog starts afresh: the working copy is read again from the file, on the
// General page, with no key capture.
void open_dialog(OverlayState& state, DialogKind dialog);

// The handlers below answer whether a frame is due.

// Updates dialog_hover; a frame is due when it changed.
bool dialog_pointer_move(OverlayState& state, Point point);

// The close button, the bottom button, the Settings controls, or outside the panel.
bool dialog_click(OverlayState& state, Point point);

// Keys that reach the open dialog: Enter and key capture in the Settings dialog.
bool dialog_key_down(OverlayState& state, uint32_t key);

// Stores the working copy (process-wide record, start with Windows, file), switches the
// overlay to its language, says so and closes the dialog; a frame is due.
void save_dialog_settings(OverlayState& state);

} // namespace zeplar
