#pragma once
// Seam: what the overlay asks of its window and of the window manager.
#include "base/geometry.h"
#include "base/handles.h"

#include <cstdint>
#include <string>

namespace zeplar {

// The plain Esc hotkey of the overlay window; while it is held, a timer watches for its
// release.
inline constexpr int ESCAPE_HOTKEY_ID = 9998;
inline constexpr uint32_t ESCAPE_WATCH_TIMER_ID = 9997;
inline constexpr uint32_t ESCAPE_WATCH_PERIOD_MS = 30;

// Window timer with no callback; setting it again restarts its period.
void set_window_timer(WindowHandle window, uint32_t id, uint32_t period_ms);
void kill_window_timer(WindowHandle window, uint32_t id);

// Top-most at the given place and size.
void place_window_topmost(WindowHandle window, int32_t x, int32_t y, uint32_t width,
                          uint32_t height);
// Shown, brought to the foreground, activated and focused.
void show_and_focus_window(WindowHandle window);
void hide_window(WindowHandle window);

// A layered window shows the frames present_frame gives it, the desktop showing through
// wherever they are clear; a plain one is painted by its render target.
void set_window_layered(WindowHandle window, bool layered);
// Clicks, the wheel and the pointer go through the window to whatever lies beneath it.
void set_click_through(WindowHandle window, bool through);
// Remembers which window has the keyboard before the overlay takes it, and gives it back.
void remember_focus_owner(WindowHandle overlay);
void give_back_focus(WindowHandle overlay);

// The small button that brings drawing back while the pointer passes through the overlay,
// top-most with its top-left corner at a virtual-desktop point; and hidden again.
void show_resume_button(WindowHandle overlay, int32_t x, int32_t y);
void hide_resume_button();

// Plain Esc as a hotkey of the window, id 9998.
void register_escape_hotkey(WindowHandle window);
void unregister_escape_hotkey(WindowHandle window);

// The pointer on the virtual desktop; (0, 0) when it cannot be read.
struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
};
ScreenPoint cursor_position();

// Keyboard focus to the window; a failure is ignored.
void focus_window(WindowHandle window);

// Mouse capture, so that a drag keeps its moves and its release outside the window.
void capture_pointer(WindowHandle window);
void release_pointer_capture();

// A message box with a warning sign, owned by the window; returns when it is closed.
void show_warning_box(WindowHandle owner, const std::string& text, const std::string& caption);

// The mouse cursor; none hides it.
void set_cursor(CursorHandle cursor);

} // namespace zeplar
