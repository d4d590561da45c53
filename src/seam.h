#pragma once
// Everything the portable core asks of the platform. Each header below declares free
// functions that a *_win32.cpp file implements for Windows and tests/fakes records.

// clang-format off
#include "base/clock.h"            // monotonic_now
#include "base/files.h"            // executable_path, read_file, the replacing writer's steps, ...
#include "settings/autostart.h"    // autostart_enabled, set_autostart, run_key_state
#include "capture/export_seam.h"   // anchor window, Save As and its folder, clipboard, local time
#include "capture/screen_seam.h"   // virtual_screen_rect, copy_screen, enumerate_displays, ...
#include "updater/updater_seam.h"  // https_get, sha256, message boxes, file moves, successor,
                                   // the shell's hand-over to it
#include "canvas/canvas.h"         // drawing primitives, draw_text, capture bitmaps
#include "canvas/render_context.h" // create_render_context
#include "overlay/window.h"        // timers, placing, showing and hiding, Esc hotkey, pointer,
                                   // focus, mouse capture, cursor
#include "ui/pin_seam.h"           // the pinned picture's window and its menu
// clang-format on
