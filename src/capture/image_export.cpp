/*
 * Turns a finished picture into a PNG or PDF file at a path the person picks, or into clipboard
 * formats. A save asks for the path first, then encodes the pixels in memory and hands the bytes
 * to write_saved_file; the outcome travels back as a SaveResult, which save_failure_reason puts
 * into words. A successful write updates LAST_SAVE_FOLDER, from which the next dialog takes its
 * starting folder. Saves take red-first pixels, while the clipboard copy takes blue-first ones and
 * reorders them for its PNG. Clipboard handles are made before the clipboard is opened, and those
 * it does not take are freed here.
 */
#include "capture/image_export.h"

#include "base/files.h"
#include "base/utf8.h"
#include "capture/codec/jpeg_encoder.h"
#include "capture/codec/pdf.h"
#include "capture/codec/png_encoder.h"
#include "capture/export_seam.h"
#include "settings/settings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace zeplar {

namespace {

constexpr size_t DIALOG_NAME_UNITS = 500;
constexpr size_t DIB_HEADER_BYTES = 40;
// 96 dots per 0.0254 m come to 3779.5 per metre, rounded up.
constexpr int32_t PIXELS_PER_METRE_96_DPI = 3780;

void put_le32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

void put_le16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

} // namespace

std::u16string dialog_file_name(std::string_view default_name) {
    std::u16string out;
    for (size_t i = 0; i < default_name.size();) {
        const char32_t c = next_code_point(default_name, i);
        const size_t units = c < 0x10000 ? 1 : 2;
        // Counted before appending, so a surrogate pair is never split: with 499 units in place, a
        // character above U+FFFF would make 501, and the name ends there.
        if (out.size() + units > DIALOG_NAME_UNITS) {
            break;
        }
        append_utf16(out, c);
    }
    return out;
}

namespace {

// The folder of the last save, UI thread only.
std::optional<std::string> LAST_SAVE_FOLDER;

} // namespace

std::optional<std::string> folder_of(std::string_view path) {
    const size_t cut = path.find_last_of("\\/");
    // A separator at index 0 has nothing before it, so "\a.png" counts as having no folder; this
    // also keeps path[cut - 1] below in range.
    if (cut == std::string_view::npos || cut == 0) {
        return std::nullopt;
    }
    // A drive's root keeps its separator.
    const size_t end = path[cut - 1] == ':' ? cut + 1 : cut;
    // For "C:\a.png" cut is 2 and path[1] is the colon, so end is 3; for "C:\out\a.png" cut and
    // end are both 6.
    return std::string(path.substr(0, end));
}

std::string save_dialog_folder() {
    if (LAST_SAVE_FOLDER) {
        return *LAST_SAVE_FOLDER;
    }
    return pictures_folder().value_or(std::string());
}

void remember_save_folder(std::string_view saved_path) {
    // A path without a folder leaves the folder remembered earlier in place.
    if (auto folder = folder_of(saved_path)) {
        LAST_SAVE_FOLDER = std::move(folder);
    }
}

void forget_save_folder() {
    LAST_SAVE_FOLDER.reset();
}

DialogAnswer ask_save_path(WindowHandle owner, std::string_view default_name,
                           std::u16string_view filter, std::u16string_view default_extension) {
    // The converted strings are temporaries that live until the call returns, so the views of them
    // hold while the dialog is open.
    return show_save_dialog(owner, dialog_file_name(default_name),
                            utf8_to_utf16(save_dialog_folder()), filter, default_extension);
}

std::string png_path(std::string chosen) {
    // Lower-cased in a copy, so "A.PNG" keeps its spelling; "a.jpg" becomes "a.jpg.png", its own
    // ending kept. A name under four characters is compared whole, as substr would otherwise start
    // out of range.
    std::string tail = chosen.size() >= 4 ? chosen.substr(chosen.size() - 4) : chosen;
    for (char& c : tail) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (tail != ".png") {
        chosen += ".png";
    }
    return chosen;
}

SaveResult saved_to(std::string path) {
    SaveResult r;
    r.status = SaveStatus::saved;
    r.path = std::move(path);
    return r;
}

SaveResult save_failed(SaveReason reason) {
    SaveResult r;
    r.status = SaveStatus::failed;
    r.reason = reason;
    return r;
}

