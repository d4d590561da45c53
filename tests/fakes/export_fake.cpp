/*
 * Plays the save and open dialogs, the clipboard and the clock from one shared log: a test sets
 * answers and failures in it, runs the code under test, then reads back what was asked. Clipboard
 * data goes through two stages. A prepare function stores the bytes under a new handle, and that
 * handle ends either placed, which moves the bytes into the log's clipboard, or discarded, which
 * drops them. Both endings erase the stored entry and zero the caller's handle, so neither can
 * happen twice to one item.
 */
#include "fake_export.h"

#include "capture/image_export.h"

#include <map>
#include <new>

namespace zeplar {

namespace {

// Indexed by the value of ClipboardFormat, so the order here must follow that enum.
constexpr const char* FORMAT_NAMES[] = {"dib", "png", "bitmap"};

// What each made item holds, by handle.
struct Made {
    fake::ClipboardFormat format;
    std::vector<uint8_t> bytes;
    std::string size; // " W H" of a bitmap
};
// An entry lives here only until its item is placed, discarded or swept away by reset_export; a
// handle without an entry is treated as no item.
std::map<uintptr_t, Made>& made_items() {
    static std::map<uintptr_t, Made> items;
    return items;
}

// The call is logged before the failure checks, so a test also sees a preparation that failed.
// Empty bytes count as a failure, and a failed item is returned default-made and leaves
// items_alive alone.
ClipboardItem make_item(fake::ClipboardFormat format, std::vector<uint8_t> bytes, std::string call,
                        std::string size = {}) {
    fake::Export& e = fake::export_log();
    e.calls.push_back(std::move(call));
    if (e.clipboard_memory_runs_out || e.unprepared_formats.count(format) > 0 || bytes.empty()) {
        return {};
    }
    // Counting starts at 1 because handle 0 means no item. The counter outlives reset_export, so a
    // handle kept from before a reset cannot match a newer item.
    static uintptr_t next = 1;
    const uintptr_t handle = next++;
    made_items()[handle] = Made{format, std::move(bytes), std::move(size)};
    ++e.items_alive;
    return {static_cast<uint32_t>(format) + 1, handle};
}

} // namespace

fake::Export& fake::export_log() {
    static Export e;
    return e;
}

// Assigning over the log keeps its address, so references from export_log stay valid. The items
// must go along with it, since items_alive returns to 0 here.
void fake::reset_export() {
    export_log() = Export{};
    made_items().clear();
    forget_save_folder(); // the program's memory of the last save, as at a new start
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

DialogAnswer show_save_dialog(WindowHandle owner, std::u16string_view file_name,
                              std::u16string_view folder, std::u16string_view filter,
                              std::u16string_view default_extension) {
    fake::Export& e = fake::export_log();
    e.calls.push_back("dialog");
    e.dialog_owner = owner;
    e.dialog_file_name = file_name;
    e.dialog_file_names.emplace_back(file_name);
    e.dialog_folders.emplace_back(folder);
    e.dialog_filter = filter;
    e.dialog_extension = default_extension;
    // Runs after the request is recorded and before any answer is read, so the callback can check
    // the request and still change the answer.
    if (e.during_dialog) {
        e.during_dialog();
    }
    if (e.dialog_path_too_long) {
        return {DialogEnd::path_too_long, {}};
    }
    std::optional<std::string> answer = e.dialog_answer;
    // An empty entry in the queue is a cancel and is used up like any other. With {none, "a"}
    // queued, the first opening cancels, the second gives "a" and the third falls back to
    // dialog_answer.
    if (!e.later_answers.empty()) {
        answer = e.later_answers.front();
        e.later_answers.pop_front();
    }
    return answer ? DialogAnswer{DialogEnd::chosen, *answer} : DialogAnswer{};
}

DialogAnswer show_open_dialog(WindowHandle owner, std::u16string_view filter) {
    fake::Export& e = fake::export_log();
    e.calls.push_back("open_dialog");
    e.dialog_owner = owner;
    e.open_filter = filter;
    if (e.during_dialog) {
        e.during_dialog();
    }
    return e.open_answer ? DialogAnswer{DialogEnd::chosen, *e.open_answer} : DialogAnswer{};
}

ClipboardItem prepare_clipboard_dib(const std::vector<uint8_t>& dib) {
    return make_item(fake::ClipboardFormat::dib, dib, "prepare dib");
}

ClipboardItem prepare_clipboard_png(const std::vector<uint8_t>& png) {
    return make_item(fake::ClipboardFormat::png, png, "prepare png");
}

// Reads width * height * 4 bytes from bgra: 2 by 3 copies 24 bytes and logs "prepare bitmap 2 3".
// A zero side gives no bytes, which make_item refuses.
ClipboardItem prepare_clipboard_bitmap(uint32_t width, uint32_t height, const uint8_t* bgra) {
    const std::string size = " " + std::to_string(width) + " " + std::to_string(height);
    return make_item(fake::ClipboardFormat::bitmap,
                     std::vector<uint8_t>(bgra, bgra + size_t{width} * height * 4),
                     "prepare bitmap" + size, size);
}

// An item already placed or discarded has handle 0, so a second discard neither logs nor counts.
void discard_clipboard_item(ClipboardItem& item) {
    const auto found = made_items().find(item.handle);
    if (item.handle == 0 || found == made_items().end()) {
        return;
    }
    fake::Export& e = fake::export_log();
    e.calls.push_back(std::string("discard ") +
                      FORMAT_NAMES[static_cast<size_t>(found->second.format)]);
    made_items().erase(found);
    --e.items_alive;
    item.handle = 0;
}

bool open_clipboard(WindowHandle owner) {
    fake::Export& e = fake::export_log();
    e.calls.push_back("open_clipboard");
    if (!e.clipboard_opens) {
        return false;
    }
    e.clipboard_owner = owner;
    e.clipboard_open = true;
    return true;
}

void empty_clipboard() {
    fake::Export& e = fake::export_log();
    e.calls.push_back("empty_clipboard");
    e.clipboard_dib.clear();
    e.clipboard_png.clear();
    e.clipboard_bitmap.clear();
}

bool place_clipboard_item(ClipboardItem& item) {
    fake::Export& e = fake::export_log();
    const auto found = made_items().find(item.handle);
    if (item.handle == 0 || found == made_items().end()) {
        return false;
    }
    const fake::ClipboardFormat format = found->second.format;
    e.calls.push_back(std::string("place ") + FORMAT_NAMES[static_cast<size_t>(format)] +
                      found->second.size);
    // A refused item keeps its entry and handle, so it still counts as alive and the caller still
    // has to discard it. The attempt is already logged.
    if (!e.clipboard_open || e.refused_formats.count(format) > 0) {
        return false;
    }
    std::vector<uint8_t>& slot = format == fake::ClipboardFormat::dib   ? e.clipboard_dib
                                 : format == fake::ClipboardFormat::png ? e.clipboard_png
                                                                        : e.clipboard_bitmap;
    slot = std::move(found->second.bytes);
    made_items().erase(found);
    --e.items_alive;
    item.handle = 0;
    return true;
}

// The placed bytes stay in the log after closing, for a test to compare.
void close_clipboard() {
    fake::Export& e = fake::export_log();
    e.calls.push_back("close_clipboard");
    e.clipboard_open = false;
}

std::optional<std::string> pictures_folder() {
    return fake::export_log().pictures;
}

LocalTime local_time_now() {
    return fake::export_log().now;
}

} // namespace zeplar
