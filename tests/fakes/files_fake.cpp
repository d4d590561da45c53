#include "base/files.h"
#include "fake_files.h"

namespace zeplar {

namespace {

std::string parent_of(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string without_trailing_separator(std::string path) {
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) {
        path.pop_back();
    }
    return path;
}

} // namespace

fake::FileSystem& fake::files() {
    static FileSystem fs;
    return fs;
}

void fake::reset_files() {
    files() = FileSystem{};
}

std::optional<std::string> executable_path() {
    return fake::files().executable;
}

bool delete_file(const std::string& path) {
    auto& fs = fake::files();
    fs.deleted.push_back(path);
    const auto busy = fs.in_use.find(path);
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
    if (folder.empty() || fs.files.count(folder) > 0) {
        return false;
    }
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
    if (it == fs.files.end() || it->second.size() > max_bytes) {
        return std::nullopt;
    }
    return it->second;
}

bool write_file_replacing(const std::string& path, std::string_view content) {
    auto& fs = fake::files();
    const std::string folder = parent_of(path);
    if (fs.folders.count(path) > 0 || fs.folders.count(folder) == 0 ||
        fs.read_only_folders.count(folder) > 0 || fs.unreadable.count(path) > 0 ||
        fs.read_only_files.count(path) > 0) {
        return false;
    }
    fs.files[path] = std::string(content);
    fs.writes.push_back(path);
    return true;
}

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
