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
