#pragma once
// The pointer as the model reads it: the desktop point under it through the zoom, the display
// under it, whether a drag holds it, and the colour under a point.
#include "base/colour.h"
#include "base/geometry.h"

namespace zeplar {

struct MonitorInfo;
struct OverlayState;

// The desktop point shown at a screen point.
Point desktop_point(const OverlayState& state, Point screen);
// The pointer's desktop point.
Point desktop_pointer(const OverlayState& state);

// The display under the pointer, on which messages, prompts and dialogs are centred; its
// rectangle in overlay coordinates is monitor_rect.
const MonitorInfo* monitor_under_cursor(const OverlayState& state);
Rect monitor_rect(const OverlayState& state, const MonitorInfo& monitor);

// A shape, snip, toolbar, slider or picked-shape drag holds the pointer.
bool drag_running(const OverlayState& state);

// While a drag runs, a text waits for its characters or a curve for its bend, the view keeps
// still, so what is being made stays under the pointer that makes it.
bool view_stands_still(const OverlayState& state);

// The colour under a point of the overlay: from the pipette's picture when it holds the
// whole overlay, else from the frozen screen, else white.
Rgb sample_colour(const OverlayState& state, Point point);

} // namespace zeplar
