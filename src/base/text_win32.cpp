/*
 * Converts strings between UTF-8 and the UTF-16 that Windows calls take. Only strict_utf8 can
 * refuse its input.
 */
#include "base/text_win32.h"

#include "base/utf8.h"

#include <windows.h>

namespace zeplar {

std::wstring to_wide(std::string_view utf8) {
    // wchar_t is a UTF-16 unit on Windows.
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    const std::u16string units = utf8_to_utf16(utf8);
    return std::wstring(units.begin(), units.end());
}

std::string to_utf8(std::wstring_view wide) {
    // WideCharToMultiByte treats a length of zero as an error, so empty text is answered before
    // the call.
    if (wide.empty()) {
        return {};
    }
    // The first call has no buffer and returns the bytes needed; the second fills them. With an
    // explicit length, no terminator is counted.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                            nullptr, nullptr);
    }
    return out;
}

std::optional<std::string> strict_utf8(std::wstring_view wide) {
    if (wide.empty()) {
        return std::string();
    }
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(),
                                      static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    // With WC_ERR_INVALID_CHARS an unpaired surrogate makes the sizing call return 0, so nothing
    // is converted.
    if (n <= 0) {
        return std::nullopt;
    }
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()),
                        out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace zeplar
