#pragma once
// The drop-down menus under the toolbar.
#include "base/geometry.h"

#include <optional>

namespace zeplar {

struct UiState;

// The panel of the open menu, or none when no menu is open.
std::optional<Rect> open_menu_panel(const UiState& ui);

} // namespace zeplar
