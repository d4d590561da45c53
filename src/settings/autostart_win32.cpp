/*
 * Reads and changes the per-user Run entry that starts the program with Windows. Each call opens
 * and closes the key itself, so no handle outlives it.
 */
#include "settings/autostart.h"

#include "base/files.h"
#include "base/text_win32.h"

#include <windows.h>

#include <string>

namespace zeplar {

namespace {

constexpr wchar_t RUN_KEY[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t VALUE_NAME[] = L"Zeplar";

} // namespace

RunKeyState run_key_state() {
    HKEY key = nullptr;
    // Kept apart from an absent value, since a key that will not open says nothing about the
    // value.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return RunKeyState::key_unavailable;
    }
    // A size-only query: any value of that name counts, whatever its type and data.
    DWORD size = 0;
    const LSTATUS status = RegQueryValueExW(key, VALUE_NAME, nullptr, nullptr, nullptr, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? RunKeyState::value_present : RunKeyState::value_absent;
}

bool autostart_enabled() {
    return run_key_state() == RunKeyState::value_present;
}

void set_autostart(bool on) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_WRITE, &key) != ERROR_SUCCESS) {
        return;
    }
    // If the executable's path is unknown, an existing value stays as it was.
    if (on) {
        // The path goes through UTF-8, which has already replaced unpaired surrogates.
        if (const auto exe = executable_path()) {
            // The quotes keep a path with spaces together as one command.
            const std::wstring data = L"\"" + to_wide(*exe) + L"\"";
            // REG_SZ sizes are in bytes and include the terminating null.
            const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
            RegSetValueExW(key, VALUE_NAME, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                           bytes);
        }
    } else {
        RegDeleteValueW(key, VALUE_NAME);
    }
    RegCloseKey(key);
}

} // namespace zeplar