SaveResult save_failed(uint32_t system_error) {
    // Reported as the program's own reason, so memory that ran out reads the same whether the
    // system or the encoder met it.
    if (system_error == NOT_ENOUGH_MEMORY_CODE) {
        return save_failed(SaveReason::not_enough_memory);
    }
    SaveResult r;
    r.status = SaveStatus::failed;
    r.system_error = system_error;
    return r;
}

SaveResult write_saved_file(const std::string& path, const Bytes& bytes) {
    const SystemError error = replace_file_content(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (error != NO_ERROR_CODE) {
        return save_failed(error);
    }
    // The next dialog opens where this file went; a failed save leaves it where it was.
    remember_save_folder(path);
    return saved_to(path);
}

std::string save_failure_reason(const SaveResult& result, Language language) {
    // The reason goes first: a result that has one leaves system_error at 0, which would be worded
    // as a system error.
    if (result.reason) {
        return std::string(save_reason(*result.reason, language));
    }
    std::string words = system_error_message(result.system_error);
    return words.empty() ? system_error_reason(result.system_error, language) : words;
}

namespace {

// A dialog that ended without a path: a cancel says nothing, a path too long is told.
SaveResult unsaved(const DialogAnswer& answer) {
    // A default SaveResult has the status cancelled.
    return answer.end == DialogEnd::path_too_long ? save_failed(SaveReason::path_too_long)
                                                  : SaveResult{};
}

} // namespace

SaveResult save_png(WindowHandle owner, std::string_view default_name, uint32_t width,
                    uint32_t height, const PixelBuffer& rgba, const std::vector<PngChunk>& extra) {
    const Language language = current_settings().language;
    std::string offered(default_name);
    std::string path;
    // If "a.jpg" is chosen and "a.jpg.png" exists, the dialog returns offering the latter.
    // Choosing it leaves png_path nothing to add, so path equals the choice and the loop ends with
    // the replacement confirmed.
    for (;;) {
        const DialogAnswer chosen = ask_save_path(
            owner, offered, save_filter(SaveKind::png, language), default_extension(SaveKind::png));
        if (chosen.end != DialogEnd::chosen) {
            return unsaved(chosen);
        }
        path = png_path(chosen.path);
        // The dialog asked about replacing the name chosen, not the one with ".png" added.
        if (path == chosen.path || !file_exists(path)) {
            break;
        }
        offered = path;
    }
    try {
        const EncodedFile png = encode_png(picture_view(rgba, width, height), extra);
        // The picture fits the format here, so the encoder can only have run out of memory.
        return png ? write_saved_file(path, png.bytes) : save_failed(SaveReason::not_enough_memory);
    } catch (const std::bad_alloc&) {
        return save_failed(SaveReason::not_enough_memory);
    }
}

SaveResult save_pdf(WindowHandle owner, std::string_view default_name, uint32_t width,
                    uint32_t height, const PixelBuffer& rgba) {
    const Language language = current_settings().language;
    const DialogAnswer chosen =
        ask_save_path(owner, default_name, save_filter(SaveKind::pdf, language),
                      default_extension(SaveKind::pdf));
    if (chosen.end != DialogEnd::chosen) {
        return unsaved(chosen);
    }
    const std::string& path = chosen.path;
    // Checked before encoding, so that an empty result from build_pdf below can be read as memory
    // that ran out.
    if (width > JPEG_MAX_SIDE || height > JPEG_MAX_SIDE) {
        return save_failed(SaveReason::picture_too_large);
    }
    try {
        const EncodedFile pdf = build_pdf(picture_view(rgba, width, height));
        // The picture fits the format here, so the encoder can only have run out of memory.
        return pdf ? write_saved_file(path, pdf.bytes) : save_failed(SaveReason::not_enough_memory);
    } catch (const std::bad_alloc&) {
        return save_failed(SaveReason::not_enough_memory);
    }
}

PixelBuffer red_first(const PixelBuffer& bgra) {
    PixelBuffer out(bgra.size());
    // Blue 10, green 20, red 30 come out as 30, 20, 10; the source's fourth byte is ignored. Bytes
    // after the last whole pixel are not read.
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
        out[i] = bgra[i + 2];
        out[i + 1] = bgra[i + 1];
        out[i + 2] = bgra[i];
        out[i + 3] = 255;
    }
    return out;
}

