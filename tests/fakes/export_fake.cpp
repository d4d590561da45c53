#include "fake_export.h"

namespace zeplar {

fake::Export& fake::export_log() {
    static Export e;
    return e;
}

void fake::reset_export() {
    export_log() = Export{};
}

WindowHandle create_anchor_window(WindowHandle owner, int32_t x, int32_t y) {
    fake::Export& e = fake::export_log();
    e.calls.push_back("anchor " + std::to_string(x) + " " + std::to_string(y));
    e.anchor_owner = owner;
    return e.anchor;
}

void destroy_anchor_window(WindowHandle) {
    fake::export_log().calls.push_back("destroy_anchor");
}

std::optional<std::u16string> show_save_dialog(WindowHandle owner, std::u16string_view file_name,
                                               std::u16string_view filter,
                                               std::u16string_view default_extension) {
    fake::Export& e = fake::export_log();
    e.calls.push_back("dialog");
    e.dialog_owner = owner;
    e.dialog_file_name = file_name;
    e.dialog_filter = filter;
    e.dialog_extension = default_extension;
    if (e.during_dialog) {
        e.during_dialog();
    }
    return e.dialog_answer;
}

bool put_clipboard_image(WindowHandle owner, const std::vector<uint8_t>& dib, uint32_t width,
                         uint32_t height, const uint8_t* bgra) {
    fake::Export& e = fake::export_log();
    e.calls.push_back("clipboard " + std::to_string(width) + " " + std::to_string(height));
    if (!e.clipboard_opens) {
        return false;
    }
    e.clipboard_owner = owner;
    e.clipboard_dib = dib;
    e.clipboard_bitmap.assign(bgra, bgra + size_t{width} * height * 4);
    return true;
}

int64_t unix_time_seconds() {
    return fake::export_log().now;
}

} // namespace zeplar
