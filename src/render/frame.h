#pragma once
// One complete frame of the overlay, drawn from the state alone.

namespace zeplar {

struct OverlayState;
struct RenderContext;

// Background, shapes, the shape in progress, then the overlay's own chrome unless a capture
// is under way. Draws nothing without render objects. A lost device is rebuilt at once.
// Answers whether another frame is due: this one was lost with its device, no target could
// be had for it, or something on it moves by itself (a laser trail fading, a press ring
// growing).
bool render_frame(OverlayState& state);

// The objects bound to the device, made and discarded together. Making gives the context a
// render target and brush when it has none, then replaces both capture bitmaps with bitmaps
// of the state's pixels (a buffer that does not match the overlay size gets none); false,
// with nothing made, without render objects or when no target can be had. Discarding
// releases the bitmaps, the brush and the target; the factories and the stroke style stay.
bool make_device_resources(OverlayState& state);
void discard_device_resources(RenderContext& context);

// After a new capture: the capture bitmaps made again from it while there is a target. Without
// one (lost and not yet made again) they are made with it.
void refresh_capture_bitmaps(OverlayState& state);

// The show's way to the same: the screen bitmap is written over in place when it has the
// capture's size, and the blurred one is made when a frame first draws it (a show that never
// does pays nothing for it). Nothing without a target: both are made with it.
void update_capture_bitmaps(OverlayState& state);

// Makes the render target follow the overlay's size once the window has been moved.
void resize_render_target(OverlayState& state);

// The window and its target become layered (for the live screen, which shows through every
// clear pixel) or plain again; the device objects are made again on the next frame when the
// kind of target changes.
void set_layered_rendering(OverlayState& state, bool layered);

} // namespace zeplar
