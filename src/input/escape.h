#pragma once
// Esc and the right button: one step back.
#include "overlay/state.h"

namespace zeplar {

// Cancels the innermost modal state, then takes a zoomed view back to 1x, and hides the
// overlay when nothing is left (then no frame is due).
bool handle_escape(OverlayState& state);

} // namespace zeplar
