#include "base/files.h"

#include "base/text_win32.h"

#include <windows.h>

#include <vector>

namespace zeplar {

std::optional<std::string> executable_path() {
    // Grow the buffer until the path fits; long paths exceed MAX_PATH.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            return std::nullopt;
        }
        if (n < buffer.size()) {
            return to_utf8(std::wstring_view(buffer.data(), n));
        }
        if (buffer.size() >= 32768) {
            return std::nullopt;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool delete_file(const std::string& path) { return DeleteFileW(to_wide(path).c_str()) != 0; }

} // namespace zeplar
