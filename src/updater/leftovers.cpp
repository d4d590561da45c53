#include "updater/leftovers.h"

#include "base/files.h"
#include "updater/updater_seam.h"

namespace zeplar {

namespace {

// Right after an update the previous program may still be ending: its file stays in use for
// a moment, so its deletion is tried for a while before it is left to the next start.
constexpr int OLD_FILE_TRIES = 20;
constexpr uint32_t OLD_FILE_PAUSE_MS = 100;

} // namespace

std::string with_extension(std::string_view path, std::string_view extension) {
    const size_t name_start =
        path.find_last_of("\\/") == std::string_view::npos ? 0 : path.find_last_of("\\/") + 1;
    const size_t dot = path.find_last_of('.');
    // A dot that opens the name (".profile") marks no extension.
    const bool has_extension = dot != std::string_view::npos && dot > name_start;
    std::string out(has_extension ? path.substr(0, dot) : path);
    out += '.';
    out += extension;
    return out;
}

std::array<std::string, 2> update_leftover_paths(std::string_view executable) {
    return {with_extension(executable, "exe.old"), with_extension(executable, "exe.new")};
}

void cleanup_update_leftovers() {
    const auto exe = executable_path();
    if (!exe) {
        return;
    }
    const auto [old_file, new_file] = update_leftover_paths(*exe);
    // A read-only program keeps its mark under the old file's name, and no read-only file
    // can be deleted.
    for (const std::string& leftover : {old_file, new_file}) {
        if (file_exists(leftover)) {
            clear_read_only(leftover);
        }
    }
    for (int tries = 1; !delete_file(old_file) && file_exists(old_file); ++tries) {
        if (tries == OLD_FILE_TRIES) {
            break;
        }
        pause_thread(OLD_FILE_PAUSE_MS);
    }
    delete_file(new_file);
}

} // namespace zeplar
