#include "app/overlay_window_win32.h"

#include "overlay/state.h"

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
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
}

} // namespace zeplar
