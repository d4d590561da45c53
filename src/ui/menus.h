#pragma once
// The drop-down menus under the toolbar: their layout, placement, drawing and hover rule.
#include "base/geometry.h"
#include "overlay/state.h"

#include <optional>
#include <string>
#include <vector>

namespace zeplar {

struct RenderContext;

// One clickable element of a menu: what it stands for and where it lies.
struct MenuItem {
    MenuItemId id;
    Rect rect;
};

struct MenuLayout {
    MenuKind kind = MenuKind::none;
    Rect panel;
    std::vector<MenuItem> items; // in drawing order
};

// The open menu's layout, rebuilt from the state on every paint, hover and click; none when
// no menu is open.
std::optional<MenuLayout> build_menu_layout(const UiState& ui);

// The panel of the open menu, or none when no menu is open.
std::optional<Rect> open_menu_panel(const UiState& ui);

// The rectangle of the open menu's first item of that kind, or none.
std::optional<Rect> find_menu_item_rect(const UiState& ui, MenuItemKind kind);

// Whether the item is the hovered one: same kind, and the payload that kind is told by.
bool menu_item_matches(const MenuItem& item, const std::optional<MenuItemId>& hovered);

// Draws the open menu's panel and items; nothing when no menu is open.
void draw_open_menu(const UiState& ui, RenderContext& context);

// The display menu's row title for a display index (WHOLE_DESKTOP for the desktop row).
std::string display_row_title(const std::vector<MonitorInfo>& displays, uint64_t index,
                              Language language);

} // namespace zeplar
