#include "overlay/actions.h"

namespace zeplar {

// No button or menu item is laid out yet, so none can be hit.
void run_button_action(OverlayState&, uint8_t, Point) {}

void run_menu_action(OverlayState&, const MenuItemId&, float) {}

bool drag_slider(OverlayState&, float) {
    return false;
}

} // namespace zeplar
