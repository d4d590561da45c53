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
    // The chosen asset's "digest" value as the release lists it ("sha256:" and 64 hex
    // digits), checked against the downloaded bytes before anything is replaced.
    std::optional<std::string> download_digest = std::nullopt;
};

// A copy of the pending release, if any.
std::optional<ReleaseInfo> pending_update();
void set_pending_update(const ReleaseInfo& release);

// Forgets the pending release: after its installation failed or the service no longer
// lists it, and in tests, which stand for several runs of the program.
void forget_pending_update();

} // namespace zeplar
