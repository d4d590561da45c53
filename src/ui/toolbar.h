#pragma once
// The floating toolbar: its layout, drawing and the hit tests over it and the open menu.
#include "base/geometry.h"
#include "overlay/state.h"

#include <cstdint>
#include <vector>

namespace zeplar {

struct RenderContext;

struct ToolbarItem {
    uint8_t id = 0; // a ToolbarButton value, or a tool's ToolKind value
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

struct ToolbarLayout {
    std::vector<ToolbarItem> items; // always 20, in toolbar order
    std::vector<float> separators;  // x of the five dividers
};

ToolbarLayout build_toolbar_layout(const UiState& ui);

// Draws the toolbar, writes back its measured width, then draws the open drop-down menu.
void draw_toolbar(UiState& ui, RenderContext& context);

// The click test over the toolbar and the open menu; a click outside an open menu closes it.
UiHit hit_test_ui(UiState& ui, Point point);

// Sets hovered_button and hovered_menu_item for the pointer position.
void update_hover(UiState& ui, Point point);

// Whether the point lies over the toolbar or the open menu's panel.
bool pointer_over_ui(const UiState& ui, Point point);

} // namespace zeplar
