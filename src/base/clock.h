#pragma once
// Seam: the monotonic clock. Status-message expiry and key-tap timing read it, so tests
// can drive time by hand.
#include <chrono>
#include <cstdint>

namespace zeplar {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using Millis = std::chrono::milliseconds;

TimePoint monotonic_now();

// The moment an input event happened, from the system's 32-bit millisecond ticks: now, less
// the event's age. Ticks wrap, so the age is their unsigned difference; an age above
// `max_age` (a time from before a wrap, or none at all) counts as no age.
inline TimePoint event_moment(TimePoint now, uint32_t ticks_now, uint32_t event_ticks,
                              Millis max_age = Millis(10000)) {
    const Millis age(static_cast<uint32_t>(ticks_now - event_ticks));
    return age <= max_age ? now - age : now;
}

} // namespace zeplar
