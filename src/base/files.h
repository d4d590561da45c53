#pragma once
// Seam: the executable's path and files. Paths are UTF-8 in the portable core and become
// UTF-16 only inside the Windows implementation.
#include <optional>
#include <string>

namespace zeplar {

// Full path of the running executable, or none when it cannot be had.
std::optional<std::string> executable_path();

// Deletes a file; true when it was deleted. A missing file is not an error worth telling.
bool delete_file(const std::string& path);

} // namespace zeplar
