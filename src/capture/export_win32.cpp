#include "capture/export_seam.h"

#include "base/gdi_win32.h"
#include "base/kernel_win32.h"
#include "base/text_win32.h"

#include <windows.h>

#include <cderr.h>
#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstring>
#include <vector>

namespace zeplar {

namespace {

// The longest path the system takes, 32767 units, and its NUL.
constexpr size_t FILE_BUFFER_UNITS = 32768;
constexpr size_t DIB_HEADER_BYTES = 40;
constexpr ULONGLONG CLIPBOARD_PATIENCE_MS = 1000;
constexpr DWORD CLIPBOARD_RETRY_MS = 20;

static_assert(sizeof(wchar_t) == sizeof(char16_t));

const wchar_t* wide(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

// Movable memory holding the bytes; none when it cannot be had.
HGLOBAL memory_of(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        return nullptr;
    }
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!memory) {
        return nullptr;
    }
    void* p = GlobalLock(memory.handle);
    if (!p) {
        return nullptr;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(memory.handle);
    return static_cast<HGLOBAL>(memory.release());
}

ClipboardItem item_of(UINT format, void* handle) {
    return {format, reinterpret_cast<uintptr_t>(handle)};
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

DialogAnswer show_save_dialog(WindowHandle owner, std::u16string_view file_name,
                              std::u16string_view folder, std::u16string_view filter,
                              std::u16string_view default_extension) {
    std::vector<wchar_t> buffer(FILE_BUFFER_UNITS, L'\0');
    const size_t units = std::min<size_t>(file_name.size(), 500); // the caller cut it already
    std::memcpy(buffer.data(), file_name.data(), units * sizeof(wchar_t));
    // The views are not NUL-terminated: the filter keeps its own NULs, the extension is copied.
    const std::u16string filter_list(filter);
    const std::u16string extension(default_extension);
    const std::u16string initial_folder(folder);

    OPENFILENAMEW dialog{};
    static_assert(sizeof(OPENFILENAMEW) == 152);
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = wide(filter_list);
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrDefExt = wide(extension);
    // A folder gone since (a removed drive, a deleted folder) leaves the choice to the system.
    const DWORD attributes =
        initial_folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide(initial_folder));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        dialog.lpstrInitialDir = wide(initial_folder);
    }
    // The current folder stays where it was (it would otherwise follow every save and keep a
    // removable drive in use); a read-only file is refused here rather than by the write.
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR |
                   OFN_NOREADONLYRETURN;
    if (!GetSaveFileNameW(&dialog)) {
        // What was typed did not fit even so: no cancel, the person is told.
        return {CommDlgExtendedError() == FNERR_BUFFERTOOSMALL ? DialogEnd::path_too_long
                                                               : DialogEnd::cancelled,
                {}};
    }
    size_t length = 0;
    while (length < buffer.size() && buffer[length] != 0) {
        ++length;
    }
    auto path = strict_utf8(std::wstring_view(buffer.data(), length));
    return path ? DialogAnswer{DialogEnd::chosen, std::move(*path)} : DialogAnswer{};
}

DialogAnswer show_open_dialog(WindowHandle owner, std::u16string_view filter) {
    std::vector<wchar_t> buffer(FILE_BUFFER_UNITS, L'\0');
    const std::u16string filter_list(filter);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = wide(filter_list);
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    // As the Save As dialog: the current folder stays where it was.
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog)) {
        return {};
    }
    size_t length = 0;
    while (length < buffer.size() && buffer[length] != 0) {
        ++length;
    }
    auto path = strict_utf8(std::wstring_view(buffer.data(), length));
    return path ? DialogAnswer{DialogEnd::chosen, std::move(*path)} : DialogAnswer{};
}

ClipboardItem prepare_clipboard_dib(const std::vector<uint8_t>& dib) {
    return item_of(CF_DIB, memory_of(dib));
}

ClipboardItem prepare_clipboard_png(const std::vector<uint8_t>& png) {
    const UINT format = RegisterClipboardFormatW(L"PNG");
    return format != 0 ? item_of(format, memory_of(png)) : ClipboardItem{};
}

ClipboardItem prepare_clipboard_bitmap(uint32_t width, uint32_t height, const uint8_t* bgra) {
    static_assert(sizeof(BITMAPINFOHEADER) == DIB_HEADER_BYTES);
    // The clipboard's own bitmap: one compatible with the screen, filled from the top-down
    // rows; one whose rows did not all go in is no picture to hand on.
    const ScreenDc screen(GetDC(nullptr));
    if (!screen) {
        return {};
    }
    GdiObject<HBITMAP> bitmap(
        CreateCompatibleBitmap(screen.handle, static_cast<int>(width), static_cast<int>(height)));
    if (!bitmap) {
        return {};
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height); // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const MemoryDc memory(CreateCompatibleDC(screen.handle));
    const int rows = SetDIBits(memory ? memory.handle : screen.handle, bitmap.handle, 0, height,
                               bgra, &info, DIB_RGB_COLORS);
    if (rows != static_cast<int>(height)) {
        return {};
    }
    return item_of(CF_BITMAP, bitmap.release());
}

void discard_clipboard_item(ClipboardItem& item) {
    if (item.handle == 0) {
        return;
    }
    if (item.format == CF_BITMAP) {
        DeleteObject(reinterpret_cast<HGDIOBJ>(item.handle));
    } else {
        GlobalFree(reinterpret_cast<HGLOBAL>(item.handle));
    }
    item.handle = 0;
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
    return true;
}

void empty_clipboard() {
    EmptyClipboard();
}

bool place_clipboard_item(ClipboardItem& item) {
    if (item.handle == 0 || !SetClipboardData(item.format, reinterpret_cast<HANDLE>(item.handle))) {
        return false;
    }
    item.handle = 0; // the clipboard's now
    return true;
}

void close_clipboard() {
    CloseClipboard();
}

std::optional<std::string> pictures_folder() {
    // The default flags make the shell check that the folder is there.
    PWSTR path = nullptr;
    const HRESULT found = SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &path);
    std::optional<std::string> folder;
    if (SUCCEEDED(found) && path && path[0] != 0) {
        folder = strict_utf8(path);
    }
    CoTaskMemFree(path); // also when the call failed
    return folder;
}

LocalTime local_time_now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    LocalTime t;
    t.year = now.wYear;
    t.month = static_cast<uint8_t>(now.wMonth);
    t.day = static_cast<uint8_t>(now.wDay);
    t.hour = static_cast<uint8_t>(now.wHour);
    t.minute = static_cast<uint8_t>(now.wMinute);
    t.second = static_cast<uint8_t>(now.wSecond);
    return t;
}

} // namespace zeplar
