#include "base/files.h"

namespace zeplar {

namespace {

// Never one more name than this is tried: a folder full of them is not ours to fill.
constexpr int TEMPORARY_NAMES = 100;

std::string temporary_name(const std::string& path, int attempt) {
    return attempt == 0 ? path + ".tmp" : path + "." + std::to_string(attempt) + ".tmp";
}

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
        const std::string name = temporary_name(path, attempt);
        error = create_temporary_file(name, temporary.file);
        if (error == NO_ERROR_CODE) {
            temporary.path = name;
        }
    }
    return error;
}

} // namespace

SystemError replace_file_content(const std::string& path, std::string_view content) {
    Temporary temporary;
    SystemError error = make_temporary(path, temporary);
    if (error != NO_ERROR_CODE) {
        return error;
    }
    error = write_temporary_file(temporary.file, content);
    if (error == NO_ERROR_CODE) {
        error = flush_temporary_file(temporary.file);
    }
    const SystemError closed = close_temporary_file(temporary.file);
    if (error == NO_ERROR_CODE) {
        error = closed;
    }
    if (error == NO_ERROR_CODE) {
        error = move_temporary_over(temporary.path, path);
        temporary.moved = error == NO_ERROR_CODE;
    }
    return error;
}

bool can_make_file_beside(const std::string& path) {
    Temporary temporary;
    return make_temporary(path, temporary) == NO_ERROR_CODE;
}

bool write_file_replacing(const std::string& path, std::string_view content) {
    return replace_file_content(path, content) == NO_ERROR_CODE;
}

} // namespace zeplar
