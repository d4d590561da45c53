#pragma once
// The path every file call of the Windows implementation takes: made full and put in the
// long form, so that no call is held to the 260-character limit while another is not.
#include <string>

namespace zeplar {

std::wstring long_path(const std::string& path);

} // namespace zeplar
