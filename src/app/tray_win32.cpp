#include "app/tray.h"

#include <windows.h>

namespace zeplar {

namespace {

LRESULT CALLBACK tray_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

} // namespace

// For now only the hidden tray window; the icon, menu and hotkeys come with the tray.
bool create_tray_icon(WindowHandle) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!instance) {
        return false;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = tray_window_proc;
    wc.hInstance = instance;
    wc.lpszClassName = L"ZeplarTrayMessageClass";
    RegisterClassExW(&wc);
    HWND tray = CreateWindowExW(0, L"ZeplarTrayMessageClass", L"Zeplar Tray", 0, 0, 0, 0, 0,
                                nullptr, nullptr, instance, nullptr);
    return tray != nullptr;
}

} // namespace zeplar
