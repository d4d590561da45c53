#pragma once
// One complete frame of the overlay, drawn from the state alone.

namespace zeplar {

struct OverlayState;

void render_frame(OverlayState& state);

// Replaces the two background bitmaps with copies of the latest capture and follows the
// overlay's size with the render target.
void refresh_capture_bitmaps(OverlayState& state);

} // namespace zeplar
