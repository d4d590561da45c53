#include "updater/pending_update.h"

#include <mutex>

namespace zeplar {

namespace {
// Made once and never destroyed: an update thread may still use them while the process
// ends, after static objects would have been torn down.
std::mutex& PENDING_UPDATE_LOCK = *new std::mutex;
std::optional<ReleaseInfo>& PENDING_UPDATE = *new std::optional<ReleaseInfo>;
} // namespace

std::optional<ReleaseInfo> pending_update() {
    std::lock_guard<std::mutex> lock(PENDING_UPDATE_LOCK);
    return PENDING_UPDATE;
}

void set_pending_update(const ReleaseInfo& release) {
    std::lock_guard<std::mutex> lock(PENDING_UPDATE_LOCK);
    PENDING_UPDATE = release;
}

void forget_pending_update() {
    std::lock_guard<std::mutex> lock(PENDING_UPDATE_LOCK);
    PENDING_UPDATE.reset();
}

} // namespace zeplar
