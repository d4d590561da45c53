#include "ui/pin.h"
#include "ui/pin_seam.h"

#include "base/gdi_win32.h"
#include "base/text_win32.h"

#include <windows.h>
#include <windowsx.h>

#include <cstring>

namespace zeplar {

namespace {

constexpr wchar_t PIN_CLASS[] = L"ZeplarPinClass";
constexpr wchar_t PIN_TITLE[] = L"ZeplarPin";
constexpr COLORREF LABEL_BOX = RGB(28, 31, 38);
constexpr COLORREF LABEL_INK = RGB(255, 255, 255);
constexpr int LABEL_TEXT_HEIGHT = 15;
constexpr int LABEL_PADDING_X = 10;
constexpr int LABEL_PADDING_Y = 4;

Pin* pin_of(HWND hwnd) {
    return reinterpret_cast<Pin*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Client coordinates of a mouse message, on the desktop.
ScreenPoint desktop_point(HWND hwnd, LPARAM lparam) {
    POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ClientToScreen(hwnd, &p);
    return ScreenPoint{p.x, p.y};
}

// The menu key and Shift+F10 give no point: the menu then opens over the picture's middle.
ScreenPoint menu_point(HWND hwnd, LPARAM lparam) {
    if (lparam == -1) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return ScreenPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    return ScreenPoint{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
}

// Where the system does not activate a window of this style on a click, the pin asks for the
// foreground itself, as the program the click went to.
void take_focus(HWND hwnd) {
    if (GetForegroundWindow() != hwnd) {
        SetForegroundWindow(hwnd);
    }
    SetFocus(hwnd);
}

LRESULT CALLBACK pin_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    Pin* pin = pin_of(hwnd);
    if (!pin) {
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
    switch (msg) {
    case WM_MOUSEACTIVATE:
        // Shown without the focus; a click gives it, so that Esc and Ctrl+C reach the pin. The
        // style stays: a hide of another window never hands the focus to a pin.
        return MA_ACTIVATE;
    case WM_RBUTTONDOWN:
        take_focus(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        take_focus(hwnd);
        on_pin_button_down(PINS, *pin, desktop_point(hwnd, lparam), msg == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        on_pin_pointer_move(*pin, desktop_point(hwnd, lparam), (wparam & MK_LBUTTON) != 0);
        return 0;
    case WM_LBUTTONUP:
        on_pin_button_up(*pin);
        return 0;
    case WM_MOUSEWHEEL: // the point comes on the desktop already
        on_pin_wheel(*pin, static_cast<int16_t>(GET_WHEEL_DELTA_WPARAM(wparam)),
                     ScreenPoint{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, monotonic_now());
        return 0;
    case WM_KEYDOWN:
        on_pin_key_down(PINS, *pin, static_cast<uint32_t>(wparam),
                        (GetKeyState(VK_CONTROL) & 0x8000) != 0);
        return 0;
    case WM_CONTEXTMENU: // after the right button's release, or from the keyboard
        on_pin_menu(PINS, *pin, menu_point(hwnd, lparam));
        return 0;
    case WM_TIMER:
        if (wparam == PIN_FADE_TIMER_ID) {
            on_pin_timer(*pin, monotonic_now());
        }
        return 0;
    case WM_CLOSE:
        close_pin(PINS, *pin);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        // Not closed by the pin itself (which forgets its window first): the system ends it.
        if (pin->window == hwnd) {
            forget_pin(PINS, *pin);
        }
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    default:
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
}

bool register_pin_class(HINSTANCE instance) {
    static const bool registered = [&] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS; // a double click closes the pin
        wc.lpfnWndProc = pin_window_proc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_SIZEALL); // it is moved by dragging
        wc.lpszClassName = PIN_CLASS;
        return RegisterClassExW(&wc) != 0;
    }();
    return registered;
}

BITMAPINFO top_down_info(uint32_t width, uint32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// An object selected into a device context for as long as it lives, then taken out again.
struct Selected {
    HDC dc;
    HGDIOBJ previous;
    Selected(HDC d, HGDIOBJ object) : dc(d), previous(SelectObject(d, object)) {}
    ~Selected() { SelectObject(dc, previous); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
};

} // namespace

WindowHandle create_pin_window(Pin& pin, int32_t x, int32_t y, uint32_t width, uint32_t height) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!register_pin_class(instance)) {
        return nullptr;
    }
    // Layered for its soft shadow; a tool window stays out of the task bar; no activation
    // until it is clicked.
    HWND hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                PIN_CLASS, PIN_TITLE, WS_POPUP, x, y, static_cast<int>(width),
                                static_cast<int>(height), nullptr, nullptr, instance, nullptr);
    if (hwnd) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&pin));
    }
    return hwnd;
}

bool show_pin_window(WindowHandle window, int32_t x, int32_t y, uint32_t width, uint32_t height,
                     const PixelBuffer& premultiplied) {
    if (premultiplied.size() != size_t{width} * height * 4) {
        return false;
    }
    const ScreenDc screen(GetDC(nullptr));
    const MemoryDc memory(CreateCompatibleDC(screen.handle));
    if (!screen || !memory) {
        return false;
    }
    const BITMAPINFO info = top_down_info(width, height);
    void* bits = nullptr;
    const GdiObject<HBITMAP> bitmap(
        CreateDIBSection(screen.handle, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) {
        return false;
    }
    std::memcpy(bits, premultiplied.data(), premultiplied.size());
    BOOL shown = FALSE;
    {
        const Selected selected(memory.handle, bitmap.handle);
        POINT at{x, y};
        SIZE size{static_cast<LONG>(width), static_cast<LONG>(height)};
        POINT origin{0, 0};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        shown = UpdateLayeredWindow(window, screen.handle, &at, &size, memory.handle, &origin, 0,
                                    &blend, ULW_ALPHA);
    }
    if (!IsWindowVisible(window)) {
        ShowWindow(window, SW_SHOWNOACTIVATE);
    }
    return shown != FALSE;
}

void move_pin_window(WindowHandle window, int32_t x, int32_t y) {
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void destroy_pin_window(WindowHandle window) {
    DestroyWindow(window);
}

PinPicture draw_pin_label(std::string_view text) {
    const std::wstring wide = to_wide(text);
    const ScreenDc screen(GetDC(nullptr));
    const MemoryDc memory(CreateCompatibleDC(screen.handle));
    const GdiObject<HFONT> font(CreateFontW(
        -LABEL_TEXT_HEIGHT, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Segoe UI"));
    if (!screen || !memory || !font) {
        return {};
    }
    const Selected with_font(memory.handle, font.handle);
    SIZE extent{};
    if (!GetTextExtentPoint32W(memory.handle, wide.c_str(), static_cast<int>(wide.size()),
                               &extent)) {
        return {};
    }
    const auto width = static_cast<uint32_t>(extent.cx + 2 * LABEL_PADDING_X);
    const auto height = static_cast<uint32_t>(extent.cy + 2 * LABEL_PADDING_Y);
    const BITMAPINFO info = top_down_info(width, height);
    void* bits = nullptr;
    const GdiObject<HBITMAP> bitmap(
        CreateDIBSection(screen.handle, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const GdiObject<HBRUSH> box(CreateSolidBrush(LABEL_BOX));
    if (!bitmap || !bits || !box) {
        return {};
    }
    {
        const Selected with_bitmap(memory.handle, bitmap.handle);
        RECT r{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
        FillRect(memory.handle, &r, box.handle);
        SetBkMode(memory.handle, TRANSPARENT);
        SetTextColor(memory.handle, LABEL_INK);
        DrawTextW(memory.handle, wide.c_str(), static_cast<int>(wide.size()), &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        GdiFlush();
    }
    PinPicture label{width, height, PixelBuffer(size_t{width} * height * 4)};
    std::memcpy(label.pixels.data(), bits, label.pixels.size());
    make_opaque(label.pixels.data(), label.pixels.size() / 4); // GDI leaves alpha at 0
    return label;
}

std::optional<PinCommand> show_pin_menu(WindowHandle window, ScreenPoint at,
                                        std::span<const PinMenuItem> items) {
    HMENU menu = CreatePopupMenu();
    if (!menu) {
        return std::nullopt;
    }
    for (const PinMenuItem& item : items) {
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(item.command) + 1,
                    to_wide(item.text).c_str());
    }
    // The menu closes on a click elsewhere only while its owner is in the foreground.
    SetForegroundWindow(window);
    const BOOL chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x,
                                       at.y, 0, window, nullptr);
    DestroyMenu(menu);
    if (chosen <= 0) {
        return std::nullopt;
    }
    return static_cast<PinCommand>(chosen - 1);
}

} // namespace zeplar
