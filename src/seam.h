#pragma once
// Everything the portable core asks of the platform. Each header below declares free
// functions that a *_win32.cpp file implements for Windows and tests/fakes records.

#include "base/clock.h"           // monotonic_now
#include "base/files.h"           // executable_path, delete_file
#include "render/render_context.h" // create_render_context
#include "render/canvas.h"         // drawing primitives, draw_text, capture bitmaps
#include "capture/screen_seam.h"   // virtual_screen_rect, copy_screen, enumerate_displays, ...
