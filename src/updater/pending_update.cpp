#include "updater/pending_update.h"

#include <mutex>

namespace zeplar {

namespace {
std::mutex PENDING_UPDATE_LOCK;
std::optional<ReleaseInfo> PENDING_UPDATE;
} // namespace

std::optional<ReleaseInfo> pending_update() {
    std::lock_guard<std::mutex> lock(PENDING_UPDATE_LOCK);
    return PENDING_UPDATE;
}

void set_pending_update(const ReleaseInfo& release) {
    std::lock_guard<std::mutex> lock(PENDING_UPDATE_LOCK);
    PENDING_UPDATE = release;
}

} // namespace zeplar
