#include "ui/menus.h"

namespace zeplar {

// No menu has a layout yet, so no panel covers the canvas.
std::optional<Rect> open_menu_panel(const UiState&) {
    return std::nullopt;
}

} // namespace zeplar
