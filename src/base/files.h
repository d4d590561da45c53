#pragma once
// Seam: the executable's path, the environment and files. Paths are UTF-8 in the portable
// core and become UTF-16 only inside the Windows implementation.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeplar {

// Full path of the running executable, or none when it cannot be had (or is not valid
// Unicode: a replaced character would name another file).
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

// The system's code for why a file operation failed; 0 when none did.
using SystemError = uint32_t;
inline constexpr SystemError NO_ERROR_CODE = 0;
inline constexpr SystemError ACCESS_DENIED_CODE = 5;
inline constexpr SystemError NOT_ENOUGH_MEMORY_CODE = 8;
inline constexpr SystemError FILE_EXISTS_CODE = 80; // only ever for a file, never a folder

// The system's own message for an error code, without its trailing line break.
std::string system_error_message(SystemError code);

// The form of a full path that the system takes past its 260-character limit, which every
// file call uses: "\\?\C:\..." for a drive, "\\?\UNC\server\share\..." for a share, its
// forward slashes made backslashes (that form takes every character as it stands). A path
// already in that form, a device path ("\\.\") and one that is not full stay as given. The
// path is expected as the system makes it full: no "." or ".." parts.
std::string long_path_form(std::string_view full_path);

// The folders that make up a path, outermost first, ending with the path itself: each one
// below the drive or the share, in the form the path has.
std::vector<std::string> folders_to_create(std::string_view path);

// Whether anything (a file or a folder) is at the path.
bool file_exists(const std::string& path);
// Whether a folder is at the path.
bool is_folder(const std::string& path);

// Where the replacing writer stopped.
enum class ReplaceStep : uint8_t {
    none,      // the file holds the new content
    temporary, // no new file could be made beside it (the folder takes none, say)
    write,     // the temporary could not be written whole (a full disk)
    move,      // the temporary could not take the file's place (in use, read-only)
};
struct ReplaceResult {
    SystemError error = NO_ERROR_CODE;
    ReplaceStep failed_at = ReplaceStep::none;
};

// Replaces the file with the content, or leaves it as it was: the content goes to a new
// temporary file of a short name of its own in the same folder (so the longest name a
// folder holds can be replaced, and nothing of the person's or left by a crash is in the
// way), is flushed to disk and then moved over the old file. A failed write removes its
// temporary. A read-only file is not replaced.
ReplaceResult replace_file(const std::string& path, std::string_view content);
// The same, telling only the error: 0 when the file holds the new content.
SystemError replace_file_content(const std::string& path, std::string_view content);

// A new temporary name in the folder of path: "~zeplar-" and 16 random hexadecimal digits,
// then ".tmp".
std::string temporary_name_beside(const std::string& path);
// The same, telling only whether it worked.
bool write_file_replacing(const std::string& path, std::string_view content);

// Whether replace_file_content could make its temporary beside the path: one is made and
// removed again, nothing else is touched.
bool can_make_file_beside(const std::string& path);

// Writes over a file that exists, in place: opened, cut to nothing, written and flushed. For
// a file that may be written where no new file can be made beside it. False when the file is
// missing, read-only, a folder or cannot be opened; a write failing part way leaves it short.
bool write_file_in_place(const std::string& path, std::string_view content);

// The steps replace_file_content takes, one system call each.
struct TemporaryFile {
    uintptr_t handle = 0; // the implementation's; 0 when none is open
};
// Creates a file that did not exist; FILE_EXISTS_CODE when a file or a folder holds the name.
SystemError create_temporary_file(const std::string& path, TemporaryFile& file);
SystemError write_temporary_file(TemporaryFile file, std::string_view content);
SystemError flush_temporary_file(TemporaryFile file);
// Closes the file (when open) and forgets it.
SystemError close_temporary_file(TemporaryFile& file);
// Moves a file over another, which is replaced; a read-only target is refused.
SystemError move_temporary_over(const std::string& from, const std::string& to);

} // namespace zeplar
