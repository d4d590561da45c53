#pragma once
// Seam: the monotonic clock. Status-message expiry and key-tap timing read it, so tests
// can drive time by hand.
#include <chrono>

namespace zeplar {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using Millis = std::chrono::milliseconds;

TimePoint monotonic_now();

} // namespace zeplar
