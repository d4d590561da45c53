#include "updater/leftovers.h"

#include "base/files.h"

namespace zeplar {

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
    for (const std::string& path : update_leftover_paths(*exe)) {
        delete_file(path);
    }
}

} // namespace zeplar
