#pragma once
// Files a self-update leaves beside the executable.
#include <array>
#include <string>
#include <string_view>

namespace zeplar {

// The path with its extension (or, without one, nothing) replaced by the new extension.
std::string with_extension(std::string_view path, std::string_view extension);

// "exe.old" and "exe.new" beside the given executable.
std::array<std::string, 2> update_leftover_paths(std::string_view executable);

// Deletes both leftovers of the running executable; failures are ignored. An old file still
// in use by the previous program, just ending after an update, is tried again for a while.
void cleanup_update_leftovers();

} // namespace zeplar
