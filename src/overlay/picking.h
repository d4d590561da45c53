#pragma once
// Which placed shape lies under a desktop point.
#include "overlay/state.h"

#include <optional>
#include <vector>

namespace zeplar {

// How far a point is from what the shape paints, in desktop pixels: from its outline, or 0
// inside a mask, a blur region, a badge's disc or a text's letters.
float shape_distance(const Shape& shape, Point point);

// How near the outline a point must be to pick the shape: max(4, width / 2 + 2); kinds
// without a width take 4.
float pick_tolerance(const Shape& shape);

// Whether the point picks the shape: within its tolerance of it.
bool shape_at(const Shape& shape, Point point);

// The topmost shape within its tolerance of the point, as its place in the list; none over
// empty canvas.
std::optional<size_t> pick_shape(const std::vector<Shape>& shapes, Point point);

} // namespace zeplar
