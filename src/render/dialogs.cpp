#include "render/dialogs.h"

namespace zeplar {

// Draws nothing yet: the dialogs are not laid out.
void draw_dialog(RenderContext&, const OverlayState&) {}

} // namespace zeplar
