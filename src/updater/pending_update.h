#pragma once
// The newer release the update threads have learnt of, handed to the UI thread.
#include <optional>
#include <string>

namespace zeplar {

struct ReleaseInfo {
    std::string tag_name;
    std::string name;
    std::string html_url;
    std::optional<std::string> download_url;
};

// A copy of the pending release, if any. Never cleared while the program runs.
std::optional<ReleaseInfo> pending_update();
void set_pending_update(const ReleaseInfo& release);

} // namespace zeplar
