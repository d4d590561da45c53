/*
 * Runs a never-shown window that receives the notification icon's mouse messages, the hotkeys, the
 * menu's commands and a retry timer, and turns them into overlay, dialog and update calls.
 * create_tray_icon makes the window and the icon, attaches a TrayData to the window, then takes
 * the hotkeys and publishes the handle in TRAY_WINDOW. Code on other threads reaches the tray by
 * messages to that handle, so the icon and hotkeys change on the window's own thread.
 * hand_over_shell gives up both, and take_back_shell restores them.
 */
#include "app/tray.h"

#include "app/hotkey_retry.h"
#include "app/icons_win32.h"
#include "app/tray_menu.h"
#include "base/text_win32.h"
#include "input/dialog_input.h"
#include "input/show_hide.h"
#include "render/frame.h"
#include "settings/autostart.h"
#include "settings/settings.h"
#include "ui/pin.h"
#include "updater/release_check.h"
#include "updater/updater_seam.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <atomic>
#include <cstring>

namespace zeplar {

namespace {

constexpr wchar_t TRAY_CLASS[] = L"ZeplarTrayMessageClass";

struct HotkeyDef {
    int id;
    UINT modifiers;
    UINT key;
};
// Ids must differ across both tables, since one window registers them all and WM_HOTKEY reports
// just the id. MOD_NOREPEAT keeps a held key from toggling the overlay again and again.
constexpr HotkeyDef GLOBAL_HOTKEYS[GLOBAL_HOTKEY_COUNT] = {
    {1, MOD_CONTROL | MOD_NOREPEAT, 0x32},
    {2, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 0x44},
    {3, MOD_ALT | MOD_WIN | MOD_NOREPEAT, 0x44},
    {4, MOD_NOREPEAT, VK_F8},
};
// Shift with each of them opens the live screen and, while it is shown, lets the pointer
// through or takes it back.
constexpr HotkeyDef LIVE_HOTKEYS[GLOBAL_HOTKEY_COUNT] = {
    {5, MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT, 0x32},
    {6, MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_NOREPEAT, 0x44},
    {7, MOD_ALT | MOD_WIN | MOD_SHIFT | MOD_NOREPEAT, 0x44},
    {8, MOD_SHIFT | MOD_NOREPEAT, VK_F8},
};

// Tells the two tables apart by id: 6 is found here and goes to on_live_hotkey, while 2 is not and
// toggles the overlay.
bool is_live_hotkey(WPARAM id) {
    for (const HotkeyDef& h : LIVE_HOTKEYS) {
        if (static_cast<WPARAM>(h.id) == id) {
            return true;
        }
    }
    return false;
}

constexpr UINT_PTR HOTKEY_RETRY_TIMER = 1;
constexpr UINT WM_HAND_OVER_SHELL = WM_APP + 1;
constexpr UINT WM_TAKE_BACK_SHELL = WM_APP + 2;
constexpr UINT WM_SETTINGS_SAVED = WM_APP + 3;
constexpr UINT HAND_OVER_WAIT_MS = 5000;

// One per process, never freed: the tray window's user data.
struct TrayData {
    // Kept after the icon is added: its window and uID identify the icon for later changes and
    // removal, take_back adds it again from here, and szTip is the last tip set.
    NOTIFYICONDATAW icon_data;
    HWND tray_window;
    HWND overlay_window;
    HotkeyRetry hotkeys;
    HotkeyRetry live_hotkeys;
};

// For the update thread, which hands the shell over through the tray window.
std::atomic<HWND> TRAY_WINDOW{nullptr};

// Null until create_tray_icon stores the pointer. Messages already arrive while CreateWindowExW
// runs, which is why the window procedure checks it.
TrayData* tray_data(HWND hwnd) {
    return reinterpret_cast<TrayData*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

OverlayState* overlay_state(HWND overlay) {
    return reinterpret_cast<OverlayState*>(GetWindowLongPtrW(overlay, GWLP_USERDATA));
}

HICON load_tray_icon(HINSTANCE instance) {
    return load_program_icon(instance, SM_CXSMICON, SM_CYSMICON);
}

bool register_hotkey(HWND tray, const HotkeyDef& h) {
    return RegisterHotKey(tray, h.id, h.modifiers, h.key) != 0;
}

// Tries every id, held or not; the call for one that was never obtained simply fails and is
// ignored.
void unregister_hotkeys(HWND tray) {
    for (const HotkeyDef& h : GLOBAL_HOTKEYS) {
        UnregisterHotKey(tray, h.id);
    }
    for (const HotkeyDef& h : LIVE_HOTKEYS) {
        UnregisterHotKey(tray, h.id);
    }
}

// Registers the hotkeys; those held by another program (the one an update replaces, still
// ending) are tried again on a timer for a few seconds.
void take_hotkeys(TrayData& data) {
    const HWND tray = data.tray_window;
    const TimePoint now = monotonic_now();
    data.hotkeys = register_hotkeys(
        now, [tray](size_t i) { return register_hotkey(tray, GLOBAL_HOTKEYS[i]); });
    data.live_hotkeys =
        register_hotkeys(now, [tray](size_t i) { return register_hotkey(tray, LIVE_HOTKEYS[i]); });
    // One timer serves both sets. Setting it again with the same window and id replaces it, so a
    // repeated call starts no second one.
    if (hotkeys_missing(data.hotkeys) || hotkeys_missing(data.live_hotkeys)) {
        SetTimer(tray, HOTKEY_RETRY_TIMER, static_cast<UINT>(HOTKEY_RETRY_PERIOD.count()), nullptr);
    }
}

void retry_hotkeys(TrayData& data) {
    const HWND tray = data.tray_window;
    const TimePoint now = monotonic_now();
    // Both sets are tried at every tick, the second also when the first is done.
    const bool again = retry_missing_hotkeys(
        data.hotkeys, now, [tray](size_t i) { return register_hotkey(tray, GLOBAL_HOTKEYS[i]); });
    const bool live_again = retry_missing_hotkeys(data.live_hotkeys, now, [tray](size_t i) {
        return register_hotkey(tray, LIVE_HOTKEYS[i]);
    });
    // The timer ends only when neither set wants another try: with the first complete and one live
    // hotkey still missing, it keeps ticking.
    if (!again && !live_again) {
        KillTimer(tray, HOTKEY_RETRY_TIMER);
    }
}

void hand_over(TrayData& data) {
    // Stopped before the hotkeys are released, as a later tick could register them again while
    // another program is meant to take them.
    KillTimer(data.tray_window, HOTKEY_RETRY_TIMER);
    if (const OverlayState* state = overlay_state(data.overlay_window)) {
        store_colour_and_width(*state);
    }
    unregister_hotkeys(data.tray_window);
    Shell_NotifyIconW(NIM_DELETE, &data.icon_data);
}

// icon_data still holds the flags, icon handle and latest tip, so the icon returns as it was;
// hotkeys still held elsewhere go through the usual retries.
void take_back(TrayData& data) {
    Shell_NotifyIconW(NIM_ADD, &data.icon_data);
    take_hotkeys(data);
}

// Copies UTF-16 units unchanged, as wchar_t is 16 bits on Windows. The tip may have at most 127
// units: the terminator then lands at index 127, the last place.
void set_tip(NOTIFYICONDATAW& icon_data, const std::u16string& tip) {
    std::memcpy(icon_data.szTip, tip.data(), tip.size() * sizeof(char16_t));
    icon_data.szTip[tip.size()] = L'\0';
}

// The tooltip follows a new language or hotkey label at once; the icon itself stays.
void follow_settings(TrayData& data) {
    const std::u16string tip = tray_tooltip(current_settings());
    if (tip == reinterpret_cast<const char16_t*>(data.icon_data.szTip)) {
        return;
    }
    set_tip(data.icon_data, tip);
    // Changes a copy, so that the stored flags still name message, icon and tip for a later
    // NIM_ADD. With NIF_TIP alone, the shell updates nothing else.
    NOTIFYICONDATAW change = data.icon_data;
    change.uFlags = NIF_TIP;
    Shell_NotifyIconW(NIM_MODIFY, &change);
}

// Told on whichever thread saved; the tray window's own thread changes the icon.
void settings_saved(const SettingsRecord&) {
    // Posted rather than sent, so the saving thread does not wait for the tray. follow_settings
    // reads the current settings when the message is handled, so several quick saves end at the
    // latest tip.
    if (const HWND tray = TRAY_WINDOW.load()) {
        PostMessageW(tray, WM_SETTINGS_SAVED, 0, 0);
    }
}

void toggle_overlay(const TrayData& data) {
    if (OVERLAY_VISIBLE.load()) {
        if (OverlayState* state = overlay_state(data.overlay_window)) {
            hide_overlay(*state);
        }
    } else {
        show_overlay(overlay_state(data.overlay_window));
    }
}

void show_context_menu(const TrayData& data) {
    HMENU menu = CreatePopupMenu();
    if (!menu) {
        return;
    }
    // Settings and the autostart state are read at each opening, so the menu needs no updating
    // when either changes.
    const SettingsRecord settings = current_settings();
    for (const TrayMenuItem& item : tray_menu_items(settings, autostart_enabled())) {
        if (item.id == 0) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuW(menu, item.checked ? MF_CHECKED : 0, item.id, to_wide(menu_item_text(item.text)).c_str());
        }
    }
    SetMenuDefaultItem(menu, ID_TRAY_START_DRAWING, FALSE);
    POINT p{};
    GetCursorPos(&p);
    // A notification icon's menu needs its owner window in the foreground; otherwise it stays open
    // when the user clicks elsewhere.
    SetForegroundWindow(data.tray_window);
    // Returns once the menu is closed, so it can be destroyed next. Without TPM_RETURNCMD the
    // choice is not returned here but arrives as WM_COMMAND at the tray window, which passes it to
    // run_command.
    TrackPopupMenu(menu, TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, data.tray_window, nullptr);
    DestroyMenu(menu);
}

// Shows the overlay and opens a dialog on it.
void show_dialog(const TrayData& data, DialogKind dialog) {
    show_overlay(overlay_state(data.overlay_window));
    OverlayState* state = overlay_state(data.overlay_window);
    if (!state) {
        return;
    }
    open_dialog(*state, dialog);
    render_frame(*state);
}

// The whole wparam can be compared with the ids because a menu's WM_COMMAND has zero in its high
// word.
void run_command(TrayData& data, WPARAM command) {
    switch (command) {
    case ID_TRAY_START_DRAWING:
        show_overlay(overlay_state(data.overlay_window));
        break;
    case ID_TRAY_SETTINGS:
        show_dialog(data, DialogKind::settings);
        break;
    case ID_TRAY_CHECK_UPDATES:
        start_update_flow(data.tray_window);
        break;
    case ID_TRAY_GUIDE:
        show_dialog(data, DialogKind::guide);
        break;
    case ID_TRAY_ABOUT:
        show_dialog(data, DialogKind::about);
        break;
    case ID_TRAY_AUTOSTART:
        // Flips the state as it is now, not as the menu showed it, in case it changed while the
        // menu was open.
        set_autostart(!autostart_enabled());
        break;
    case ID_TRAY_EXIT:
        // Neither hidden nor saved first: Exit ends the program as it is, and its pins go.
        close_all_pins(PINS);
        // Removed here because PostQuitMessage destroys no window, so this path cannot count on
        // the removal under WM_DESTROY.
        Shell_NotifyIconW(NIM_DELETE, &data.icon_data);
        PostQuitMessage(0);
        break;
    default:
        break;
    }
}

LRESULT CALLBACK tray_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    TrayData* data = tray_data(hwnd);
    switch (msg) {
    case WM_TRAYICON_MESSAGE:
        if (data) {
            // In the callback form used here, the low word of lparam is the mouse message itself.
            const UINT mouse = LOWORD(lparam);
            if (mouse == WM_LBUTTONUP || mouse == WM_LBUTTONDBLCLK) {
                toggle_overlay(*data);
            } else if (mouse == WM_RBUTTONUP) {
                show_context_menu(*data);
            }
        }
        return 0;
    case WM_HOTKEY:
        if (data && is_live_hotkey(wparam)) {
            on_live_hotkey(overlay_state(data->overlay_window));
        } else if (data) {
            toggle_overlay(*data);
        }
        return 0;
    case WM_COMMAND:
        if (data) {
            run_command(*data, wparam);
        }
        return 0;
    case WM_TIMER:
        if (data && wparam == HOTKEY_RETRY_TIMER) {
            retry_hotkeys(*data);
        }
        return 0;
    case WM_HAND_OVER_SHELL:
        if (data) {
            hand_over(*data);
        }
        // The answer hand_over_shell looks for; a send that times out leaves its own variable at
        // 0.
        return 1;
    case WM_TAKE_BACK_SHELL:
        if (data) {
            take_back(*data);
        }
        return 0;
    case WM_SETTINGS_SAVED:
        if (data) {
            follow_settings(*data);
        }
        return 0;
    case WM_DESTROY:
        if (data) {
            Shell_NotifyIconW(NIM_DELETE, &data->icon_data);
            unregister_hotkeys(hwnd);
        }
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
}

} // namespace

bool create_tray_icon(WindowHandle overlay) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!instance) {
        return false;
    }
    HICON class_icon = load_tray_icon(instance);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = tray_window_proc;
    wc.hInstance = instance;
    wc.hIcon = class_icon;
    wc.hIconSm = class_icon;
    wc.lpszClassName = TRAY_CLASS;
    // The result is not looked at: if the class is not there, CreateWindowExW fails and the
    // function returns false.
    RegisterClassExW(&wc);

    HWND tray = CreateWindowExW(0, TRAY_CLASS, L"Zeplar Tray", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0,
                                nullptr, nullptr, instance, nullptr);
    if (!tray) {
        return false;
    }

    NOTIFYICONDATAW nid;
    std::memset(&nid, 0, sizeof(nid));
    nid.cbSize = sizeof(nid);
    nid.hWnd = tray;
    nid.uID = 1;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = WM_TRAYICON_MESSAGE;
    nid.hIcon = load_tray_icon(instance);
    // The icon is announced with NIF_ICON, so a stock one stands in when the program's own cannot
    // be loaded.
    if (!nid.hIcon) {
        nid.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    }
    set_tip(nid, tray_tooltip(current_settings()));
    // Without a notification area (a bare X display under Wine) this fails; we go on.
    Shell_NotifyIconW(NIM_ADD, &nid);

    auto* data = new TrayData{nid, tray, overlay, {}, {}};
    // Must come before the handle is published: a message handled without the data would do
    // nothing, and a hand-over would still be answered with 1.
    SetWindowLongPtrW(tray, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));

    take_hotkeys(*data);
    // Stored before the listener is registered, so that the first save reported already finds a
    // window to post to.
    TRAY_WINDOW.store(tray);
    listen_to_saved_settings(settings_saved);
    return true;
}

bool hand_over_shell() {
    const HWND tray = TRAY_WINDOW.load();
    if (!tray) {
        return false;
    }
    // Hotkeys can only be given up by the thread that owns the window. A UI thread that does
    // not answer in time cannot be waited for: the update goes on without it.
    DWORD_PTR answer = 0;
    // True needs both a completed send and the answer 1. The wait is at most five seconds, and
    // SMTO_ABORTIFHUNG ends it sooner when the system considers the thread hung.
    return SendMessageTimeoutW(tray, WM_HAND_OVER_SHELL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                               HAND_OVER_WAIT_MS, &answer) != 0 &&
           answer == 1;
}

// Undoes hand_over_shell through the same window and with the same time limit. The outcome is not
// reported, and without a tray window nothing happens.
void take_back_shell() {
    if (const HWND tray = TRAY_WINDOW.load()) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(tray, WM_TAKE_BACK_SHELL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                            HAND_OVER_WAIT_MS, &answer);
    }
}

} // namespace zeplar
