#pragma once
// Strokes made of several primitives, shared by the shapes and the icon glyphs.
#include "base/colour.h"
#include "base/geometry.h"

#include <vector>

namespace zeplar {

struct RenderContext;

// Straight segments through the points as recorded; one point is a dot as wide as the stroke.
void draw_polyline(RenderContext& context, const std::vector<Point>& points, ColourF colour,
                   float width);
// A shaft and a filled head ending at end; under 4 pixels a plain line.
void draw_arrow(RenderContext& context, Point start, Point end, ColourF colour, float width);
// A quadratic Bézier from start through the pull of control to end.
void draw_curve(RenderContext& context, Point start, Point control, Point end, ColourF colour,
                float width);

} // namespace zeplar
