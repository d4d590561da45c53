#pragma once
// Changing a placed shape: its extent, moving it, resizing it by a handle, and its colour,
// width and opacity. Plain operations on one Shape; the history step is the caller's.
#include "overlay/state.h"

#include <optional>

namespace zeplar {

// The extent of a shape's geometry in desktop pixels, without its stroke: the corners of a
// rectangle, an ellipse's box or a blur region, the points of a stroke, a line, an arrow or
// a curve (its control point included), a badge's disc and target, a text's letters.
Rect shape_extent(const Shape& shape);

// How far a shape's paint reaches past its extent: half its stroke.
float shape_reach(const Shape& shape);

// Every point of the shape moves by delta; nothing else changes (a badge keeps its number,
// a blur region shows what lies under its new place).
void move_shape(Shape& shape, Point delta);

// The shape as it was before a handle drag, resized by the drag's vector. A side or corner
// handle moves that side or corner of the extent while the opposite one stays; dragged past
// it, the shape turns over. keep_proportions scales both directions alike (a side handle
// widens the other direction about its middle). A text grows its font instead and stays
// upright. The point handles move the start, control or end point of a line, an arrow or a
// curve; keep_proportions keeps a line's or an arrow's direction.
Shape resized_shape(const Shape& before, SelectionHandle handle, Point delta,
                    bool keep_proportions);

// Whether the kind carries eight box handles or the handles of its points.
bool has_point_handles(const Shape& shape);

// The stroke width of a shape: for a text, the width whose font size it has; none for blur.
std::optional<float> shape_width(const Shape& shape);

// Restyling. Each says whether the shape changed: a kind without that property (a blur has
// no colour, width or opacity, a text no opacity) or the same value changes nothing. A text
// takes a width as the font size that width gives new text.
bool set_shape_colour(Shape& shape, Rgb colour);
// The look of a shape, and the shape given a look taken from one of its kind.
ShapeStyle shape_style(const Shape& shape);
void apply_style(Shape& shape, const ShapeStyle& style);
bool set_shape_width(Shape& shape, float width);
bool set_shape_opacity(Shape& shape, float opacity);
// A text's plate; false for another kind or the plate it has.
bool set_text_backdrop(Shape& shape, TextBackdrop backdrop);

} // namespace zeplar
