#pragma once
// The picked shape's dashed box and handles, drawn over the drawing with the other chrome,
// so no capture for an export holds them.

namespace zeplar {

struct RenderContext;
struct OverlayState;

// Dash and gap of the box's outline, screen pixels.
inline constexpr float SELECTION_DASH = 5.0f;
inline constexpr float SELECTION_GAP = 3.0f;

// The box as one path of dashes, then each handle as a white square with a blue edge, at
// the places the selection's layout gives the hit test. Nothing without a selection.
void draw_selection(RenderContext& context, const OverlayState& state);

} // namespace zeplar
