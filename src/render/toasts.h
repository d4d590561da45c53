#pragma once
// Transient chrome over the drawing: the status message, the snip overlay with its action
// bar, and the pipette loupe.
#include "base/geometry.h"
#include "capture/screen.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zeplar {

struct RenderContext;
struct OverlayState;

// id: 0 copy, 1 PNG, 2 PDF, 3 cancel.
struct SnipBarButton {
    uint8_t id = 0;
    Rect rect;
};

struct SnipBarLayout {
    Rect bar; // 368 x 40
    std::vector<SnipBarButton> buttons;
};

inline constexpr float SNIP_BAR_WIDTH = 368.0f;
inline constexpr float SNIP_BAR_HEIGHT = 40.0f;

// The display under the pointer, on which messages, prompts and dialogs are centred; its
// rectangle in overlay coordinates is monitor_rect.
const MonitorInfo* monitor_under_cursor(const OverlayState& state);
Rect monitor_rect(const OverlayState& state, const MonitorInfo& monitor);

// The action bar under a finished snip selection, or none while there is nothing to act on.
std::optional<SnipBarLayout> snip_bar_layout(const OverlayState& state);

void draw_toast(RenderContext& context, const OverlayState& state);
void draw_snip_overlay(RenderContext& context, const OverlayState& state);
void draw_pipette_loupe(RenderContext& context, const OverlayState& state);

} // namespace zeplar
