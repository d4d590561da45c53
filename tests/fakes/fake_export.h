#pragma once
// The Save As dialog, its anchor window, the clipboard and the wall clock, made up and
// recorded.
#include "capture/export_seam.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zeplar::fake {

struct Export {
    // What the dialog answers; none is a cancel.
    std::optional<std::u16string> dialog_answer;
    std::function<void()> during_dialog; // runs while the dialog is "open"
    bool clipboard_opens = true;
    int64_t now = 1700000000;
    WindowHandle anchor = reinterpret_cast<WindowHandle>(0xA0C4);

    // "anchor X Y", "destroy_anchor", "dialog", "clipboard W H", in order.
    std::vector<std::string> calls;
    WindowHandle anchor_owner = nullptr;
    WindowHandle dialog_owner = nullptr;
    std::u16string dialog_file_name;
    std::u16string dialog_filter;
    std::u16string dialog_extension;
    WindowHandle clipboard_owner = nullptr;
    std::vector<uint8_t> clipboard_dib;
    std::vector<uint8_t> clipboard_bitmap; // the top-down rows given for CF_BITMAP
};

Export& export_log();
void reset_export();

} // namespace zeplar::fake
