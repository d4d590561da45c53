#pragma once
// The highlighter's tint: where a stroke passes, the canvas beneath is multiplied by its
// colour, so dark letters stay dark and white paper takes the colour. Highlighters lie on the
// canvas beneath every other shape, so none hides a note, a mask or a blur.
#include "base/colour.h"
#include "base/geometry.h"
#include "capture/screen.h"

#include <span>

namespace zeplar {

struct RenderContext;
struct OverlayState;

// Each channel of each pixel times the colour's, rounded to the nearest level; alpha is kept.
PixelBuffer tinted_pixels(const PixelBuffer& pixels, Rgb colour);
// The same rule for one colour.
ColourF tinted_colour(ColourF beneath, Rgb colour);

// A stroke through the points with flat ends, tinting the canvas once wherever it passes.
void draw_highlighter(RenderContext& context, const OverlayState& state,
                      std::span<const Point> points, Rgb colour, float width);

// Every finished highlighter shape but the one left out, in list order, then the one being
// drawn.
void draw_highlighters(RenderContext& context, const OverlayState& state);

// Gives back the tinted copies; they are made again from the capture as frames need them.
void drop_tinted_bitmaps(RenderContext& context);

} // namespace zeplar
