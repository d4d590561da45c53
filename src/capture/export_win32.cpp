#include "capture/export_seam.h"

#include "base/gdi_win32.h"
#include "base/kernel_win32.h"
#include "base/text_win32.h"

#include <windows.h>

#include <commdlg.h>

#include <cstring>

namespace zeplar {

namespace {

constexpr size_t FILE_BUFFER_UNITS = 512;
constexpr size_t DIB_HEADER_BYTES = 40;
constexpr ULONGLONG CLIPBOARD_PATIENCE_MS = 1000;
constexpr DWORD CLIPBOARD_RETRY_MS = 20;

static_assert(sizeof(wchar_t) == sizeof(char16_t));

const wchar_t* wide(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

// The clipboard's own bitmap: one compatible with the screen, filled from the top-down rows.
GdiObject<HBITMAP> screen_bitmap(uint32_t width, uint32_t height, const uint8_t* bgra) {
    const ScreenDc screen(GetDC(nullptr));
    if (!screen) {
        return GdiObject<HBITMAP>();
    }
    GdiObject<HBITMAP> bitmap(
        CreateCompatibleBitmap(screen.handle, static_cast<int>(width), static_cast<int>(height)));
    if (bitmap) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = static_cast<LONG>(width);
        info.bmiHeader.biHeight = -static_cast<LONG>(height); // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        const MemoryDc memory(CreateCompatibleDC(screen.handle));
        SetDIBits(memory ? memory.handle : screen.handle, bitmap.handle, 0, height, bgra, &info,
                  DIB_RGB_COLORS);
    }
    return bitmap;
}

// Movable memory holding the bytes, handed to the clipboard, which owns it once it took it.
bool place_memory(UINT format, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        return false;
    }
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!memory) {
        return false;
    }
    void* p = GlobalLock(memory.handle);
    if (!p) {
        return false;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(memory.handle);
    if (!SetClipboardData(format, memory.handle)) {
        return false;
    }
    memory.release(); // the clipboard's now
    return true;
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

std::optional<std::string> show_save_dialog(WindowHandle owner, std::u16string_view file_name,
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
    // The current folder stays where it was (it would otherwise follow every save and keep a
    // removable drive in use); a read-only file is refused here rather than by the write.
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR |
                   OFN_NOREADONLYRETURN;
    if (!GetSaveFileNameW(&dialog)) {
        return std::nullopt;
    }
    size_t length = 0;
    while (length < FILE_BUFFER_UNITS && buffer[length] != 0) {
        ++length;
    }
    return strict_utf8(std::wstring_view(buffer, length));
}

bool open_clipboard(WindowHandle owner) {
    // Another program holding the clipboard for a moment is the usual reason a copy fails.
    const ULONGLONG give_up = GetTickCount64() + CLIPBOARD_PATIENCE_MS;
    while (!OpenClipboard(owner)) {
        if (GetTickCount64() >= give_up) {
            return false;
        }
        Sleep(CLIPBOARD_RETRY_MS);
    }
    EmptyClipboard();
    return true;
}

bool place_clipboard_dib(const std::vector<uint8_t>& dib) {
    return place_memory(CF_DIB, dib);
}

bool place_clipboard_png(const std::vector<uint8_t>& png) {
    const UINT format = RegisterClipboardFormatW(L"PNG");
    return format != 0 && place_memory(format, png);
}

bool place_clipboard_bitmap(uint32_t width, uint32_t height, const uint8_t* bgra) {
    static_assert(sizeof(BITMAPINFOHEADER) == DIB_HEADER_BYTES);
    GdiObject<HBITMAP> bitmap = screen_bitmap(width, height, bgra);
    if (!bitmap || !SetClipboardData(CF_BITMAP, bitmap.handle)) {
        return false;
    }
    bitmap.release(); // the clipboard's now
    return true;
}

void close_clipboard() {
    CloseClipboard();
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
