#pragma once
// Keeps the current user's "Zeplar" Run value as a test found it and puts it back after.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zeplar::platform_test {

inline constexpr wchar_t RUN_KEY[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t RUN_VALUE[] = L"Zeplar";

struct RunValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

// The value as it stands, or none when it does not exist.
inline std::optional<RunValue> read_run_value() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    RunValue value;
    DWORD size = 0;
    if (RegQueryValueExW(key, RUN_VALUE, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return std::nullopt;
    }
    value.data.resize(size);
    RegQueryValueExW(key, RUN_VALUE, nullptr, &value.type, value.data.data(), &size);
    value.data.resize(size);
    RegCloseKey(key);
    return value;
}

// Writes the value with any type and data, or deletes it for none.
inline void write_run_value(const std::optional<RunValue>& value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_WRITE, &key) != ERROR_SUCCESS) {
        return;
    }
    if (value) {
        RegSetValueExW(key, RUN_VALUE, 0, value->type, value->data.data(),
                       static_cast<DWORD>(value->data.size()));
    } else {
        RegDeleteValueW(key, RUN_VALUE);
    }
    RegCloseKey(key);
}

inline RunValue string_value(const std::wstring& text) {
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return RunValue{REG_SZ, std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t))};
}

struct RunValueGuard {
    std::optional<RunValue> saved = read_run_value();
    RunValueGuard() = default;
    RunValueGuard(const RunValueGuard&) = delete;
    RunValueGuard& operator=(const RunValueGuard&) = delete;
    ~RunValueGuard() { write_run_value(saved); }
};

} // namespace zeplar::platform_test
