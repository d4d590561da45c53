#pragma once
// Zooming the frozen screen from the wheel and the keys.
#include "base/geometry.h"

namespace zeplar {

struct OverlayState;

// Steps the zoom of the display under the pointer and shows the factor. Both answer whether
// a frame is due: not while the view stands still (a drag, a text typed, a curve bent).
bool change_zoom(OverlayState& state, int steps);
// Back to 1x everywhere, with the factor shown.
bool reset_zoom(OverlayState& state);

} // namespace zeplar
