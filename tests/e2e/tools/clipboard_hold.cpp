// Test helper: another program that holds the clipboard open for a while, as clipboard
// managers and remote-desktop tools do.
//   clipboard_hold MS OUT   opens the clipboard, writes "holding" to OUT, keeps it open MS
//                           milliseconds, closes it and writes "released" to OUT
// clang-format off
#include <windows.h>
// clang-format on

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    const DWORD hold = static_cast<DWORD>(_wtoi(argv[1]));
    // A window of its own: the clipboard tells its holders apart by window.
    HWND window = CreateWindowExW(0, L"STATIC", L"clipboard holder", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window || !OpenClipboard(window)) {
        return 4;
    }
    FILE* out = _wfopen(argv[2], L"wb");
    if (!out) {
        CloseClipboard();
        return 3;
    }
    std::fprintf(out, "holding\n");
    std::fflush(out);
    Sleep(hold);
    CloseClipboard();
    std::fprintf(out, "released\n");
    std::fclose(out);
    DestroyWindow(window);
    return 0;
}
