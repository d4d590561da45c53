#include "ui/toolbar.h"

#include "ui/menus.h"

namespace zeplar {

// The toolbar is not laid out yet: no buttons, nothing drawn, every click on the canvas.
ToolbarLayout build_toolbar_layout(const UiState&) {
    return {};
}

void draw_toolbar(UiState&, RenderContext&) {}

UiHit hit_test_ui(UiState&, Point) {
    return UiHit{};
}

void update_hover(UiState&, Point) {}

bool pointer_over_ui(const UiState& ui, Point point) {
    const Rect toolbar{ui.toolbar_x, ui.toolbar_y, ui.toolbar_x + ui.toolbar_width,
                       ui.toolbar_y + ui.toolbar_height};
    if (contains(toolbar, point)) {
        return true;
    }
    const auto panel = open_menu_panel(ui);
    return panel && contains(*panel, point);
}

} // namespace zeplar
