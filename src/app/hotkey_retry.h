#pragma once
// Global hotkeys that could not be registered at start-up, tried again for a while: after an
// update the program that is ending may still hold them for a moment.
#include "base/clock.h"

#include <array>
#include <cstddef>
#include <functional>

namespace zeplar {

inline constexpr size_t GLOBAL_HOTKEY_COUNT = 4;
inline constexpr Millis HOTKEY_RETRY_PERIOD{250};
inline constexpr Millis HOTKEY_RETRY_SPAN{5000};

struct HotkeyRetry {
    std::array<bool, GLOBAL_HOTKEY_COUNT> missing{}; // by the hotkey's place in the table
    TimePoint since{};                               // when the first registration was tried
};

bool hotkeys_missing(const HotkeyRetry& retry);

// Registers each hotkey in table order; the answer holds the ones that failed.
HotkeyRetry register_hotkeys(TimePoint now, const std::function<bool(size_t index)>& register_one);

// Tries each missing hotkey once more. True while some are still missing and the span since
// the first try has not passed: then it is worth trying again a period later. A hotkey that
// another program holds for good is given up after the span, without a message.
bool retry_missing_hotkeys(HotkeyRetry& retry, TimePoint now,
                           const std::function<bool(size_t index)>& register_one);

} // namespace zeplar
