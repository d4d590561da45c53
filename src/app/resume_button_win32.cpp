// The one small button left on the live screen while the pointer passes through the overlay:
// a window of its own, since the overlay lets every click through. A click on it brings
// drawing back.
#include "canvas/canvas.h"
#include "canvas/render_context.h"
#include "input/show_hide.h"
#include "overlay/live_screen.h"
#include "overlay/state.h"
#include "overlay/window.h"
#include "render/frame.h"
#include "ui/toolbar.h"

#include <windows.h>

namespace zeplar {

namespace {

constexpr wchar_t RESUME_CLASS[] = L"ZeplarResumeClass";
constexpr int SIZE = static_cast<int>(RESUME_BUTTON_SIZE);

struct ResumeButton {
    HWND window = nullptr;
    HWND overlay = nullptr;
    RenderContext render;
    bool hovered = false;
};

ResumeButton BUTTON; // one per process, on the UI thread

void paint() {
    RenderContext& context = BUTTON.render;
    if (!context.d2d_factory) {
        return;
    }
    if (!context.render_target && !make_render_target(context, BUTTON.window)) {
        return;
    }
    begin_draw(context);
    draw_resume_button(context, BUTTON.hovered);
    if (end_draw(context) == FrameEnd::target_lost) {
        release_render_target(context); // made again at the next paint
    }
}

void set_hovered(bool hovered) {
    if (BUTTON.hovered != hovered) {
        BUTTON.hovered = hovered;
        InvalidateRect(BUTTON.window, nullptr, FALSE);
    }
}

void bring_drawing_back() {
    auto* state = reinterpret_cast<OverlayState*>(GetWindowLongPtrW(BUTTON.overlay, GWLP_USERDATA));
    if (state && passing_through(state->ui) && toggle_pass_through(*state)) {
        render_frame(*state);
    }
}

LRESULT CALLBACK resume_button_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_PAINT:
        paint();
        ValidateRect(hwnd, nullptr);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        // The programs beneath keep the keyboard until drawing is back.
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE: {
        TRACKMOUSEEVENT leave{sizeof(leave), TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&leave);
        set_hovered(true);
        return 0;
    }
    case WM_MOUSELEAVE:
        set_hovered(false);
        return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    case WM_LBUTTONUP:
        bring_drawing_back();
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
}

bool make_button_window() {
    if (BUTTON.window) {
        return true;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = resume_button_proc;
    wc.hInstance = instance;
    wc.lpszClassName = RESUME_CLASS;
    RegisterClassExW(&wc);
    BUTTON.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                    RESUME_CLASS, L"Zeplar resume", WS_POPUP, 0, 0, SIZE, SIZE,
                                    nullptr, nullptr, instance, nullptr);
    if (!BUTTON.window) {
        return false;
    }
    BUTTON.render = create_render_context(BUTTON.window, SIZE, SIZE);
    return true;
}

} // namespace

void show_resume_button(WindowHandle overlay, int32_t x, int32_t y) {
    if (!make_button_window()) {
        return; // the hotkey still brings drawing back
    }
    BUTTON.overlay = overlay;
    BUTTON.hovered = false;
    // Above the overlay, which is top-most too.
    SetWindowPos(BUTTON.window, HWND_TOPMOST, x, y, SIZE, SIZE, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(BUTTON.window, nullptr, FALSE);
}

void hide_resume_button() {
    if (BUTTON.window) {
        ShowWindow(BUTTON.window, SW_HIDE);
    }
}

} // namespace zeplar
