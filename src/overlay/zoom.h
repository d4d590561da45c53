#pragma once
// Zooming the frozen screen from the wheel and the keys, and what the handlers ask of the view.
#include "base/geometry.h"

namespace zeplar {

struct OverlayState;

// Steps the zoom of the display under the pointer and shows the factor. Both answer whether
// a frame is due: not during a drag, which keeps the view still.
bool change_zoom(OverlayState& state, int steps);
// Back to 1x everywhere, with the factor shown.
bool reset_zoom(OverlayState& state);

// The desktop point shown at a screen point.
Point desktop_point(const OverlayState& state, Point screen);
// The pointer's desktop point.
Point desktop_pointer(const OverlayState& state);

// While a drag runs, a text waits for its characters or a curve for its bend, the view keeps
// still, so what is being made stays under the pointer that makes it.
bool view_stands_still(const OverlayState& state);

} // namespace zeplar
