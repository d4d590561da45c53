#pragma once
// The modal dialogs drawn inside the overlay.

namespace zeplar {

struct RenderContext;
struct OverlayState;

// Draws the open dialog over everything else.
void draw_dialog(RenderContext& context, const OverlayState& state);

} // namespace zeplar
