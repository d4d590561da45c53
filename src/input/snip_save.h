#pragma once
// Saving or copying a snipped region, one display or the whole desktop, and the window the
// Save As dialog opens over.
#include "base/geometry.h"
#include "base/handles.h"
#include "capture/screen.h"

#include <cstdint>

namespace zeplar {

struct OverlayState;

// Where the dialog's anchor goes: the centre of the first display holding the pointer, else
// of the first display, else of the overlay's own rectangle.
struct AnchorPoint {
    int32_t x = 0;
    int32_t y = 0;
};
AnchorPoint dialog_anchor_point(const OverlayState& state, int32_t pointer_x, int32_t pointer_y);

// A tiny top-most window at that point on the display under the pointer, owned by the
// overlay window, to own the dialog so it opens in front of the overlay and on that display.
// Destroy it with destroy_anchor_window once the save has returned.
WindowHandle create_dialog_anchor(const OverlayState& state, WindowHandle overlay_window);

enum class ExportKind : uint8_t { png = 0, pdf = 1, clipboard = 2 };

// display: a MonitorInfo index, or WHOLE_DESKTOP (also what an unknown index gets). Takes a
// fresh picture of the overlay without its chrome, cuts the display out and saves or copies
// it; shows its own message on success and nothing when cancelled or failed.
void save_display(OverlayState& state, uint64_t display, ExportKind kind);

// True when the point hit a button of the snip action bar and its action ran; the selection
// is then gone.
bool run_snip_action(OverlayState& state, Point point);

// Saves an opened picture again as PNG, offering its own file: the whole picture, with the
// part its display shows as it is now (with the drawing) and the rest as read. Nothing
// without an opened picture.
void save_opened_picture(OverlayState& state);

// The selected snip onto the clipboard, with its message; the selection stays.
void copy_snip_selection(OverlayState& state);

// A rectangle of a picture in whole pixels.
struct PixelRect {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The snip rectangle in whole pixels of a width x height picture (both > 0): corners in any
// order, rounded halves away from zero, kept inside the picture, at least 1 x 1.
PixelRect snip_crop_rect(const Rect& snip, uint32_t width, uint32_t height);

struct CroppedPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    PixelBuffer pixels;
};

// The snip selection cut out of a picture of the overlay's size.
CroppedPicture snip_region_pixels(const OverlayState& state, const PixelBuffer& picture);

} // namespace zeplar
