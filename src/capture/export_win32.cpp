#include "capture/export_seam.h"

#include <windows.h>

#include <commdlg.h>

#include <cstring>

namespace zeplar {

namespace {

constexpr size_t FILE_BUFFER_UNITS = 512;
constexpr size_t DIB_HEADER_BYTES = 40;

static_assert(sizeof(wchar_t) == sizeof(char16_t));

const wchar_t* wide(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

// The clipboard's own bitmap: one compatible with the screen, filled from the top-down rows.
HBITMAP screen_bitmap(uint32_t width, uint32_t height, const uint8_t* bgra) {
    HDC screen = GetDC(nullptr);
    if (!screen) {
        return nullptr;
    }
    HBITMAP bitmap =
        CreateCompatibleBitmap(screen, static_cast<int>(width), static_cast<int>(height));
    if (bitmap) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = static_cast<LONG>(width);
        info.bmiHeader.biHeight = -static_cast<LONG>(height); // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        HDC memory = CreateCompatibleDC(screen);
        SetDIBits(memory ? memory : screen, bitmap, 0, height, bgra, &info, DIB_RGB_COLORS);
        if (memory) {
            DeleteDC(memory);
        }
    }
    ReleaseDC(nullptr, screen);
    return bitmap;
}

} // namespace

WindowHandle create_anchor_window(WindowHandle owner, int32_t x, int32_t y) {
    HWND anchor =
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"STATIC", L"ZeplarAnchor",
                        WS_POPUP | WS_VISIBLE, x, y, 1, 1, owner, nullptr, nullptr, nullptr);
    if (anchor) {
        SetWindowPos(anchor, HWND_TOPMOST, x, y, 1, 1, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
    return anchor;
}

void destroy_anchor_window(WindowHandle anchor) {
    if (anchor) {
        DestroyWindow(anchor);
    }
}

std::optional<std::u16string> show_save_dialog(WindowHandle owner, std::u16string_view file_name,
                                               std::u16string_view filter,
                                               std::u16string_view default_extension) {
    wchar_t buffer[FILE_BUFFER_UNITS] = {};
    const size_t units = std::min<size_t>(file_name.size(), 500); // the caller cut it already
    std::memcpy(buffer, file_name.data(), units * sizeof(wchar_t));
    // The views are not NUL-terminated: the filter keeps its own NULs, the extension is copied.
    const std::u16string filter_list(filter);
    const std::u16string extension(default_extension);

    OPENFILENAMEW dialog{};
    static_assert(sizeof(OPENFILENAMEW) == 152);
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = wide(filter_list);
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = FILE_BUFFER_UNITS;
    dialog.lpstrDefExt = wide(extension);
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    if (!GetSaveFileNameW(&dialog)) {
        return std::nullopt;
    }
    size_t length = 0;
    while (length < FILE_BUFFER_UNITS && buffer[length] != 0) {
        ++length;
    }
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), length);
}

bool put_clipboard_image(WindowHandle owner, const std::vector<uint8_t>& dib, uint32_t width,
                         uint32_t height, const uint8_t* bgra) {
    if (!OpenClipboard(owner)) {
        return false;
    }
    EmptyClipboard();
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, dib.size())) {
        if (void* p = GlobalLock(memory)) {
            std::memcpy(p, dib.data(), dib.size());
            GlobalUnlock(memory);
            // The clipboard owns the memory once it took it; otherwise it is ours to free.
            if (!SetClipboardData(CF_DIB, memory)) {
                GlobalFree(memory);
            }
        } else {
            GlobalFree(memory);
        }
    }
    static_assert(sizeof(BITMAPINFOHEADER) == DIB_HEADER_BYTES);
    if (HBITMAP bitmap = screen_bitmap(width, height, bgra)) {
        if (!SetClipboardData(CF_BITMAP, bitmap)) {
            DeleteObject(bitmap);
        }
    }
    CloseClipboard();
    return true;
}

int64_t unix_time_seconds() {
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const int64_t ticks =
        static_cast<int64_t>((uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
    // FILETIME counts 100-nanosecond ticks since 1601-01-01.
    constexpr int64_t TICKS_1601_TO_1970 = 116444736000000000;
    return (ticks - TICKS_1601_TO_1970) / 10000000;
}

} // namespace zeplar
