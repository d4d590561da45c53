#pragma once
// Seam: the executable's path, the environment and files. Paths are UTF-8 in the portable
// core and become UTF-16 only inside the Windows implementation.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zeplar {

// Full path of the running executable, or none when it cannot be had.
std::optional<std::string> executable_path();

// Deletes a file; true when it was deleted. A missing file is not an error worth telling.
bool delete_file(const std::string& path);

// An environment variable's value; none when it is unset or not valid Unicode.
std::optional<std::string> environment_variable(const std::string& name);

// Creates a folder with all its missing parents; true when the folder exists afterwards.
bool create_folders(const std::string& path);

// The whole content of a file; none when it is missing, a folder, unreadable or larger than
// max_bytes.
std::optional<std::string> read_file(const std::string& path, size_t max_bytes);

// Replaces the file with the content, or leaves it as it was: the content goes to a
// temporary file beside it ("<path>.tmp"), is flushed to disk and then moved over the old
// file. True when the file holds the new content; a failed write removes the temporary.
bool write_file_replacing(const std::string& path, std::string_view content);

// Writes over a file that exists, in place: opened, cut to nothing, written and flushed. For
// a file that may be written where no new file can be made beside it. False when the file is
// missing, read-only, a folder or cannot be opened; a write failing part way leaves it short.
bool write_file_in_place(const std::string& path, std::string_view content);

} // namespace zeplar
