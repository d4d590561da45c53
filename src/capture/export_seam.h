#pragma once
// Seam: what the export asks of the system: the little window that places the Save As
// dialog, the dialog itself, the clipboard, and the wall clock for file names.
#include "base/handles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeplar {

// A 1 x 1 top-most tool window at (x, y) on the virtual desktop, owned by `owner`, shown
// without taking the focus; null when it cannot be made.
WindowHandle create_anchor_window(WindowHandle owner, int32_t x, int32_t y);
void destroy_anchor_window(WindowHandle anchor);

// The system's Save As dialog owned by `owner`, offering `file_name` (at most 500 UTF-16
// units), with the filter list (NUL-separated pairs, NUL-terminated) and the extension
// added to names typed without one. Asks before overwriting and wants an existing folder.
// The chosen path, or none when the user cancelled or the dialog failed.
std::optional<std::u16string> show_save_dialog(WindowHandle owner, std::u16string_view file_name,
                                               std::u16string_view filter,
                                               std::u16string_view default_extension);

// Empties the clipboard and puts the picture on it twice: as the device-independent bitmap
// `dib` (header and bottom-up rows, CF_DIB) and as a bitmap made from the top-down `bgra`
// rows (CF_BITMAP). False only when the clipboard could not be opened; a format that fails
// later is left out.
bool put_clipboard_image(WindowHandle owner, const std::vector<uint8_t>& dib, uint32_t width,
                         uint32_t height, const uint8_t* bgra);

// Whole seconds since 1970-01-01 00:00 UTC; negative for a clock set before that.
int64_t unix_time_seconds();

} // namespace zeplar
