#pragma once
// UTF-8 and UTF-16 conversions for the Windows implementation files.
#include <optional>
#include <string>
#include <string_view>

namespace zeplar {

// Malformed bytes become U+FFFD, as utf8_to_utf16 makes them.
std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);
// The same, refusing unpaired surrogates instead of replacing them: a path with a replaced
// character would name another file.
std::optional<std::string> strict_utf8(std::wstring_view wide);

} // namespace zeplar
