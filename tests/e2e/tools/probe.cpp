// Test probe: tells what windows exist on its desktop, hidden ones included, since those
// are no X windows a test could see. Prints one JSON object per line to the file named by
// its first argument:
//   probe OUT windows          every top-level window with its children's texts and
//                              places (screen coordinates)
//   probe post HWND MSG W L    posts a message to a window
//   probe showmenu ITEMS OUT   shows a reference pop-up menu and writes its items' places
//   probe trust CERT           adds a DER certificate to the machine's trusted roots (of
//                              the test's own prefix: a test certificate authority)
// and acts as another program would:
//   probe holdhotkey MODS VK OUT
//                              holds a system-wide hotkey until ended: writes "registered 1"
//                              (or "registered 0 ERROR") to OUT, then a line "hotkey" for
//                              every press it receives
//   probe cycles TRAY OVERLAY COUNT DWELL OUT
//                              shows and hides the overlay COUNT times with hotkey messages
//                              to the tray window, waiting for each to take effect; while
//                              shown it waits DWELL ms and draws a pen stroke, left unfinished
//                              in every other cycle. Writes "done COUNT" to OUT at the end.
//   probe gui PID OUT          the GDI and USER object counts of a process, as
//                              GetGuiResources tells them: "gdi N user M"
//   probe clipboard OUT        writes the clipboard's CF_DIB bytes, as a program that
//                              pastes only device-independent bitmaps reads them
//   probe clipboardpng OUT     writes the clipboard's "PNG" bytes, as browsers, chat and
//                              office programs read them
//   probe foreground OUT       writes the handle of the window in the foreground (0 for none)
// clang-format off
#include <windows.h>
#include <wincrypt.h>
// clang-format on

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) {
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    }
    return out;
}

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string window_text(HWND hwnd) {
    wchar_t buf[4096] = {};
    GetWindowTextW(hwnd, buf, 4096);
    return utf8(buf);
}

std::string class_name(HWND hwnd) {
    wchar_t buf[256] = {};
    GetClassNameW(hwnd, buf, 256);
    return utf8(buf);
}

// An edit control's text is kept by its own process: GetWindowText from another process
// sees nothing, WM_GETTEXT, which Windows carries across processes, gets it. A tooltip
// answers it with the tip it shows.
std::string sent_text(HWND edit) {
    wchar_t buffer[1024] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(edit, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer),
                             SMTO_ABORTIFHUNG, 2000, &copied)) {
        return "";
    }
    return utf8(buffer);
}

BOOL CALLBACK add_child(HWND child, LPARAM param) {
    auto* texts = reinterpret_cast<std::string*>(param);
    if (!texts->empty()) {
        *texts += ",";
    }
    RECT r{};
    GetWindowRect(child, &r);
    char place[160];
    std::snprintf(place, sizeof place,
                  ",\"visible\":%s,\"left\":%ld,\"top\":%ld,\"right\":%ld,\"bottom\":%ld",
                  IsWindowVisible(child) ? "true" : "false", r.left, r.top, r.right, r.bottom);
    const std::string kind = class_name(child);
    std::string text = window_text(child);
    if (text.empty() && kind == "Edit") {
        text = sent_text(child);
    }
    *texts += "{\"class\":" + json_string(kind) + ",\"text\":" + json_string(text) + place + "}";
    return TRUE;
}

BOOL CALLBACK add_window(HWND hwnd, LPARAM param) {
    FILE* out = reinterpret_cast<FILE*>(param);
    RECT r{};
    GetWindowRect(hwnd, &r);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    std::string children;
    EnumChildWindows(hwnd, add_child, reinterpret_cast<LPARAM>(&children));
    const std::string kind = class_name(hwnd);
    std::string title = window_text(hwnd);
    if (title.empty() && kind == "tooltips_class32") {
        title = sent_text(hwnd);
    }
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    const LONG_PTR ex_style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    std::fprintf(out,
                 "{\"hwnd\":%llu,\"class\":%s,\"title\":%s,\"visible\":%s,\"left\":%ld,"
                 "\"top\":%ld,\"right\":%ld,\"bottom\":%ld,\"pid\":%lu,\"style\":%lld,"
                 "\"ex_style\":%lld,\"children\":[%s]}\n",
                 static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd)),
                 json_string(kind).c_str(), json_string(title).c_str(),
                 IsWindowVisible(hwnd) ? "true" : "false", r.left, r.top, r.right, r.bottom,
                 static_cast<unsigned long>(pid), static_cast<long long>(style),
                 static_cast<long long>(ex_style), children.c_str());
    return TRUE;
}

