#pragma once
// Keyboard rules of the overlay that other input shares.
#include "overlay/state.h"

namespace zeplar {

// Ends text entry; non-blank text becomes a text shape. Does not repaint.
void commit_text(OverlayState& state);

// Cancels the innermost modal state, or hides the overlay when nothing is left to cancel.
void handle_escape(OverlayState& state);

// Font size of a committed text for the given stroke width.
inline float text_font_size(float stroke_width) {
    return 3.5f * stroke_width + 14.0f;
}

} // namespace zeplar
