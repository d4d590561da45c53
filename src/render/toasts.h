#pragma once
// Transient chrome over the drawing: the status message, the snip overlay with its action
// bar, and the pipette loupe.
#include "base/geometry.h"
#include "capture/screen.h"
#include "overlay/state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeplar {

struct RenderContext;

struct SnipBarItem {
    SnipBarButton id = SnipBarButton::copy;
    Rect rect;
};

struct SnipBarLayout {
    Rect bar; // 368 x 40
    std::vector<SnipBarItem> buttons; // left to right
};

inline constexpr float SNIP_BAR_WIDTH = 368.0f;
inline constexpr float SNIP_BAR_HEIGHT = 40.0f;

// The action bar under a finished snip selection, or none while there is nothing to act on.
std::optional<SnipBarLayout> snip_bar_layout(const OverlayState& state);

// The status message as a pill 90 pixels above the bottom of the display under the pointer.
void draw_toast(RenderContext& context, const OverlayState& state);
// The pill's width for a message: 9.5 pixels a character and the padding, 180 to 580.
float toast_width(std::string_view text);

// The dimming with its prompt, or the selection's frame, size label and action bar.
void draw_snip_overlay(RenderContext& context, const OverlayState& state);
// "640 × 480 px": the selection's size in whole pixels.
std::string snip_size_label(const Rect& selection);

// The crosshair at the pointer and the bubble with the colour under it.
void draw_pipette_loupe(RenderContext& context, const OverlayState& state);
// The bubble's centre for a pointer on an overlay of the given size.
Point loupe_centre(Point pointer, float width, float height);

} // namespace zeplar
