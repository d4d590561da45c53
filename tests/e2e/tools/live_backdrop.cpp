// Test helper: a program that keeps changing under the live screen.
//   live_backdrop OUT   covers the virtual desktop with a plain grey window that holds a
//                       panel whose colour changes every half second and a button; each click
//                       on the button writes "pressed N" to OUT and each key pressed while the
//                       program has the keyboard writes "key CODE"
// The panel's colours and places are fixed, so a test knows what it should see:
//   panel  (100, 200) to (900, 800), colours in turn PANEL_COLOURS below
//   button (1200, 300) to (1400, 380)
// clang-format off
#include <windows.h>
// clang-format on

#include <cstdio>
#include <cwchar>

namespace {

constexpr COLORREF PANEL_COLOURS[] = {RGB(230, 40, 40), RGB(40, 60, 230), RGB(30, 200, 60)};
constexpr int PANEL_COUNT = 3;
constexpr RECT PANEL{100, 200, 900, 800};
constexpr UINT_PTR CHANGE_TIMER = 1;
constexpr int BUTTON_ID = 100;

FILE* LOG = nullptr;
int colour_index = 0;
int presses = 0;
HWND button = nullptr;

void note(const char* text, int value) {
    std::fprintf(LOG, "%s %d\n", text, value);
    std::fflush(LOG);
}

LRESULT CALLBACK backdrop_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_TIMER:
        colour_index = (colour_index + 1) % PANEL_COUNT;
        InvalidateRect(hwnd, &PANEL, FALSE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT all;
        GetClientRect(hwnd, &all);
        HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
        FillRect(dc, &all, grey);
        DeleteObject(grey);
        HBRUSH panel = CreateSolidBrush(PANEL_COLOURS[colour_index]);
        FillRect(dc, &PANEL, panel);
        DeleteObject(panel);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_COMMAND:
        if (LOWORD(wparam) == BUTTON_ID && HIWORD(wparam) == BN_CLICKED) {
            ++presses;
            wchar_t text[32];
            std::swprintf(text, 32, L"Pressed %d", presses);
            SetWindowTextW(button, text);
            note("pressed", presses);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        return 2;
    }
    LOG = _wfopen(argv[1], L"w");
    if (!LOG) {
        return 3;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = backdrop_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"ZeplarTestBackdrop";
    RegisterClassW(&wc);
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    HWND window = CreateWindowExW(0, L"ZeplarTestBackdrop", L"Live backdrop", WS_POPUP | WS_VISIBLE,
                                  x, y, w, h, nullptr, nullptr, instance, nullptr);
    if (!window) {
        return 4;
    }
    button =
        CreateWindowExW(0, L"BUTTON", L"Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 1200, 300,
                        200, 80, window, reinterpret_cast<HMENU>(BUTTON_ID), instance, nullptr);
    SetForegroundWindow(window);
    SetTimer(window, CHANGE_TIMER, 500, nullptr);
    note("ready", 0);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Whichever of its windows has the keyboard, a key is the program's.
        if (msg.message == WM_KEYDOWN) {
            note("key", static_cast<int>(msg.wParam));
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    std::fclose(LOG);
    return 0;
}
