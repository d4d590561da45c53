// Test probe for what the shell shows and sends:
//   shell_probe menus OUT                one JSON object per item of every pop-up menu on
//                                        screen (text, id, check mark, default, place);
//                                        menus have no X window a test could read
//   shell_probe post HWND MSG WPARAM LPARAM   posts a message, as the shell posts a
//                                        notification icon's callback (decimal numbers)
//   shell_probe showmenu ITEMS OUT       shows a pop-up menu at the pointer the way a tray
//                                        menu is shown, from ITEMS (UTF-8, one item a line:
//                                        "-" a separator, a leading "*" checked, a leading
//                                        "!" the default item), writes each item's place to
//                                        OUT and waits until the menu is dismissed. Wine
//                                        keeps menus private to their process, so a test
//                                        compares another program's menu with this one.
#include <windows.h>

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
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

BOOL CALLBACK add_menu(HWND hwnd, LPARAM param) {
    FILE* out = reinterpret_cast<FILE*>(param);
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (std::wstring(cls) != L"#32768" || !IsWindowVisible(hwnd)) {
        return TRUE;
    }
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(hwnd, MN_GETHMENU, 0, 0));
    if (!menu) {
        return TRUE;
    }
    const UINT default_id = GetMenuDefaultItem(menu, FALSE, 0);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[512] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 511;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        const bool separator = (info.fType & MFT_SEPARATOR) != 0;
        RECT r{};
        GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &r);
        std::fprintf(out,
                     "{\"index\":%d,\"id\":%u,\"text\":%s,\"separator\":%s,\"checked\":%s,"
                     "\"default\":%s,\"left\":%ld,\"top\":%ld,\"right\":%ld,\"bottom\":%ld}\n",
                     i, info.wID, json_string(utf8(text)).c_str(), separator ? "true" : "false",
                     (info.fState & MFS_CHECKED) ? "true" : "false",
                     !separator && info.wID == default_id ? "true" : "false", r.left, r.top,
                     r.right, r.bottom);
    }
    return TRUE;
}

std::wstring wide(const std::string& text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0);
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
            std::fprintf(out, "{\"index\":%d,\"left\":%ld,\"top\":%ld,\"right\":%ld,"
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

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"menus" && argc == 3) {
        FILE* out = _wfopen(argv[2], L"wb");
        if (!out) {
            return 3;
        }
        EnumWindows(add_menu, reinterpret_cast<LPARAM>(out));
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
    return 2;
}
