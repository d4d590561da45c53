#pragma once
// The first layer of every frame: the frozen screen, its blurred copy or a plain board.

namespace zeplar {

struct RenderContext;
struct OverlayState;

// A missing capture bitmap falls back to a plain colour of its own.
void draw_background(RenderContext& context, const OverlayState& state);
// The zoomed display's part of the same background, magnified without smoothing; the caller
// clips it to the display. A board clears what the clip leaves open.
void draw_zoomed_background(RenderContext& context, const OverlayState& state);

} // namespace zeplar
