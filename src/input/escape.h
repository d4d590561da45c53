#pragma once
// Esc and the right button: one step back.
#include "overlay/state.h"

namespace zeplar {

// Who asks: the right button steps back too, but leaves the presenter's switches on, since a
// presenter's right clicks are shown by the highlighted cursor.
enum class EscapeFrom : uint8_t { key, right_button };

// Cancels the innermost modal state, then takes a zoomed view back to 1x, and hides the
// overlay when nothing is left (then no frame is due). Esc turns the spotlight and then the
// highlighted cursor off, each as one level, after a drag and a picked shape.
bool handle_escape(OverlayState& state, EscapeFrom from = EscapeFrom::key);

} // namespace zeplar
