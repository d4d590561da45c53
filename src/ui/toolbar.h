#pragma once
// The floating toolbar.

namespace zeplar {

struct RenderContext;
struct UiState;

// Draws the toolbar and then the open drop-down menu over it.
void draw_toolbar(UiState& ui, RenderContext& context);

} // namespace zeplar
