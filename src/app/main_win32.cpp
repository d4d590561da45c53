// Entry point: one instance, DPI and COM set up, leftovers removed, settings loaded, the
// hidden overlay window with its state, the tray, then the message loop.
#include "app/icons_win32.h"
#include "app/overlay_window_win32.h"
#include "app/startup_texts.h"
#include "app/tray.h"
#include "base/single_instance.h"
#include "base/text_win32.h"
#include "canvas/render_context.h"
#include "capture/screen.h"
#include "input/kept_drawing_file.h"
#include "input/show_hide.h"
#include "overlay/settings_notice.h"
#include "overlay/state.h"
#include "settings/settings.h"
#include "updater/leftovers.h"
#include "updater/release_check.h"

#include <objbase.h>
#include <windows.h>

namespace zeplar {

namespace {

constexpr wchar_t WINDOW_ERROR_TEXT[] = L"Nem siker\u00fclt l\u00e9trehozni a Zeplar ablakot.";
constexpr wchar_t TRAY_ERROR_TEXT[] =
    L"Nem siker\u00fclt regisztr\u00e1lni a t\u00e1lca ikont vagy a gyorsbillenty\u0171t.";

int error_exit(const wchar_t* text) {
    MessageBoxW(nullptr, text, L"Zeplar Hiba", MB_OK);
    CoUninitialize();
    return 0;
}

// Looked up at run time: the call came with Windows 10 1703, and a static import of it would
// stop the loader on every earlier build. Where it is missing the manifest's awareness stands.
void become_per_monitor_dpi_aware() {
    using SetAwarenessContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) {
        return;
    }
    const FARPROC found = GetProcAddress(user32, "SetProcessDpiAwarenessContext");
    if (!found) {
        return;
    }
    // Through a plain function pointer type, the one cast between function types that is
    // allowed without a warning.
    const auto set = reinterpret_cast<SetAwarenessContext>(reinterpret_cast<void (*)()>(found));
    set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

CursorHandle load_cursor(const wchar_t* id) {
    return reinterpret_cast<CursorHandle>(LoadCursorW(nullptr, id));
}

int run() {
    // The mutex is held until the process ends, or an update hands it to its successor.
    if (!claim_single_instance()) {
        MessageBoxW(nullptr, to_wide(already_running_text()).c_str(), L"Zeplar",
                    MB_ICONINFORMATION);
        return 0;
    }

    become_per_monitor_dpi_aware();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    cleanup_update_leftovers();

    const SettingsRecord settings = load_settings();
    if (settings.check_updates) {
        // Without a thread to spare the check is skipped; the program runs on.
        start_background(startup_update_check);
    }

    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!instance) {
        return error_exit(WINDOW_ERROR_TEXT);
    }

    HICON large_icon = load_program_icon(instance, SM_CXICON, SM_CYICON);
    HICON small_icon = load_program_icon(instance, SM_CXSMICON, SM_CYSMICON);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // Double clicks open a text shape for typing again.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = overlay_window_proc;
    wc.hInstance = instance;
    wc.hIcon = large_icon;
    wc.hIconSm = small_icon;
    wc.lpszClassName = OVERLAY_CLASS;
    RegisterClassExW(&wc);

    DesktopCapture capture = capture_desktop();

    HWND overlay =
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, OVERLAY_CLASS, OVERLAY_TITLE, WS_POPUP,
                        capture.origin_x, capture.origin_y, static_cast<int>(capture.width),
                        static_cast<int>(capture.height), nullptr, nullptr, instance, nullptr);
    if (!overlay) {
        capture = DesktopCapture{};
        return error_exit(WINDOW_ERROR_TEXT);
    }
    SendMessageW(overlay, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon));
    SendMessageW(overlay, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));

    Cursors cursors;
    cursors.cross = load_cursor(IDC_CROSS);
    cursors.arrow = load_cursor(IDC_ARROW);
    cursors.ibeam = load_cursor(IDC_IBEAM);
    cursors.hand = load_cursor(IDC_HAND);
    cursors.size_all = load_cursor(IDC_SIZEALL);

    // Lives as long as the process; the window procedures reach it through the user data.
    auto* state = new OverlayState(make_overlay_state(std::move(capture), current_settings(),
                                                      cursors, overlay, monotonic_now()));
    state->render = create_render_context(overlay, state->width, state->height);
    // The drawing kept when the program last hid the overlay, for Ctrl+Z at the first show.
    restore_kept_drawing(*state);
    SetWindowLongPtrW(overlay, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));

    if (!create_tray_icon(overlay)) {
        return error_exit(TRAY_ERROR_TEXT);
    }
    prepare_first_show(*state);
    // A settings file that could not be read is told once the program is ready to be used.
    tell_settings_notices(nullptr);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    CoUninitialize();
    return 0;
}

} // namespace

} // namespace zeplar

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Ends every thread before anything is torn down: an update thread still waiting for the
    // network must not outlive the static objects it reads, as it would while returning from
    // here ran their destructors.
    ExitProcess(static_cast<UINT>(zeplar::run()));
}
