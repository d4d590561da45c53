#pragma once
// The current user's Run key behind the start-with-Windows seam.
#include <optional>
#include <string>
#include <vector>

namespace zeplar::fake {

struct RunKey {
    bool readable = true;             // the key opens for reading
    bool writable = true;             // the key opens for writing
    std::optional<std::string> value; // data of the "Zeplar" value, when present
    std::vector<bool> set_calls;      // every set_autostart asked for, in order
};

RunKey& run_key();
void reset_run_key();

} // namespace zeplar::fake
