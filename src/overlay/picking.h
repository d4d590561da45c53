#pragma once
// Which placed shape lies under a desktop point.
#include "overlay/state.h"

#include <optional>
#include <vector>

namespace zeplar {

// How far a point is from what the shape paints, in desktop pixels: from its outline, or 0
// inside a mask, a blur region, a badge's disc or a text's letters.
float shape_distance(const Shape& shape, Point point);

// How near the outline a point must be to pick the shape, in desktop pixels where the desktop
// is shown at `scale` screen pixels to one: half its width, and 2 screen pixels, but at least
// 4 screen pixels; kinds without a width take 4 screen pixels.
float pick_tolerance(const Shape& shape, float scale = 1.0f);

// Whether the point picks the shape: within its tolerance of it.
bool shape_at(const Shape& shape, Point point, float scale = 1.0f);

// Of the shapes within their tolerance of the point, the one whose paint is nearest to it (the
// topmost of those as near), as its place in the list; none over empty canvas.
std::optional<size_t> pick_shape(const std::vector<Shape>& shapes, Point point,
                                 float scale = 1.0f);

} // namespace zeplar
