/*
 * Plays the save dialog, clipboard and wall clock from one shared record that holds both the
 * scripted answers and the log of what was asked. Calls are logged before any refusal, so failed
 * attempts appear too. Placing data works only between open_clipboard and close_clipboard.
 */
#include "fake_export.h"

#include <new>

namespace zeplar {

namespace {

// False when the test refuses the format; the memory running out throws as it would.
bool accepts(fake::ClipboardFormat format) {
    const fake::Export& e = fake::export_log();
    // Tested first, so a closed clipboard gives false even when memory is set to run out.
    if (!e.clipboard_open) {
        return false;
    }
    if (e.clipboard_memory_runs_out) {
        throw std::bad_alloc();
    }
    return e.refused_formats.count(format) == 0;
}

} // namespace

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

std::optional<std::string> show_save_dialog(WindowHandle owner, std::u16string_view file_name,
                                            std::u16string_view filter,
                                            std::u16string_view default_extension) {
    fake::Export& e = fake::export_log();
    e.calls.push_back("dialog");
    e.dialog_owner = owner;
    e.dialog_file_name = file_name;
    e.dialog_file_names.emplace_back(file_name);
    e.dialog_filter = filter;
    e.dialog_extension = default_extension;
    // Runs after the arguments are stored and before the answer is chosen, so the hook can inspect
    // the request or still change the reply.
    if (e.during_dialog) {
        e.during_dialog();
    }
    // A queued nullopt is a cancel and uses up its turn; dialog_answer serves once the queue is
    // empty.
    if (!e.later_answers.empty()) {
        std::optional<std::string> answer = e.later_answers.front();
        e.later_answers.pop_front();
        return answer;
    }
    return e.dialog_answer;
}

bool open_clipboard(WindowHandle owner) {
    fake::Export& e = fake::export_log();
    e.calls.push_back("open_clipboard");
    // A refused opening leaves the earlier contents and owner untouched.
    if (!e.clipboard_opens) {
        return false;
    }
    e.clipboard_owner = owner;
    e.clipboard_open = true;
    e.clipboard_dib.clear();
    e.clipboard_png.clear();
    e.clipboard_bitmap.clear();
    return true;
}

bool place_clipboard_dib(const std::vector<uint8_t>& dib) {
    fake::Export& e = fake::export_log();
    e.calls.push_back("place dib");
    // accepts runs before the empty check, so exhausted memory throws even for empty data.
    if (!accepts(fake::ClipboardFormat::dib) || dib.empty()) {
        return false;
    }
    e.clipboard_dib = dib;
    return true;
}

bool place_clipboard_png(const std::vector<uint8_t>& png) {
    fake::Export& e = fake::export_log();
    e.calls.push_back("place png");
    if (!accepts(fake::ClipboardFormat::png) || png.empty()) {
        return false;
    }
    e.clipboard_png = png;
    return true;
}

bool place_clipboard_bitmap(uint32_t width, uint32_t height, const uint8_t* bgra) {
    fake::Export& e = fake::export_log();
    e.calls.push_back("place bitmap " + std::to_string(width) + " " + std::to_string(height));
    if (!accepts(fake::ClipboardFormat::bitmap)) {
        return false;
    }
    // Four bytes per pixel, multiplied as size_t: 2 by 3 pixels read 24 bytes, which bgra must
    // supply.
    e.clipboard_bitmap.assign(bgra, bgra + size_t{width} * height * 4);
    return true;
}

void close_clipboard() {
    fake::Export& e = fake::export_log();
    e.calls.push_back("close_clipboard");
    // The contents stay, so a test can read them after closing.
    e.clipboard_open = false;
}

int64_t unix_time_seconds() {
    return fake::export_log().now;
}

} // namespace zeplar
