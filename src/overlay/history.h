#pragma once
// The history of finished shapes with the badge counter, and the status message.
#include "overlay/state.h"

#include <string_view>

namespace zeplar {

inline constexpr uint32_t TOAST_TIMER_ID = 9999;
inline constexpr uint32_t TOAST_PERIOD_MS = 2200;
inline constexpr auto TOAST_LIFETIME = std::chrono::nanoseconds(2'200'000'000);
inline constexpr int ESCAPE_HOTKEY_ID = 9998;

void push_shape(ShapeHistory& history, Shape shape);
void undo(ShapeHistory& history);
void redo(ShapeHistory& history);
void clear_shapes(ShapeHistory& history);

// Shows the text for 2.2 seconds, replacing any earlier message, and repaints.
void show_toast(OverlayState& state, std::string_view text);

// Whether the status message is to be drawn now: it is there and has not expired, even when
// its timer has not ticked yet.
bool toast_showing(const OverlayState& state, TimePoint now);

// The status-message timer's tick: drops the message once it has expired.
void on_toast_timer(OverlayState& state);

} // namespace zeplar
