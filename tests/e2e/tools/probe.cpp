// Test probe: tells what windows exist on its desktop, hidden ones included, since those
// are no X windows a test could see. Prints one JSON object per line to the file named by
// its first argument:
//   probe OUT windows          every top-level window with its children's texts and
//                              places (screen coordinates)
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
    *texts += "{\"class\":" + json_string(class_name(child)) +
              ",\"text\":" + json_string(window_text(child)) + place + "}";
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
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    const LONG_PTR ex_style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    std::fprintf(out,
                 "{\"hwnd\":%llu,\"class\":%s,\"title\":%s,\"visible\":%s,\"left\":%ld,"
                 "\"top\":%ld,\"right\":%ld,\"bottom\":%ld,\"pid\":%lu,\"style\":%lld,"
                 "\"ex_style\":%lld,\"children\":[%s]}\n",
                 static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd)),
                 json_string(class_name(hwnd)).c_str(), json_string(window_text(hwnd)).c_str(),
                 IsWindowVisible(hwnd) ? "true" : "false", r.left, r.top, r.right, r.bottom,
                 static_cast<unsigned long>(pid), static_cast<long long>(style),
                 static_cast<long long>(ex_style), children.c_str());
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        return 2;
    }
    FILE* out = _wfopen(argv[1], L"wb");
    if (!out) {
        return 3;
    }
    const std::wstring command = argv[2];
    int rc = 0;
    if (command == L"windows") {
        EnumWindows(add_window, reinterpret_cast<LPARAM>(out));
    } else {
        rc = 2;
    }
    std::fclose(out);
    return rc;
}
