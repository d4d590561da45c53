#include "render/frame.h"

#include "overlay/state.h"

namespace zeplar {

// Frames are drawn once the renderer is in place; until then the overlay shows nothing.
void render_frame(OverlayState&) {}

void refresh_capture_bitmaps(OverlayState&) {}

void resize_render_target(OverlayState&) {}

} // namespace zeplar
