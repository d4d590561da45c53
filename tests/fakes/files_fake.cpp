#include "base/files.h"
#include "fake_files.h"

namespace zeplar {

fake::FileSystem& fake::files() {
    static FileSystem fs;
    return fs;
}

void fake::reset_files() { files() = FileSystem{}; }

std::optional<std::string> executable_path() { return fake::files().executable; }

bool delete_file(const std::string& path) {
    auto& fs = fake::files();
    fs.deleted.push_back(path);
    return fs.files.erase(path) > 0;
}

} // namespace zeplar
