#pragma once
// Taking a finished picture out of the overlay: the Save As dialog and the window that
// places it, PNG files, and the clipboard.
#include "base/handles.h"
#include "capture/bytes.h"
#include "capture/export_texts.h"
#include "capture/screen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The default name as the dialog gets it: UTF-16, at most 500 units (a character that does
// not fit whole is left out).
std::u16string dialog_file_name(std::string_view default_name);
// The dialog's answer up to its first NUL, as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string dialog_path_utf8(std::u16string_view path);

// The chosen path, or none when the user cancelled or the dialog failed.
std::optional<std::string> ask_save_path(WindowHandle owner, std::string_view default_name,
                                         std::u16string_view filter,
                                         std::u16string_view default_extension);

// The path a PNG is written to: as chosen when it ends in ".png" in any case, else with
// ".png" appended.
std::string png_path(std::string chosen);

// Asks for a path (PNG filter in the language of the current settings) and writes the picture
// there as a PNG. rgba: width x height x 4 bytes, red first. The file is replaced whole or
// not at all. The written path, or none (cancelled, or the file could not be written).
std::optional<std::string> save_png(WindowHandle owner, std::string_view default_name,
                                    uint32_t width, uint32_t height, const PixelBuffer& rgba);

// The clipboard's device-independent bitmap of a picture: a 40-byte BITMAPINFOHEADER (32
// bits, BI_RGB, 96 dpi, positive height) and the rows bottom to top, pixels unchanged.
Bytes clipboard_dib(uint32_t width, uint32_t height, const PixelBuffer& bgra);

// Puts the picture (captured order, blue first) on the clipboard. False when nothing was
// attempted: an empty picture, or a clipboard that cannot be opened.
bool copy_image_to_clipboard(WindowHandle owner, uint32_t width, uint32_t height,
                             const PixelBuffer& bgra);

} // namespace zeplar
