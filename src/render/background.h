#pragma once
// The first layer of every frame: the frozen screen, its blurred copy or a plain board.
#include "base/colour.h"
#include "base/geometry.h"

#include <optional>

#include "base/colour.h"

#include <cstdint>

namespace zeplar {

enum class CanvasMode : uint8_t;

struct RenderContext;
struct OverlayState;

// What the canvas shows beneath the drawing: a capture bitmap (source 1 the frozen screen, 2
// its blurred copy) or, with source 0, one flat colour (a board, or a missing capture's
// stand-in).
struct CanvasPaint {
    uint8_t source = 0;
    ColourF flat;
};
CanvasPaint canvas_paint(RenderContext& context, const OverlayState& state);

// A missing capture bitmap falls back to a plain colour of its own.
void draw_background(RenderContext& context, const OverlayState& state);
// The zoomed display's part of the same background, magnified without smoothing; the caller
// clips it to the display. A board clears what the clip leaves open.
void draw_zoomed_background(RenderContext& context, const OverlayState& state);

// The colour a board canvas is cleared with, as its pixels come out; none for the two modes
// that show the screen.
std::optional<Rgb> board_pixel(CanvasMode mode);

// Dims the part of the display an opened picture does not cover, as outside a snip.
void draw_opened_picture_frame(RenderContext& context, const OverlayState& state);

} // namespace zeplar
