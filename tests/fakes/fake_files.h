#pragma once
// An in-memory file system behind the files seam.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zeplar::fake {

struct FileSystem {
    std::optional<std::string> executable = std::string("C:\\Tools\\Zeplar.exe");
    std::map<std::string, std::string> files; // path -> content
    std::vector<std::string> deleted;         // every delete asked for, in order
};

FileSystem& files();
void reset_files();

} // namespace zeplar::fake
