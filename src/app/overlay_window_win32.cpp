#include "app/overlay_window_win32.h"

#include "overlay/history.h"
#include "overlay/keyboard.h"
#include "overlay/state.h"
#include "render/frame.h"

namespace zeplar {

namespace {

OverlayState* attached_state(HWND hwnd) {
    return reinterpret_cast<OverlayState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

} // namespace

LRESULT CALLBACK overlay_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    OverlayState* state = attached_state(hwnd);
    if (!state) {
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
    switch (msg) {
    case WM_KEYDOWN:
        // Esc arrives here only when its hotkey could not be registered.
        if (wparam == VK_ESCAPE) {
            handle_escape(*state);
        }
        return 0;
    case WM_KEYUP:
    case WM_CHAR:
        return 0;
    case WM_HOTKEY:
        if (wparam == ESCAPE_HOTKEY_ID) {
            handle_escape(*state);
        }
        return 0;
    case WM_PAINT:
        // The update region stays invalid on purpose: Windows keeps asking for frames while
        // the overlay is visible, paced by the display's refresh.
        render_frame(*state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        if (wparam == TOAST_TIMER_ID) {
            on_toast_timer(*state);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
}

} // namespace zeplar
