#pragma once
// The pipette's loupe: a crosshair at the pointer and a bubble with the colour under it.
#include "base/geometry.h"

namespace zeplar {

struct OverlayState;
struct RenderContext;

// The crosshair at the pointer and the bubble with the colour under it.
void draw_pipette_loupe(RenderContext& context, const OverlayState& state);
// The bubble's centre for a pointer on an overlay of the given size.
Point loupe_centre(Point pointer, float width, float height);

} // namespace zeplar
