#pragma once
// Annotations: finished shapes, the shape being dragged, the curve being bent, the text being
// typed and the brush cursor, all drawn through the canvas primitives.
#include "base/colour.h"
#include "base/geometry.h"

#include <cstdint>
#include <vector>

namespace zeplar {

struct RenderContext;
struct OverlayState;
struct Shape;

struct TextShape;

// The badge disc's radius for a stroke width.
float badge_radius(float width);

// The rectangle a text shape is laid out in, and the part of it its letters take: as wide as
// its characters at about seven tenths of the font size each (the allowance the status
// message's pill makes too), never wider than the layout.
Rect text_layout_box(const TextShape& text);
Rect text_ink_box(const TextShape& text);

// Straight segments through the points as recorded; one point is a dot as wide as the stroke.
void draw_polyline(RenderContext& context, const std::vector<Point>& points, ColourF colour,
                   float width);
// A shaft and a filled head ending at end; under 4 pixels a plain line.
void draw_arrow(RenderContext& context, Point start, Point end, ColourF colour, float width);
// A quadratic Bézier from start through the pull of control to end.
void draw_curve(RenderContext& context, Point start, Point control, Point end, ColourF colour,
                float width);
// A numbered disc, always opaque in the colour's red, green and blue.
void draw_badge(RenderContext& context, Point centre, uint64_t number, ColourF colour, float width);

// A blur region shows the context's blurred capture bitmap; without it the region is skipped.
void draw_shape(RenderContext& context, const Shape& shape);

// The drag preview of the current tool; call while a drag is under way.
void draw_preview(RenderContext& context, const OverlayState& state);
// The curve being bent through the pointer; call while a curve is pending.
void draw_pending_curve(RenderContext& context, const OverlayState& state);
// The text being typed with its caret; call while text entry is active.
void draw_typed_text(RenderContext& context, const OverlayState& state);
// The stroke-size cursor at the pointer.
void draw_brush_cursor(RenderContext& context, const OverlayState& state);

} // namespace zeplar
