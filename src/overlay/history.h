#pragma once
// The history of finished shapes with the badge counter, and the status message.
#include "overlay/state.h"

#include <string_view>

namespace zeplar {

inline constexpr uint32_t TOAST_TIMER_ID = 9999;
inline constexpr uint32_t TOAST_PERIOD_MS = 2200;
inline constexpr auto TOAST_LIFETIME = std::chrono::nanoseconds(2'200'000'000);
inline constexpr int ESCAPE_HOTKEY_ID = 9998;
// Watches for the release of an Esc that came as the hotkey.
inline constexpr uint32_t ESCAPE_WATCH_TIMER_ID = 9997;
inline constexpr uint32_t ESCAPE_WATCH_PERIOD_MS = 30;

// A new shape also forgets a kept drawing.
void push_shape(ShapeHistory& history, Shape shape);

// What an undo did.
enum class Undone : uint8_t { nothing, shape, cleared_drawing, earlier_drawing, edit };

// Takes back the latest step: an edit of a placed shape, or the last shape, which moves to
// the redo list; with neither left, brings a kept drawing back.
Undone undo(ShapeHistory& history);
// Does the latest undone step again.
void redo(ShapeHistory& history);
// Everything goes, a kept drawing too.
void clear_shapes(ShapeHistory& history);
// The canvas empties, but its shapes and badge counter are kept for one undo. An empty canvas
// leaves an earlier kept drawing as it is; earlier_show marks it as the drawing of a show
// that has ended.
void keep_drawing(ShapeHistory& history, bool earlier_show);
// Whether an undo or a redo would change anything.
bool can_undo(const ShapeHistory& history);
bool can_redo(const ShapeHistory& history);

// Edits of a placed shape, each one undo step. Like a new shape, an edit empties the redo
// side; the shapes keep their places and the badge counter stays, so badges keep their
// numbers. False, with nothing changed, when index is not in the list.
bool replace_shape(ShapeHistory& history, size_t index, Shape shape);
bool remove_shape(ShapeHistory& history, size_t index);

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