Bytes clipboard_dib(uint32_t width, uint32_t height, const PixelBuffer& bgra) {
    // Widened before multiplying, so a wide row does not overflow 32 bits. Four bytes per pixel
    // also meet the format's 4-byte row alignment without padding.
    const size_t row = size_t{width} * 4;
    Bytes dib(DIB_HEADER_BYTES + row * height, 0);
    uint8_t* h = dib.data();
    put_le32(h, DIB_HEADER_BYTES);
    put_le32(h + 4, width);
    put_le32(h + 8, height); // positive: rows bottom to top
    put_le16(h + 12, 1);     // planes
    put_le16(h + 14, 32);    // bits per pixel
    put_le32(h + 16, 0);     // BI_RGB
    put_le32(h + 20, static_cast<uint32_t>(row * height));
    put_le32(h + 24, PIXELS_PER_METRE_96_DPI);
    put_le32(h + 28, PIXELS_PER_METRE_96_DPI);
    // Colours used and important stay 0.
    const size_t rows = std::min<size_t>(height, bgra.size() / std::max<size_t>(row, 1));
    // A buffer shorter than the picture gives just its whole rows, and the others stay zero. The
    // divisor of at least 1 above covers a width of 0.
    for (size_t y = 0; y < rows; ++y) {
        // With width 2 and height 3 a row is 8 bytes, so the top row (y = 0) goes to offset 40 + 2
        // * 8 = 56, the last in the file order.
        std::memcpy(dib.data() + DIB_HEADER_BYTES + (height - 1 - y) * row, bgra.data() + y * row,
                    row);
    }
    return dib;
}

bool copy_image_to_clipboard(WindowHandle owner, uint32_t width, uint32_t height,
                             const PixelBuffer& bgra) {
    // Dividing avoids the overflow that width * height * 4 could have: 3 x 2 needs 24 bytes, and
    // 23 / 4 / 3 gives 1, below 2. Zero width is ruled out first, as it divides.
    if (width == 0 || height == 0 || bgra.empty() || bgra.size() / 4 / width < height) {
        return false;
    }
    std::array<ClipboardItem, 3> items{};
    try {
        // The slow copying and encoding come before the clipboard is opened, since other programs
        // cannot use it meanwhile. A format that fails keeps handle 0 and is passed over later.
        items[0] = prepare_clipboard_dib(clipboard_dib(width, height, bgra));
        // The PNG wants red first and opaque pixels (its copy is freed at once); a picture it
        // cannot encode goes without.
        const Bytes png = [&] {
            const PixelBuffer rgba = red_first(bgra);
            return encode_png(picture_view(rgba, width, height)).bytes;
        }();
        if (!png.empty()) {
            items[1] = prepare_clipboard_png(png);
        }
    } catch (const std::bad_alloc&) {
        // What was made before memory ran out still goes.
    }
    // Outside the try, so it is still attempted after memory ran out above; it reports failure by
    // a zero handle.
    items[2] = prepare_clipboard_bitmap(width, height, bgra.data());
    const auto discard_all = [&] {
        for (ClipboardItem& item : items) {
            discard_clipboard_item(item);
        }
    };
    // Nothing to give: the person's clipboard keeps what it holds.
    if (std::all_of(items.begin(), items.end(),
                    [](const ClipboardItem& i) { return i.handle == 0; }) ||
        !open_clipboard(owner)) {
        discard_all();
        return false;
    }
    // Must follow opening and precede placing: it makes the owner window the clipboard's owner and
    // removes old formats, which would otherwise stay beside the new picture.
    empty_clipboard();
    bool placed = false;
    for (ClipboardItem& item : items) {
        if (item.handle == 0) {
            continue;
        }
        // Success zeroes the handle, because the system owns the memory from then on and freeing
        // it here would be wrong. One refusal does not stop the remaining formats.
        if (place_clipboard_item(item)) {
            placed = true;
        } else {
            discard_clipboard_item(item); // refused: still ours
        }
    }
    close_clipboard();
    return placed;
}

} // namespace zeplar
