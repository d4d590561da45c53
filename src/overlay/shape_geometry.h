#pragma once
// Sizes that follow from a shape's own numbers, shared by the drawing, picking and editing.
#include "base/geometry.h"

namespace zeplar {

struct TextShape;

// Font size of a committed text for the given stroke width.
inline float text_font_size(float stroke_width) {
    return 3.5f * stroke_width + 14.0f;
}

// The badge disc's radius for a stroke width.
float badge_radius(float width);

// The rectangle a text shape is laid out in, and the part of it its letters take: as wide as
// its characters at about seven tenths of the font size each (the allowance the status
// message's pill makes too), never wider than the layout.
Rect text_layout_box(const TextShape& text);
Rect text_ink_box(const TextShape& text);

// A text's plate: its letters' box with room around them, rounded by plate_radius. Drawn,
// picked and moved with the text.
Rect text_plate_box(const TextShape& text);
float plate_radius(float font_size);
// What a text paints: its plate when it has one, else its letters.
Rect text_paint_box(const TextShape& text);

} // namespace zeplar
