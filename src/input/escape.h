#pragma once
// Esc and the right button: one step back.
#include "overlay/state.h"

namespace zeplar {

// Cancels the innermost modal state, or hides the overlay when nothing is left to cancel
// (then no frame is due).
bool handle_escape(OverlayState& state);

} // namespace zeplar
