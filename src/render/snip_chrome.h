#pragma once
// The snip tool's chrome: the dimming with its prompt, the selection's frame and size label,
// and the action bar, as one layout that drawing and hit testing share.
#include "base/geometry.h"
#include "overlay/state.h"

#include <optional>
#include <string>
#include <vector>

namespace zeplar {

struct RenderContext;

struct SnipBarItem {
    SnipBarButton id = SnipBarButton::copy;
    Rect rect;
};

struct SnipBarLayout {
    Rect bar;                         // 456 x 40
    std::vector<SnipBarItem> buttons; // left to right
};

inline constexpr float SNIP_BAR_WIDTH = 456.0f;
inline constexpr float SNIP_BAR_HEIGHT = 40.0f;

// The action bar under a finished snip selection, or none while there is nothing to act on.
std::optional<SnipBarLayout> snip_bar_layout(const OverlayState& state);

// The dimming with its prompt, or the selection's frame, size label and action bar.
void draw_snip_overlay(RenderContext& context, const OverlayState& state);
// "640 × 480 px": the selection's size in whole pixels.
std::string snip_size_label(const Rect& selection);

} // namespace zeplar
