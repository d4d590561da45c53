#include "overlay/window.h"

#include "base/text_win32.h"

#include <windows.h>

namespace zeplar {

void set_window_timer(WindowHandle window, uint32_t id, uint32_t period_ms) {
    // With no callback the ticks arrive as WM_TIMER messages carrying this id.
    SetTimer(window, id, period_ms, nullptr);
}

void kill_window_timer(WindowHandle window, uint32_t id) {
    KillTimer(window, id);
}

void place_window_topmost(WindowHandle window, int32_t x, int32_t y, uint32_t width,
                          uint32_t height) {
    SetWindowPos(window, HWND_TOPMOST, x, y, static_cast<int>(width), static_cast<int>(height), 0);
}

void show_and_focus_window(WindowHandle window) {
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    // Activation and focus work only for windows of the calling thread's message queue, so this
    // belongs on the window's own thread.
    SetActiveWindow(window);
    SetFocus(window);
}

void hide_window(WindowHandle window) {
    ShowWindow(window, SW_HIDE);
}

void set_window_layered(WindowHandle window, bool layered) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
    const LONG_PTR wanted = layered ? (style | WS_EX_LAYERED) : (style & ~WS_EX_LAYERED);
    if (wanted != style) {
        SetWindowLongPtrW(window, GWL_EXSTYLE, wanted);
    }
}

void set_click_through(WindowHandle window, bool through) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
    const LONG_PTR wanted = through ? (style | WS_EX_TRANSPARENT) : (style & ~WS_EX_TRANSPARENT);
    if (wanted != style) {
        SetWindowLongPtrW(window, GWL_EXSTYLE, wanted);
    }
}

namespace {
HWND FOCUS_OWNER = nullptr; // the window that had the keyboard before the overlay took it
} // namespace

void remember_focus_owner(WindowHandle overlay) {
    const HWND owner = GetForegroundWindow();
    if (owner != overlay) {
        FOCUS_OWNER = owner;
    }
}

void give_back_focus(WindowHandle overlay) {
    // The window it was taken from, while it is still there; else the one under the pointer,
    // which the overlay no longer hides from the system.
    HWND owner = FOCUS_OWNER && IsWindow(FOCUS_OWNER) ? FOCUS_OWNER : nullptr;
    if (!owner) {
        POINT p{};
        if (GetCursorPos(&p)) {
            owner = GetAncestor(WindowFromPoint(p), GA_ROOT);
        }
    }
    if (owner && owner != overlay) {
        SetForegroundWindow(owner);
    }
}

void show_warning_box(WindowHandle owner, const std::string& text, const std::string& caption) {
    MessageBoxW(owner, to_wide(text).c_str(), to_wide(caption).c_str(), MB_ICONWARNING | MB_OK);
}

// Without MOD_NOREPEAT a held Esc arrives again and again; where the system does not honour
// it (Wine 8 does not), on_escape_hotkey tells the repeats from presses itself.
void register_escape_hotkey(WindowHandle window) {
    RegisterHotKey(window, ESCAPE_HOTKEY_ID, MOD_NOREPEAT, VK_ESCAPE);
}

void unregister_escape_hotkey(WindowHandle window) {
    UnregisterHotKey(window, ESCAPE_HOTKEY_ID);
}

ScreenPoint cursor_position() {
    POINT p{};
    if (!GetCursorPos(&p)) {
        return {};
    }
    return {p.x, p.y};
}

void focus_window(WindowHandle window) {
    SetFocus(window);
}

void capture_pointer(WindowHandle window) {
    SetCapture(window);
}

void release_pointer_capture() {
    ReleaseCapture();
}

void set_cursor(CursorHandle cursor) {
    SetCursor(cursor);
}

} // namespace zeplar
