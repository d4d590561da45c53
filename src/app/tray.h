#pragma once
// The tray window, its notification icon and the global hotkeys.
#include "base/handles.h"

namespace zeplar {

// Creates the tray window, adds the icon and registers the hotkeys. False when the tray
// window itself cannot be made; a missing icon or hotkey is not a failure.
bool create_tray_icon(WindowHandle overlay);

} // namespace zeplar
