#include "base/files.h"

#include <atomic>
#include <random>

namespace zeplar {

namespace {

// Names are drawn at random, so a taken one is a rare accident; this many are tried before
// the folder is taken for one that refuses new names.
constexpr int TEMPORARY_NAMES = 100;

// 64 bits that no earlier name of this or another process is likely to have had: the
// system's randomness, once, and a count mixed through splitmix64.
uint64_t next_name_bits() {
    static const uint64_t seed = [] {
        std::random_device device;
        return (uint64_t{device()} << 32) ^ device();
    }();
    static std::atomic<uint64_t> count{0};
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * (count.fetch_add(1) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

namespace {

constexpr std::string_view LONG_PREFIX = "\\\\?\\";
constexpr std::string_view LONG_SHARE_PREFIX = "\\\\?\\UNC\\";
constexpr std::string_view DEVICE_PREFIX = "\\\\.\\";

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool is_drive_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string with_backslashes(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '/') {
            c = '\\';
        }
    }
    return out;
}

// Where the part of the path that names folders begins: after the drive's separator, or
// after the separator that ends a share's name; npos when nothing follows the root.
size_t first_folder_at(std::string_view path) {
    size_t at = 0;
    if (path.starts_with(LONG_SHARE_PREFIX)) {
        at = LONG_SHARE_PREFIX.size();
    } else if (path.starts_with(LONG_PREFIX)) {
        at = LONG_PREFIX.size();
    } else if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
        at = 2;
    } else {
        // A drive ("C:\"), or a relative path, whose first part is a folder.
        if (path.size() >= 2 && is_drive_letter(path[0]) && path[1] == ':') {
            return path.size() > 3 && is_separator(path[2]) ? 3 : std::string_view::npos;
        }
        return 0;
    }
    if (at + 1 < path.size() && path[at + 1] == ':') {
        at += 2; // the drive of a long path
    } else if (path.starts_with(LONG_SHARE_PREFIX) || !path.starts_with(LONG_PREFIX)) {
        // A share: its server and its name are no folders to make.
        for (int part = 0; part < 2; ++part) {
            const size_t separator = path.find_first_of("\\/", at);
            if (separator == std::string_view::npos) {
                return std::string_view::npos;
            }
            at = separator + (part == 0 ? 1 : 0);
        }
    }
    if (at < path.size() && is_separator(path[at])) {
        ++at;
    }
    return at < path.size() ? at : std::string_view::npos;
}

} // namespace

std::string long_path_form(std::string_view full_path) {
    if (full_path.starts_with(LONG_PREFIX) || full_path.starts_with(DEVICE_PREFIX)) {
        return std::string(full_path);
    }
    if (full_path.size() >= 3 && is_drive_letter(full_path[0]) && full_path[1] == ':' &&
        is_separator(full_path[2])) {
        return std::string(LONG_PREFIX) + with_backslashes(full_path);
    }
    // "\\server\share\...", but not "\\\..." nor "\\?..." (taken above).
    if (full_path.size() >= 3 && is_separator(full_path[0]) && is_separator(full_path[1]) &&
        !is_separator(full_path[2])) {
        return std::string(LONG_SHARE_PREFIX) + with_backslashes(full_path.substr(2));
    }
    return std::string(full_path);
}

std::vector<std::string> folders_to_create(std::string_view path) {
    while (path.size() > 1 && is_separator(path.back())) {
        path.remove_suffix(1);
    }
    std::vector<std::string> folders;
    size_t at = first_folder_at(path);
    if (at == std::string_view::npos) {
        return folders;
    }
    for (;;) {
        const size_t separator = path.find_first_of("\\/", at);
        if (separator == std::string_view::npos) {
            folders.emplace_back(path);
            return folders;
        }
        if (separator > at) { // two separators in a row make no folder
            folders.emplace_back(path.substr(0, separator));
        }
        at = separator + 1;
    }
}

std::string temporary_name_beside(const std::string& path) {
    static constexpr char HEX[] = "0123456789abcdef";
    const size_t separator = path.find_last_of("\\/");
    std::string name = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    name += "~zeplar-";
    const uint64_t bits = next_name_bits();
    for (int shift = 60; shift >= 0; shift -= 4) {
        name += HEX[(bits >> shift) & 15];
    }
    name += ".tmp";
    return name;
}

namespace {

// The temporary is closed and removed on every way out but the one that moved it.
struct Temporary {
    std::string path;
    TemporaryFile file;
    bool moved = false;
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        close_temporary_file(file);
        if (!path.empty() && !moved) {
            delete_file(path);
        }
    }
};

// The first free temporary name beside the path, created.
SystemError make_temporary(const std::string& path, Temporary& temporary) {
    SystemError error = FILE_EXISTS_CODE;
    for (int attempt = 0; attempt < TEMPORARY_NAMES && error == FILE_EXISTS_CODE; ++attempt) {
        const std::string name = temporary_name_beside(path);
        error = create_temporary_file(name, temporary.file);
        if (error == NO_ERROR_CODE) {
            temporary.path = name;
        }
    }
    return error;
}

} // namespace

ReplaceResult replace_file(const std::string& path, std::string_view content) {
    Temporary temporary;
    SystemError error = make_temporary(path, temporary);
    if (error != NO_ERROR_CODE) {
        return {error, ReplaceStep::temporary};
    }
    error = write_temporary_file(temporary.file, content);
    if (error == NO_ERROR_CODE) {
        error = flush_temporary_file(temporary.file);
    }
    const SystemError closed = close_temporary_file(temporary.file);
    if (error == NO_ERROR_CODE) {
        error = closed;
    }
    if (error != NO_ERROR_CODE) {
        return {error, ReplaceStep::write};
    }
    error = move_temporary_over(temporary.path, path);
    temporary.moved = error == NO_ERROR_CODE;
    return {error, error == NO_ERROR_CODE ? ReplaceStep::none : ReplaceStep::move};
}

SystemError replace_file_content(const std::string& path, std::string_view content) {
    return replace_file(path, content).error;
}

bool can_make_file_beside(const std::string& path) {
    Temporary temporary;
    return make_temporary(path, temporary) == NO_ERROR_CODE;
}

bool write_file_replacing(const std::string& path, std::string_view content) {
    return replace_file_content(path, content) == NO_ERROR_CODE;
}

} // namespace zeplar
