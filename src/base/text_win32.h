#pragma once
// UTF-8 and UTF-16 conversions for the Windows implementation files.
#include <string>
#include <string_view>

namespace zeplar {

std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

} // namespace zeplar