std::wstring wide(const std::string& text) {
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

int show_menu(const wchar_t* items_path, const wchar_t* out_path) {
    FILE* in = _wfopen(items_path, L"rb");
    if (!in) {
        return 3;
    }
    HMENU menu = CreatePopupMenu();
    char line[1024];
    UINT id = 1;
    UINT default_id = 0;
    while (std::fgets(line, sizeof line, in)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        if (text == "-") {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = 0;
        if (!text.empty() && text[0] == '*') {
            flags = MF_CHECKED;
            text.erase(0, 1);
        } else if (!text.empty() && text[0] == '!') {
            default_id = id;
            text.erase(0, 1);
        }
        AppendMenuW(menu, flags, id++, wide(text).c_str());
    }
    std::fclose(in);
    if (default_id) {
        SetMenuDefaultItem(menu, default_id, FALSE);
    }
    HWND owner = CreateWindowExW(0, L"STATIC", L"shell probe", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    POINT p{};
    GetCursorPos(&p);
    SetForegroundWindow(owner);
    // Places are known once the menu is up: write them from a timer inside its loop.
    static const wchar_t* out_file = nullptr;
    static HMENU shown = nullptr;
    out_file = out_path;
    shown = menu;
    SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        FILE* out = _wfopen(out_file, L"wb");
        if (!out) {
            return;
        }
        for (int i = 0; i < GetMenuItemCount(shown); ++i) {
            RECT r{};
            GetMenuItemRect(nullptr, shown, static_cast<UINT>(i), &r);
            std::fprintf(out,
                         "{\"index\":%d,\"left\":%ld,\"top\":%ld,\"right\":%ld,"
                         "\"bottom\":%ld}\n",
                         i, r.left, r.top, r.right, r.bottom);
        }
        std::fclose(out);
    });
    TrackPopupMenu(menu, TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, owner, nullptr);
    DestroyMenu(menu);
    DestroyWindow(owner);
    return 0;
}

int trust_certificate(const wchar_t* path) {
    FILE* in = _wfopen(path, L"rb");
    if (!in) {
        return 3;
    }
    std::string der;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        der.append(buffer, n);
    }
    std::fclose(in);
    HCERTSTORE store =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    if (!store) {
        return 5;
    }
    const BOOL added = CertAddEncodedCertificateToStore(
        store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
        static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    CertCloseStore(store, 0);
    return added ? 0 : 6;
}

int hold_hotkey(UINT modifiers, UINT key, const wchar_t* out_path) {
    FILE* out = _wfopen(out_path, L"wb");
    if (!out) {
        return 3;
    }
    if (!RegisterHotKey(nullptr, 1, modifiers, key)) {
        std::fprintf(out, "registered 0 %lu\n", GetLastError());
        std::fclose(out);
        return 4;
    }
    std::fprintf(out, "registered 1\n");
    std::fflush(out);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_HOTKEY) {
            std::fprintf(out, "hotkey\n");
            std::fflush(out);
        }
        DispatchMessageW(&msg);
    }
    std::fclose(out);
    return 0;
}

bool wait_visible(HWND window, bool visible) {
    const ULONGLONG end = GetTickCount64() + 20000;
    while ((IsWindowVisible(window) != FALSE) != visible) {
        if (GetTickCount64() > end) {
            return false;
        }
        Sleep(1);
    }
    return true;
}

