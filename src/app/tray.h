#pragma once
// The tray window, its notification icon and the global hotkeys.
#include "base/handles.h"

namespace zeplar {

// Creates the tray window, adds the icon and registers the hotkeys. False when the tray
// window itself cannot be made; a missing icon or hotkey is not a failure.
bool create_tray_icon(WindowHandle overlay);

// Before an update starts its successor, from any thread: the UI thread saves the settings
// with the overlay's colour and width, gives up the hotkeys and removes the icon, so that
// the new program finds them free. False when the UI thread did not answer in time.
bool hand_over_shell();

// When the successor could not be started: the icon and the hotkeys come back.
void take_back_shell();

} // namespace zeplar
