/*
 * Keeps files, folders and environment variables in maps and sets, and answers the files seam from
 * them. Replacing a file runs through create, write, flush, close and move: create hands out a
 * handle tied to the temporary path, write and flush look it up, close retires it, and move works
 * by path alone. Each of these steps asks failure_at whether the test wants it to fail. Paths are
 * compared as exact strings, so letter case and the kind of slash matter.
 */
#include "base/files.h"
#include "fake_files.h"

#include <new>

namespace zeplar {

namespace {

// Gives the form the folders set uses, without a trailing separator: "C:\Tools\a.txt" gives
// "C:\Tools". A bare name gives an empty string.
std::string parent_of(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// Measures only the part after the last separator: 255 bytes pass, 256 do not, however long the
// folders before it are.
bool name_too_long(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    return path.size() - start > fake::FileSystem::longest_name;
}

std::string without_trailing_separator(std::string path) {
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) {
        path.pop_back();
    }
    return path;
}

constexpr SystemError FILE_NOT_FOUND_CODE = 2;
constexpr SystemError NAME_TOO_LONG_CODE = 206; // ERROR_FILENAME_EXCED_RANGE
constexpr SystemError PATH_NOT_FOUND_CODE = 3;
constexpr SystemError INVALID_HANDLE_CODE = 6;

// The code the test asked this step to fail with, or 0.
SystemError failure_at(fake::FileSystem::Step step) {
    // The setting is not used up, so the step fails on every call until the test changes it. A
    // failing_error left at 0 lets the step succeed.
    const auto& fs = fake::files();
    if (fs.failing_step != step) {
        return NO_ERROR_CODE;
    }
    if (fs.failing_error == fake::FileSystem::out_of_memory) {
        throw std::bad_alloc();
    }
    return fs.failing_error;
}

} // namespace

fake::FileSystem& fake::files() {
    static FileSystem fs;
    return fs;
}

// Assigning over the object keeps references from files() valid.
void fake::reset_files() {
    files() = FileSystem{};
}

std::string system_error_message(SystemError code) {
    switch (code) {
    case 2:
        return "The system cannot find the file specified.";
    case 5:
        return "Access is denied.";
    case 32:
        return "The process cannot access the file because it is being used by another process.";
    case 112:
        return "There is not enough space on the disk.";
    case 193:
        return "%1 is not a valid Win32 application.";
    default:
        return "Unknown error";
    }
}

bool file_exists(const std::string& path) {
    return fake::files().files.count(path) > 0;
}

bool is_folder(const std::string& path) {
    return fake::files().folders.count(path) > 0;
}

std::optional<std::string> executable_path() {
    return fake::files().executable;
}

// The request is logged whatever its outcome, and deleting a missing file returns false.
bool delete_file(const std::string& path) {
    auto& fs = fake::files();
    fs.deleted.push_back(path);
    if (fs.deletions_fail) {
        return false;
    }
    const auto busy = fs.in_use.find(path);
    // With in_use at 2, two deletes fail and the third goes through. The count drops only while
    // the file exists, so a delete of a missing path does not use up a failure.
    if (busy != fs.in_use.end() && busy->second > 0 && fs.files.count(path) > 0) {
        --busy->second;
        return false;
    }
    if (fs.read_only_files.count(path) > 0) {
        return false; // as on Windows: the mark must come off first
    }
    return fs.files.erase(path) > 0;
}

std::optional<std::string> environment_variable(const std::string& name) {
    const auto& env = fake::files().environment;
    const auto it = env.find(name);
    if (it == env.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool create_folders(const std::string& path) {
    auto& fs = fake::files();
    const std::string folder = without_trailing_separator(path);
    // A path made only of separators is empty by now and is refused, as is a name that a file
    // already holds.
    if (folder.empty() || fs.files.count(folder) > 0) {
        return false;
    }
    // Adds each parent before the folder itself: "C:\a\b" adds "C:", then "C:\a", and the full
    // path follows after the loop. Folders already there change nothing, so repeating the call
    // succeeds.
    for (size_t at = folder.find_first_of("\\/"); at != std::string::npos;
         at = folder.find_first_of("\\/", at + 1)) {
        if (at > 0 && fs.files.count(folder.substr(0, at)) == 0) {
            fs.folders.insert(folder.substr(0, at));
        }
    }
    fs.folders.insert(folder);
    return true;
}

std::optional<std::string> read_file(const std::string& path, size_t max_bytes) {
    const auto& fs = fake::files();
    if (fs.folders.count(path) > 0 || fs.unreadable.count(path) > 0) {
        return std::nullopt;
    }
    const auto it = fs.files.find(path);
    // A file over the limit is refused whole, never cut short; one of exactly max_bytes is read.
    if (it == fs.files.end() || it->second.size() > max_bytes) {
        return std::nullopt;
    }
    return it->second;
}

// The order of the checks decides which code a test sees: a name already taken by a file inside a
// read-only folder gives access denied, not file exists. The caller's handle is set only on
// success.
SystemError create_temporary_file(const std::string& path, TemporaryFile& file) {
    auto& fs = fake::files();
    if (const SystemError error = failure_at(fake::FileSystem::Step::create)) {
        return error;
    }
    const std::string folder = parent_of(path);
    if (fs.folders.count(folder) == 0) {
        return PATH_NOT_FOUND_CODE;
    }
    if (name_too_long(path)) {
        return NAME_TOO_LONG_CODE;
    }
    if (fs.folders.count(path) > 0) {
        return FILE_EXISTS_CODE; // a folder holds the name
    }
    if (fs.read_only_folders.count(folder) > 0 ||
        fs.unreadable.count(path) > 0) {
        return ACCESS_DENIED_CODE;
    }
    if (fs.files.count(path) > 0) {
        return FILE_EXISTS_CODE;
    }
    // Starts at 1 because close_temporary_file takes 0 as already closed. It is not reset by
    // reset_files, so an old handle cannot name a newer file.
    static uintptr_t next_handle = 1;
    file.handle = next_handle++;
    // The empty file is visible at once, so a temporary that is never moved or deleted shows up in
    // files.
    fs.files[path] = std::string();
    fs.open_files[file.handle] = path;
    fs.created.push_back(path);
    return NO_ERROR_CODE;
}

// Each write replaces the whole content rather than adding to it. On a failure with a code, half
// is kept, 2 bytes of 5; when memory runs out, failure_at throws first and the content stays as it
// was.
SystemError write_temporary_file(TemporaryFile file, std::string_view content) {
    auto& fs = fake::files();
    const auto open = fs.open_files.find(file.handle);
    if (open == fs.open_files.end()) {
        return INVALID_HANDLE_CODE;
    }
    if (const SystemError error = failure_at(fake::FileSystem::Step::write)) {
        // As a full disk does: part of it is written.
        fs.files[open->second] = std::string(content.substr(0, content.size() / 2));
        return error;
    }
    fs.files[open->second] = std::string(content);
    return NO_ERROR_CODE;
}

SystemError flush_temporary_file(TemporaryFile file) {
    if (fake::files().open_files.count(file.handle) == 0) {
        return INVALID_HANDLE_CODE;
    }
    return failure_at(fake::FileSystem::Step::flush);
}

SystemError close_temporary_file(TemporaryFile& file) {
    auto& fs = fake::files();
    if (file.handle == 0) {
        return NO_ERROR_CODE;
    }
    // The handle is retired before the failure is asked for, so even a close that fails or throws
    // leaves nothing open, and a second close returns success.
    const bool was_open = fs.open_files.erase(file.handle) > 0;
    file.handle = 0;
    if (!was_open) {
        return INVALID_HANDLE_CODE;
    }
    return failure_at(fake::FileSystem::Step::close);
}

// Replaces a target that already exists. Every failure comes before the first change, so both
// files stay as they were and the temporary is left for the caller to delete.
SystemError move_temporary_over(const std::string& from, const std::string& to) {
    auto& fs = fake::files();
    if (const SystemError error = failure_at(fake::FileSystem::Step::move)) {
        return error;
    }
    const auto source = fs.files.find(from);
    if (source == fs.files.end()) {
        return FILE_NOT_FOUND_CODE;
    }
    if (fs.folders.count(to) > 0 || fs.read_only_files.count(to) > 0 ||
        fs.unreadable.count(to) > 0) {
        return ACCESS_DENIED_CODE;
    }
    if (fs.folders.count(parent_of(to)) == 0) {
        return PATH_NOT_FOUND_CODE;
    }
    // The content is copied before the erase, which ends the entry source points to. Only the
    // target goes into writes.
    fs.files[to] = source->second;
    fs.files.erase(from);
    fs.writes.push_back(to);
    return NO_ERROR_CODE;
}

// Needs an existing file and never makes one. It leaves read_only_folders out of the decision and
// takes no part in failing_step, so it can succeed where the replacing writer fails.
bool write_file_in_place(const std::string& path, std::string_view content) {
    auto& fs = fake::files();
    if (fs.files.count(path) == 0 || fs.folders.count(path) > 0 ||
        fs.read_only_files.count(path) > 0 || fs.unreadable.count(path) > 0) {
        return false;
    }
    fs.files[path] = std::string(content);
    fs.writes.push_back(path);
    return true;
}

} // namespace zeplar
