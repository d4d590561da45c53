#pragma once
// The floating toolbar: its layout, drawing and the hit tests over it and the open menu.
#include "base/geometry.h"
#include "overlay/state.h"

#include <array>
#include <cstdint>
#include <optional>

namespace zeplar {

struct RenderContext;

struct ToolbarItem {
    ToolbarButton id = tool_button(ToolKind::freehand);
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

inline Rect item_rect(const ToolbarItem& item) {
    return Rect{item.left, item.top, item.right, item.bottom};
}

inline constexpr size_t TOOLBAR_ITEM_COUNT = 22;
inline constexpr size_t TOOLBAR_SEPARATOR_COUNT = 5;

// Fixed in size, so building it on every paint, move and click allocates nothing.
struct ToolbarLayout {
    std::array<ToolbarItem, TOOLBAR_ITEM_COUNT> items;     // in toolbar order, left to right
    std::array<float, TOOLBAR_SEPARATOR_COUNT> separators; // x of the dividers
};

// From toolbar_x, toolbar_y, toolbar_height and tool alone.
ToolbarLayout build_toolbar_layout(const UiState& ui);

// The width the toolbar takes with this tool: what a paint measures, known before one.
float measure_toolbar_width(const UiState& ui);

// The laid-out item with this id, if the toolbar has one.
std::optional<ToolbarItem> find_toolbar_item(const ToolbarLayout& layout, ToolbarButton id);

// Draws the toolbar, writes back its measured width, then draws the open drop-down menu. The
// toolbar comes from its picture in the context while it looks as when that was drawn.
void draw_toolbar(UiState& ui, RenderContext& context);
// The part of the frame the toolbar's picture covers: the toolbar with its shadows.
Rect toolbar_picture_area(const UiState& ui);

// The click test over the toolbar and the open menu; a click outside an open menu and off
// every toolbar button closes it.
UiHit hit_test_ui(UiState& ui, Point point);

// Sets hovered_button and hovered_menu_item for the pointer position.
void update_hover(UiState& ui, Point point);

// The toolbar shrunk to one square button while the pointer passes through the live screen:
// a click on it brings drawing back. Drawn at the origin of a target of its own size.
inline constexpr float RESUME_BUTTON_SIZE = 44.0f;
void draw_resume_button(RenderContext& context, bool hovered);

// Whether the point lies over the toolbar or the open menu's panel.
bool pointer_over_ui(const UiState& ui, Point point);

} // namespace zeplar
