#pragma once
// One complete frame of the overlay, drawn from the state alone.

namespace zeplar {

struct OverlayState;

// Background, shapes, the shape in progress, then the overlay's own chrome unless a capture
// is under way. Draws nothing without render objects.
void render_frame(OverlayState& state);

// Replaces the two background bitmaps with copies of the latest capture, releasing the old
// ones. A capture whose buffer does not match the overlay size gets no bitmap.
void refresh_capture_bitmaps(OverlayState& state);

// Makes the render target follow the overlay's size once the window has been moved.
void resize_render_target(OverlayState& state);

} // namespace zeplar
