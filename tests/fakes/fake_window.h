#pragma once
// Records what the overlay asked of its window, in order.
#include "overlay/window.h"

#include <string>
#include <vector>

namespace zeplar::fake {

struct WindowLog {
    std::vector<std::string> calls;      // e.g. "set_timer 9999 2200", "show", "hide"
    ScreenPoint cursor;                  // what cursor_position answers
    CursorHandle cursor_shown = nullptr; // the last set_cursor
};

WindowLog& window_log();
void reset_window();

} // namespace zeplar::fake
