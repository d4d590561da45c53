/*
 * Answers for a toolbar button or menu item by finding the tool or canvas it stands for and asking
 * tool_offered or canvas_offered; whatever stands for neither is offered in every mode.
 */
#include "overlay/live_screen.h"

namespace zeplar {

bool button_offered(const UiState& ui, ToolbarButton button) {
    if (is_tool(button)) {
        return tool_offered(ui, button_tool(button));
    }
    switch (button) {
    case ToolbarButton::snip:
        return tool_offered(ui, ToolKind::snip);
    case ToolbarButton::highlighter:
        return tool_offered(ui, ToolKind::highlighter);
    default:
        return true;
    }
}

bool menu_item_offered(const UiState& ui, const MenuItemId& item) {
    switch (item.kind) {
    case MenuItemKind::pipette:
        return tool_offered(ui, ToolKind::pipette);
    case MenuItemKind::canvas_mode:
        return canvas_offered(ui, item.canvas);
    default:
        return true;
    }
}

} // namespace zeplar
