#pragma once
// When a toolbar button's tooltip shows and goes: after the pointer has rested on the button
// for a while, until it leaves it, presses or the overlay hides.
#include "overlay/state.h"

namespace zeplar {

// After the hover was worked out anew: a tooltip that showed goes when the pointer left its
// button, and a button newly under the pointer starts the wait for its own. True when a
// tooltip went (a frame is due).
bool follow_tooltip_hover(OverlayState& state, ByteOptional<ToolbarButton> before);

// The wait ended: the tooltip of the button still under the pointer shows. True when it did.
bool on_tooltip_timer(OverlayState& state);

// No tooltip and no wait: a press, a hide. True when a tooltip went.
bool drop_tooltip(OverlayState& state);

} // namespace zeplar
