#include "ui/toolbar.h"

namespace zeplar {

// Draws nothing yet: the toolbar is not laid out.
void draw_toolbar(UiState&, RenderContext&) {}

} // namespace zeplar