int show_hide_cycles(HWND tray, HWND overlay, int count, DWORD dwell, const wchar_t* out_path) {
    for (int i = 0; i < count; ++i) {
        PostMessageW(tray, WM_HOTKEY, 1, 0);
        if (!wait_visible(overlay, true)) {
            return 5;
        }
        Sleep(dwell);
        const int x = 200 + (i % 7) * 40;
        PostMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 400));
        for (int step = 1; step <= 5; ++step) {
            PostMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON,
                         MAKELPARAM(x + step * 9, 400 + step * 5));
        }
        if (i % 2 == 0) {
            PostMessageW(overlay, WM_LBUTTONUP, 0, MAKELPARAM(x + 50, 430));
        }
        PostMessageW(tray, WM_HOTKEY, 1, 0);
        if (!wait_visible(overlay, false)) {
            return 6;
        }
    }
    FILE* out = _wfopen(out_path, L"wb");
    if (!out) {
        return 3;
    }
    std::fprintf(out, "done %d\n", count);
    std::fclose(out);
    return 0;
}

int gui_resources(DWORD pid, const wchar_t* out_path) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) {
        return 4;
    }
    const DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS);
    const DWORD user = GetGuiResources(process, GR_USEROBJECTS);
    CloseHandle(process);
    FILE* out = _wfopen(out_path, L"wb");
    if (!out) {
        return 3;
    }
    std::fprintf(out, "gdi %lu user %lu\n", gdi, user);
    std::fclose(out);
    return 0;
}

HWND handle_of(const wchar_t* text) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(_wtoi64(text)));
}

int write_clipboard_format(UINT format, const wchar_t* path) {
    if (!OpenClipboard(nullptr)) {
        return 7;
    }
    int result = 8;
    if (HANDLE data = format ? GetClipboardData(format) : nullptr) {
        if (const void* bytes = GlobalLock(data)) {
            if (FILE* out = _wfopen(path, L"wb")) {
                std::fwrite(bytes, 1, GlobalSize(data), out);
                std::fclose(out);
                result = 0;
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return result;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"windows" && argc == 3) {
        FILE* out = _wfopen(argv[2], L"wb");
        if (!out) {
            return 3;
        }
        EnumWindows(add_window, reinterpret_cast<LPARAM>(out));
        std::fclose(out);
        return 0;
    }
    if (command == L"post" && argc == 6) {
        HWND target = reinterpret_cast<HWND>(static_cast<uintptr_t>(_wtoi64(argv[2])));
        const BOOL posted = PostMessageW(target, static_cast<UINT>(_wtoi64(argv[3])),
                                         static_cast<WPARAM>(_wtoi64(argv[4])),
                                         static_cast<LPARAM>(_wtoi64(argv[5])));
        return posted ? 0 : 4;
    }
    if (command == L"showmenu" && argc == 4) {
        return show_menu(argv[2], argv[3]);
    }
    if (command == L"trust" && argc == 3) {
        return trust_certificate(argv[2]);
    }
    if (command == L"holdhotkey" && argc == 5) {
        return hold_hotkey(static_cast<UINT>(_wtoi(argv[2])), static_cast<UINT>(_wtoi(argv[3])),
                           argv[4]);
    }
    if (command == L"gui" && argc == 4) {
        return gui_resources(static_cast<DWORD>(_wtoi64(argv[2])), argv[3]);
    }
    if (command == L"cycles" && argc == 7) {
        return show_hide_cycles(handle_of(argv[2]), handle_of(argv[3]), _wtoi(argv[4]),
                                static_cast<DWORD>(_wtoi(argv[5])), argv[6]);
    }
    if (command == L"clipboard" && argc == 3) {
        return write_clipboard_format(CF_DIB, argv[2]);
    }
    if (command == L"foreground" && argc == 3) {
        FILE* out = _wfopen(argv[2], L"wb");
        if (!out) {
            return 3;
        }
        std::fprintf(
            out, "%llu\n",
            static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(GetForegroundWindow())));
        std::fclose(out);
        return 0;
    }
    if (command == L"clipboardpng" && argc == 3) {
        return write_clipboard_format(RegisterClipboardFormatW(L"PNG"), argv[2]);
    }
    return 2;
}
