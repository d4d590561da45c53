#pragma once
// One complete frame of the overlay, drawn from the state alone.

namespace zeplar {

struct OverlayState;

void render_frame(OverlayState& state);

// Replaces the two background bitmaps with copies of the latest capture.
void refresh_capture_bitmaps(OverlayState& state);

// After the overlay window has been moved and sized: the render target takes the overlay's
// size (target_width, target_height and the target itself).
void resize_render_target(OverlayState& state);

} // namespace zeplar
