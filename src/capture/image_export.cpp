#include "capture/image_export.h"

#include "base/files.h"
#include "base/utf8.h"
#include "capture/export_seam.h"
#include "capture/png_encoder.h"
#include "overlay/state.h"
#include "overlay/window.h"
#include "settings/settings.h"

#include <algorithm>
#include <cstring>

namespace zeplar {

namespace {

constexpr size_t DIALOG_NAME_UNITS = 500;
constexpr size_t DIB_HEADER_BYTES = 40;
constexpr int32_t PIXELS_PER_METRE_96_DPI = 3780;

void append_utf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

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

AnchorPoint dialog_anchor_point(const OverlayState& state, int32_t pointer_x, int32_t pointer_y) {
    int64_t left = state.origin_x, top = state.origin_y, width = state.width, height = state.height;
    if (const MonitorInfo* m = display_at(state.monitors, pointer_x, pointer_y)) {
        left = m->left;
        top = m->top;
        width = m->width;
        height = m->height;
    }
    return AnchorPoint{static_cast<int32_t>(left + width / 2),
                       static_cast<int32_t>(top + height / 2)};
}

WindowHandle create_dialog_anchor(const OverlayState& state, WindowHandle overlay_window) {
    const ScreenPoint pointer = cursor_position();
    const AnchorPoint at = dialog_anchor_point(state, pointer.x, pointer.y);
    return create_anchor_window(overlay_window, at.x, at.y);
}

std::u16string dialog_file_name(std::string_view default_name) {
    std::u16string out;
    for (size_t i = 0; i < default_name.size();) {
        const char32_t c = next_code_point(default_name, i);
        const size_t units = c < 0x10000 ? 1 : 2;
        if (out.size() + units > DIALOG_NAME_UNITS) {
            break;
        }
        append_utf16(out, c);
    }
    return out;
}

std::string dialog_path_utf8(std::u16string_view path) {
    std::string out;
    for (size_t i = 0; i < path.size() && path[i] != 0; ++i) {
        const char16_t u = path[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < path.size() && path[i + 1] >= 0xDC00 &&
            path[i + 1] < 0xE000) {
            append_utf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (path[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

std::optional<std::string> ask_save_path(WindowHandle owner, std::string_view default_name,
                                         std::u16string_view filter,
                                         std::u16string_view default_extension) {
    const std::optional<std::u16string> chosen =
        show_save_dialog(owner, dialog_file_name(default_name), filter, default_extension);
    if (!chosen) {
        return std::nullopt;
    }
    return dialog_path_utf8(*chosen);
}

std::string png_path(std::string chosen) {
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

std::optional<std::string> save_png(WindowHandle owner, std::string_view default_name,
                                    uint32_t width, uint32_t height, const PixelBuffer& rgba) {
    const Language language = current_settings().language;
    const std::optional<std::string> chosen =
        ask_save_path(owner, default_name, save_filter(SaveKind::png, language),
                      default_extension(SaveKind::png));
    if (!chosen) {
        return std::nullopt;
    }
    const std::string path = png_path(*chosen);
    const std::optional<Bytes> png = encode_png(rgba.data(), rgba.size(), width, height);
    if (!png ||
        !write_file_replacing(
            path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()))) {
        return std::nullopt;
    }
    return path;
}

Bytes clipboard_dib(uint32_t width, uint32_t height, const PixelBuffer& bgra) {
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
    for (size_t y = 0; y < rows; ++y) {
        std::memcpy(dib.data() + DIB_HEADER_BYTES + (height - 1 - y) * row, bgra.data() + y * row,
                    row);
    }
    return dib;
}

bool copy_image_to_clipboard(WindowHandle owner, uint32_t width, uint32_t height,
                             const PixelBuffer& bgra) {
    if (width == 0 || height == 0 || bgra.empty() || bgra.size() / 4 / width < height) {
        return false;
    }
    return put_clipboard_image(owner, clipboard_dib(width, height, bgra), width, height,
                               bgra.data());
}

} // namespace zeplar
