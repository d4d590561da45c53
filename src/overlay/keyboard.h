#pragma once
// The keyboard side of the overlay, and the rules other input shares.
#include "base/clock.h"
#include "overlay/modifiers.h"
#include "overlay/state.h"

#include <cstdint>

namespace zeplar {

// Ends text entry; non-blank text becomes a text shape. Does not repaint.
void commit_text(OverlayState& state);

// Cancels the innermost modal state, or hides the overlay when nothing is left to cancel.
void handle_escape(OverlayState& state);

// The pipette takes over: a picture of the overlay without its chrome is what it samples,
// and return_to is the tool a sample or Esc gives back. Closes the open menu and repaints.
void start_pipette(OverlayState& state, ToolKind return_to);

// key: a virtual-key code; repeat: the key was already down.
void on_key_down(OverlayState& state, uint32_t key, bool repeat, Modifiers modifiers,
                 TimePoint now);
void on_key_up(OverlayState& state, uint32_t key, Modifiers modifiers, TimePoint now);
// code: one UTF-16 unit as WM_CHAR carries it.
void on_char(OverlayState& state, uint32_t code);

// Font size of a committed text for the given stroke width.
inline float text_font_size(float stroke_width) {
    return 3.5f * stroke_width + 14.0f;
}

} // namespace zeplar
