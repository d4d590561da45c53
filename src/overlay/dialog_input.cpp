#include "overlay/dialog_input.h"

namespace zeplar {

// The dialogs have no layout yet, so nothing in them can be hovered or hit.
void dialog_pointer_move(OverlayState&, Point) {}

void dialog_click(OverlayState&, Point) {}

void dialog_key_down(OverlayState&, uint32_t) {}

} // namespace zeplar
