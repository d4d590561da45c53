#include "app/overlay_window_win32.h"

#include "base/clock.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/show_hide.h"
#include "input/tooltip_input.h"
#include "overlay/pointer_trail.h"
#include "overlay/state.h"
#include "overlay/status_message.h"
#include "overlay/window.h"
#include "render/frame.h"
#include "ui/tooltip.h"

#include <windowsx.h>

#include <vector>

namespace zeplar {

namespace {

OverlayState* attached_state(HWND hwnd) {
    return reinterpret_cast<OverlayState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Client coordinates as signed 16-bit halves.
Point message_point(LPARAM lparam) {
    return Point{static_cast<float>(GET_X_LPARAM(lparam)),
                 static_cast<float>(GET_Y_LPARAM(lparam))};
}

bool key_down_now(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

Modifiers modifiers_now() {
    return Modifiers{key_down_now(VK_CONTROL), key_down_now(VK_SHIFT), key_down_now(VK_MENU)};
}

// The Esc of the last Esc hotkey has gone up.
void watch_escape(OverlayState& state) {
    if (state.escape_held && (GetAsyncKeyState(VK_ESCAPE) & 0x8000) == 0) {
        on_escape_released(state);
    }
}

// When the key of the message being handled moved, on the monotonic clock: a tap is told
// from a hold by the keys' own times, not by when a busy queue got to them.
TimePoint message_moment() {
    return event_moment(monotonic_now(), static_cast<uint32_t>(GetTickCount()),
                        static_cast<uint32_t>(GetMessageTime()));
}

bool is_repeat(LPARAM lparam) {
    return (lparam & (LPARAM{1} << 30)) != 0;
}

// The pointer of the message being handled, on the desktop, with the message's time.
PointerSample message_sample(HWND hwnd, LPARAM lparam) {
    POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ClientToScreen(hwnd, &p);
    return PointerSample{p.x, p.y, static_cast<uint32_t>(GetMessageTime())};
}

// The moves the system merged into this one, from its record of the last 64 samples (where
// it keeps one; none otherwise).
std::vector<Point> merged_pointer_moves(const OverlayState& state, PointerSample now) {
    constexpr int RECORD = 64;
    MOUSEMOVEPOINT from{};
    from.x = now.x & 0xFFFF;
    from.y = now.y & 0xFFFF;
    from.time = now.time;
    MOUSEMOVEPOINT record[RECORD]{};
    const int count = GetMouseMovePointsEx(sizeof(MOUSEMOVEPOINT), &from, record, RECORD,
                                           GMMP_USE_DISPLAY_POINTS);
    if (count <= 0) {
        return {};
    }
    std::vector<PointerSample> history;
    history.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Display points come as 16-bit values; those left of or above the primary display
        // are negative.
        const int32_t x = record[i].x > 32767 ? record[i].x - 65536 : record[i].x;
        const int32_t y = record[i].y > 32767 ? record[i].y - 65536 : record[i].y;
        history.push_back(PointerSample{x, y, static_cast<uint32_t>(record[i].time)});
    }
    return merged_moves(history, now, state.pointer_sample, state.origin_x, state.origin_y);
}

// Wine maps the window some time after ShowWindow returns, and frames presented before
// that are lost with no paint asked for afterwards: for a moment after each show, frames go
// on without pause, as they are paced by the display. A loaded machine maps late, hence
// the margin. There is one overlay window.
constexpr ULONGLONG SHOW_SETTLE_MS = 3000;
ULONGLONG shown_frames_until = 0;

// The update region stands for a frame asked for and not yet drawn: a frame drawn now
// answers it, and a frame lost with its device asks again.
void draw_frame(HWND hwnd, OverlayState& state) {
    if (render_frame(state)) {
        InvalidateRect(hwnd, nullptr, FALSE);
    } else {
        ValidateRect(hwnd, nullptr);
    }
}

void draw_if_due(HWND hwnd, OverlayState& state, bool due) {
    if (due) {
        draw_frame(hwnd, state);
    }
}

} // namespace

LRESULT CALLBACK overlay_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    OverlayState* state = attached_state(hwnd);
    if (!state) {
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // the second press of a double click
        state->pointer_sample = message_sample(hwnd, lparam);
        draw_if_due(hwnd, *state,
                    on_left_button_down(*state, message_point(lparam), modifiers_now(),
                                        msg == WM_LBUTTONDBLCLK));
        return 0;
    case WM_MOUSEMOVE: {
        const PointerSample sample = message_sample(hwnd, lparam);
        std::vector<Point> merged;
        if (keeps_merged_moves(*state)) {
            merged = merged_pointer_moves(*state, sample);
        }
        state->pointer_sample = sample;
        // Drawn when the queue holds no more input: the moves until then make one frame, and
        // the display's refresh paces the frames.
        if (on_pointer_move(*state, message_point(lparam), merged, modifiers_now())) {
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        draw_if_due(hwnd, *state,
                    on_left_button_up(*state, message_point(lparam), modifiers_now()));
        return 0;
    case WM_RBUTTONDOWN:
        draw_if_due(hwnd, *state, on_right_button_down(*state));
        return 0;
    case WM_MOUSEWHEEL:
        draw_if_due(hwnd, *state,
                    on_wheel(*state, static_cast<int16_t>(GET_WHEEL_DELTA_WPARAM(wparam)),
                             modifiers_now()));
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lparam) != HTCLIENT) {
            return DefWindowProcW(hwnd, msg, wparam, lparam);
        }
        SetCursor(reinterpret_cast<HCURSOR>(choose_cursor(*state)));
        return TRUE;
    case WM_KEYDOWN:
        draw_if_due(hwnd, *state,
                    on_key_down(*state, static_cast<uint32_t>(wparam), is_repeat(lparam),
                                modifiers_now(), message_moment()));
        return 0;
    case WM_SYSKEYDOWN: // a key pressed while Alt is down; the system keeps its own keys
        draw_if_due(hwnd, *state,
                    on_system_key_down(*state, static_cast<uint32_t>(wparam), is_repeat(lparam),
                                       modifiers_now(), message_moment()));
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_KEYUP:
    case WM_SYSKEYUP: // a key released while Alt is down
        draw_if_due(
            hwnd, *state,
            on_key_up(*state, static_cast<uint32_t>(wparam), modifiers_now(), message_moment()));
        if (msg == WM_SYSKEYUP) {
            return DefWindowProcW(hwnd, msg, wparam, lparam);
        }
        return 0;
    case WM_CHAR:
        draw_if_due(hwnd, *state,
                    on_char(*state, static_cast<uint32_t>(wparam), is_repeat(lparam)));
        return 0;
    case WM_KILLFOCUS:
        draw_if_due(hwnd, *state, on_focus_lost(*state));
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lparam) != hwnd) {
            draw_if_due(hwnd, *state, on_capture_lost(*state));
        }
        return 0;
    case WM_CANCELMODE:
        draw_if_due(hwnd, *state, on_capture_lost(*state));
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_HOTKEY:
        if (wparam == ESCAPE_HOTKEY_ID) {
            draw_if_due(hwnd, *state, on_escape_hotkey(*state));
        }
        return 0;
    case WM_PAINT:
        // Frames come only when something visible changed or the system asks (the window
        // was covered, a lost device): an overlay that nothing happens on costs nothing.
        // Timers come only when nothing else waits, and a drag keeps paints waiting: the
        // frames look at the Esc key too.
        watch_escape(*state);
        draw_frame(hwnd, *state);
        if (GetTickCount64() < shown_frames_until) {
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        // With paints pending frame after frame, some window systems (Wine among them) move
        // their waiting pointer and key input into the queue only every few hundred
        // messages; a wait that returns at once lets it in now.
        MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        return 0;
    case WM_SHOWWINDOW:
        if (wparam) {
            shown_frames_until = GetTickCount64() + SHOW_SETTLE_MS;
        }
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_SYSCOMMAND:
        // Alt+F4 hides the overlay as Esc does, keeping the drawing for the next show; the
        // program stays in the tray. A close asked of the program (WM_CLOSE) still ends it.
        if ((wparam & 0xFFF0) == SC_CLOSE) {
            hide_overlay(*state);
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_DISPLAYCHANGE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        if (wparam == TOAST_TIMER_ID) {
            draw_if_due(hwnd, *state, on_toast_tick(*state));
        } else if (wparam == ESCAPE_WATCH_TIMER_ID) {
            watch_escape(*state);
        } else if (wparam == TOOLTIP_TIMER_ID) {
            draw_if_due(hwnd, *state, on_tooltip_timer(*state));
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
