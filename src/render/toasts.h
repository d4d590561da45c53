#pragma once
// The status message, drawn as a pill near the bottom of the display under the pointer.
#include <string_view>

namespace zeplar {

struct OverlayState;
struct RenderContext;

// The status message as a pill 90 pixels above the bottom of the display under the pointer.
void draw_toast(RenderContext& context, const OverlayState& state);
// The pill's width for a message: 9.5 pixels a character and the padding, 180 to 580.
float toast_width(std::string_view text);

} // namespace zeplar
