#pragma once
// An in-memory file system and environment behind the files seam.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zeplar::fake {

struct FileSystem {
    std::optional<std::string> executable = std::string("C:\\Tools\\Zeplar.exe");
    std::map<std::string, std::string> files;            // path -> content
    std::set<std::string> folders = {"C:", "C:\\Tools"}; // without a trailing separator
    std::set<std::string> unreadable;                    // files whose reading fails
    std::set<std::string> read_only_folders; // no new file can be made directly inside; files
                                             // already there can still be written in place
    std::set<std::string> read_only_files;
    std::map<std::string, std::string> environment;
    std::map<std::string, int> in_use; // files whose deletion fails this many more times
    std::vector<std::string> deleted;  // every delete asked for, in order
    bool deletions_fail = false;       // every delete fails, as after a crash
    std::vector<std::string> writes;   // every write that succeeded, in order

    // A step of the replacing writer that fails with the system's code; memory runs out
    // (std::bad_alloc) when the code is out_of_memory.
    enum class Step : uint8_t { none, create, write, flush, close, move };
    Step failing_step = Step::none;
    uint32_t failing_error = 0;
    static constexpr uint32_t out_of_memory = 0xFFFFFFFF;
    std::map<uintptr_t, std::string> open_files; // handle -> temporary path being written
    std::vector<std::string> created;            // every new file made, in order
    // Names longer than this (in bytes here, UTF-16 units there) are refused, as by NTFS.
    static constexpr size_t longest_name = 255;
};

FileSystem& files();
void reset_files();

} // namespace zeplar::fake
