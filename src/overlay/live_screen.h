#pragma once
// The live screen: which tools and canvases work without a frozen picture, and the mode's
// plain questions.
#include "overlay/state.h"

namespace zeplar {

constexpr bool live(const UiState& ui) {
    return ui.screen_mode != ScreenMode::frozen;
}

constexpr bool passing_through(const UiState& ui) {
    return ui.screen_mode == ScreenMode::live_passing;
}

// The blur, the snip, the picker and the highlighter (which tints the pixels beneath) read
// the frozen picture; the live screen has none.
constexpr bool works_live(ToolKind tool) {
    return tool != ToolKind::blur && tool != ToolKind::snip && tool != ToolKind::pipette &&
           tool != ToolKind::highlighter;
}

// Whether the tool can be chosen in the overlay's mode.
constexpr bool tool_offered(const UiState& ui, ToolKind tool) {
    return !live(ui) || works_live(tool);
}

// The boards and the blurred copy cover the desktop with a picture: on the live screen only
// the desktop itself is offered.
constexpr bool canvas_offered(const UiState& ui, CanvasMode mode) {
    return !live(ui) || mode == CanvasMode::screen;
}

// The canvas drawn under the shapes: the live screen keeps the frozen overlay's choice for
// the next frozen show and shows the desktop meanwhile.
constexpr CanvasMode shown_canvas(const UiState& ui) {
    return live(ui) ? CanvasMode::screen : ui.canvas_mode;
}

// Whether the toolbar button can be pressed in the overlay's mode.
bool button_offered(const UiState& ui, ToolbarButton button);

// Whether the menu item can be chosen in the overlay's mode.
bool menu_item_offered(const UiState& ui, const MenuItemId& item);

} // namespace zeplar
