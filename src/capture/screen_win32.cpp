#include "capture/screen_seam.h"

#include "base/gdi_win32.h"

#include <dwmapi.h>
#include <windows.h>

#include <climits>

namespace zeplar {

namespace {

static_assert(sizeof(MONITORINFO) == 40);

// Measured under Wine with xcompmgr: the new picture is on the root window at the first copy
// after UpdateLayeredWindow returns; the margin covers a loaded machine.
constexpr DWORD COMPOSITION_MARGIN_MS = 80;

BOOL CALLBACK add_display(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* displays = reinterpret_cast<std::vector<DisplayEntry>*>(data);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    DisplayEntry entry;
    if (GetMonitorInfoW(monitor, &info)) {
        entry.info_read = true;
        entry.left = info.rcMonitor.left;
        entry.top = info.rcMonitor.top;
        entry.right = info.rcMonitor.right;
        entry.bottom = info.rcMonitor.bottom;
        entry.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    }
    displays->push_back(entry);
    return TRUE; // always go on to the next display
}

} // namespace

ScreenRect virtual_screen_rect() {
    return ScreenRect{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                      GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

bool copy_screen_into(int32_t x, int32_t y, uint32_t width, uint32_t height, uint8_t* pixels) {
    if (width == 0 || height == 0) {
        return true; // nothing to copy
    }
    if (width > INT_MAX || height > INT_MAX) {
        return false;
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);

    // Given back in the reverse order: the bitmap, the memory context, the screen's.
    const ScreenDc screen(GetDC(nullptr));
    if (!screen) {
        return false;
    }
    const MemoryDc memory(CreateCompatibleDC(screen.handle));
    if (!memory) {
        return false;
    }
    const GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.handle, w, h));
    if (!bitmap) {
        return false;
    }
    HGDIOBJ previous = SelectObject(memory.handle, bitmap.handle);
    // CAPTUREBLT takes layered windows along, the overlay among them.
    const bool blitted =
        BitBlt(memory.handle, 0, 0, w, h, screen.handle, x, y, SRCCOPY | CAPTUREBLT) != 0;
    // GetDIBits wants the bitmap out of any device context.
    SelectObject(memory.handle, previous);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const int lines =
        GetDIBits(memory.handle, bitmap.handle, 0, height, pixels, &info, DIB_RGB_COLORS);
    return blitted && lines == h;
}

std::vector<DisplayEntry> enumerate_displays() {
    std::vector<DisplayEntry> displays;
    EnumDisplayMonitors(nullptr, nullptr, add_display, reinterpret_cast<LPARAM>(&displays));
    return displays;
}

void update_window_now(WindowHandle window) {
    // The paint handler validates, so the window is made invalid first: under Wine one
    // presented frame is not yet certain to be on the screen a copy reads.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void wait_for_composition() {
    // A few of the desktop window manager's frames, and a margin for a compositor that runs
    // as a program of its own (under X), which takes the picture when it gets to it. Waited
    // out as a wait for messages (none are taken), not as a sleep the system cannot see into.
    const ULONGLONG until = GetTickCount64() + COMPOSITION_MARGIN_MS;
    for (ULONGLONG now = GetTickCount64(); now < until; now = GetTickCount64()) {
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(until - now), QS_ALLINPUT, 0);
    }
}

} // namespace zeplar
