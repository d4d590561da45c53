/*
 * Keeps a mark for each hotkey that failed to register and works the marks off: the first pass
 * tries every index and stamps the start, later passes call register_one just for indexes still
 * marked.
 */
#include "app/hotkey_retry.h"

#include <algorithm>

namespace zeplar {

bool hotkeys_missing(const HotkeyRetry& retry) {
    return std::any_of(retry.missing.begin(), retry.missing.end(), [](bool m) { return m; });
}

HotkeyRetry register_hotkeys(TimePoint now, const std::function<bool(size_t index)>& register_one) {
    HotkeyRetry retry;
    retry.since = now;
    for (size_t i = 0; i < GLOBAL_HOTKEY_COUNT; ++i) {
        retry.missing[i] = !register_one(i);
    }
    return retry;
}

bool retry_missing_hotkeys(HotkeyRetry& retry, TimePoint now,
                           const std::function<bool(size_t index)>& register_one) {
    for (size_t i = 0; i < GLOBAL_HOTKEY_COUNT; ++i) {
        if (retry.missing[i] && register_one(i)) {
            retry.missing[i] = false;
        }
    }
    // The stamp is not renewed by a retry: a pass 4999 ms after since can still answer true, one
    // at 5000 ms answers false.
    return hotkeys_missing(retry) && now - retry.since < HOTKEY_RETRY_SPAN;
}

} // namespace zeplar
