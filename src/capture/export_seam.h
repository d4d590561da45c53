#pragma once
// Seam: what the export asks of the system: the little window that places the Save As
// dialog, the dialog itself and the folder it first opens in, the clipboard, and the local
// time for file names.
#include "base/handles.h"
#include "capture/local_time.h"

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

// How the Save As dialog ended: a path chosen, cancelled (or failed, or a path that is not
// valid Unicode: a replaced character would name another file), or a typed path longer than
// the longest one the system takes.
enum class DialogEnd : uint8_t { chosen, cancelled, path_too_long };
struct DialogAnswer {
    DialogEnd end = DialogEnd::cancelled;
    std::string path; // UTF-8, when chosen
};

// The system's Save As dialog owned by `owner`, offering `file_name` (at most 500 UTF-16
// units, a name or a full path), opening in `folder` (a full path; empty leaves the choice to
// the system, as does a folder that is not there), with the filter list (NUL-separated
// pairs, NUL-terminated) and the extension added to names typed without one. Asks before
// overwriting, wants an existing folder, refuses a read-only file and leaves the process's
// current folder as it was. Takes a path as long as the system takes one.
DialogAnswer show_save_dialog(WindowHandle owner, std::u16string_view file_name,
                              std::u16string_view folder, std::u16string_view filter,
                              std::u16string_view default_extension);

// The person's Pictures folder as a full path (UTF-8); none when the system names none or it
// is not there.
std::optional<std::string> pictures_folder();

// The system's Open dialog owned by `owner`, with the filter list as for the Save As dialog,
// for a file that exists. Cancelled (or failed, or a path that is not valid Unicode) gives
// no path.
DialogAnswer show_open_dialog(WindowHandle owner, std::u16string_view filter);

// The clipboard. Every format is made ready first, apart from it, so that a copy that can
// place nothing leaves the person's clipboard as it was; then the clipboard is opened,
// emptied and given what was made. An item the clipboard did not take is discarded.
struct ClipboardItem {
    uint32_t format = 0;  // the clipboard format
    uintptr_t handle = 0; // memory or a bitmap, the implementation's; 0 when none was made
};
// A device-independent bitmap (header and bottom-up rows) as CF_DIB.
ClipboardItem prepare_clipboard_dib(const std::vector<uint8_t>& dib);
// A PNG file as the registered format "PNG", which browsers, chat and office programs read.
ClipboardItem prepare_clipboard_png(const std::vector<uint8_t>& png);
// A bitmap compatible with the screen made from the top-down `bgra` rows, as CF_BITMAP; none
// when its rows could not all be set.
ClipboardItem prepare_clipboard_bitmap(uint32_t width, uint32_t height, const uint8_t* bgra);
// Frees an item that was not placed; nothing for none.
void discard_clipboard_item(ClipboardItem& item);
// Opening tries again for up to a second while another program holds it; false when it
// stayed held.
bool open_clipboard(WindowHandle owner);
void empty_clipboard();
// True when the clipboard took the item, which is then its own (the handle becomes 0).
bool place_clipboard_item(ClipboardItem& item);
void close_clipboard();

// The date and time on the person's clock, to the second.
LocalTime local_time_now();

} // namespace zeplar
