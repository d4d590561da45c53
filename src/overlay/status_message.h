#pragma once
// The status message: one short text at a time, shown for 2.2 seconds.
#include "base/clock.h"

#include <chrono>
#include <cstdint>
#include <string_view>

namespace zeplar {

struct OverlayState;

inline constexpr uint32_t TOAST_TIMER_ID = 9999;
inline constexpr uint32_t TOAST_PERIOD_MS = 2200;
inline constexpr auto TOAST_LIFETIME = std::chrono::nanoseconds(2'200'000'000);

// Shows the text for 2.2 seconds, replacing any earlier message; its caller asks for the frame.
void show_toast(OverlayState& state, std::string_view text);

// Whether the status message is to be drawn now: it is there and has not expired, even when
// its timer has not ticked yet.
bool toast_showing(const OverlayState& state, TimePoint now);

// The status-message timer's tick: drops the message once it has expired, and then a frame
// is due if there was one.
bool on_toast_timer(OverlayState& state);
// The tick as the window hands it on: on_toast_timer, and a tick that came before the expiry
// sets the timer again for that moment, since no other frame may come to take the message
// away on time.
bool on_toast_tick(OverlayState& state);

} // namespace zeplar
