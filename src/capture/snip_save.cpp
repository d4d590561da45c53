#include "capture/snip_save.h"

namespace zeplar {

// Nothing can be saved or copied yet.
void save_display(OverlayState&, uint64_t, ExportKind) {}

bool run_snip_action(OverlayState&, Point) {
    return false;
}

void copy_snip_selection(OverlayState&) {}

} // namespace zeplar
