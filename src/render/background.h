#pragma once
// The first layer of every frame: the frozen screen, its blurred copy or a plain board.

namespace zeplar {

struct RenderContext;
struct OverlayState;

// A missing capture bitmap falls back to a plain colour of its own.
void draw_background(RenderContext& context, const OverlayState& state);

} // namespace zeplar
