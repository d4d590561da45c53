#pragma once
// The Save As dialog, its anchor window, the Pictures folder, the clipboard and the local
// time, made up and recorded.
#include "capture/export_seam.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zeplar::fake {

enum class ClipboardFormat : uint8_t { dib, png, bitmap };

struct Export {
    // What the dialog answers; none is a cancel. Answers queued in later_answers come first,
    // one per opening, for a dialog that is asked again.
    std::optional<std::string> dialog_answer;
    std::deque<std::optional<std::string>> later_answers;
    bool dialog_path_too_long = false;   // the typed path did not fit the dialog's buffer
    std::optional<std::string> open_answer; // what the Open dialog answers; none is a cancel
    std::u16string open_filter;
    std::function<void()> during_dialog; // runs while the dialog is "open"
    bool clipboard_opens = true;
    std::set<ClipboardFormat> refused_formats;    // placing these fails
    std::set<ClipboardFormat> unprepared_formats; // these cannot be made (a failed SetDIBits)
    bool clipboard_memory_runs_out = false;       // no format can be made
    LocalTime now{2023, 11, 14, 22, 13, 20};
    std::optional<std::string> pictures = std::string("C:\\Users\\Ann\\Pictures");
    WindowHandle anchor = reinterpret_cast<WindowHandle>(0xA0C4);

    // "anchor X Y", "destroy_anchor", "dialog", "prepare dib", "prepare png",
    // "prepare bitmap W H", "open_clipboard", "empty_clipboard", "place dib", "place png",
    // "place bitmap", "discard dib", "close_clipboard", ... in order.
    std::vector<std::string> calls;
    WindowHandle anchor_owner = nullptr;
    WindowHandle dialog_owner = nullptr;
    std::u16string dialog_file_name;
    std::vector<std::u16string> dialog_file_names; // every opening's, in order
    std::vector<std::u16string> dialog_folders;    // every opening's folder, in order
    std::u16string dialog_filter;
    std::u16string dialog_extension;
    WindowHandle clipboard_owner = nullptr;
    bool clipboard_open = false;
    int items_alive = 0; // made and neither placed nor discarded
    // What the clipboard holds (emptied by empty_clipboard).
    std::vector<uint8_t> clipboard_dib;
    std::vector<uint8_t> clipboard_png;
    std::vector<uint8_t> clipboard_bitmap; // the top-down rows given for CF_BITMAP
};

Export& export_log();
void reset_export();

} // namespace zeplar::fake
