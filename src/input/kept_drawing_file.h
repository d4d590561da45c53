#pragma once
// The drawing kept for the next show, written to the application-data folder when the overlay
// hides, so that it outlives the program (a restart, an update, a crash): the next start
// offers it to Ctrl+Z at the first show, as after any hide.
#include <optional>
#include <string>

namespace zeplar {

struct OverlayState;

// "%APPDATA%\Zeplar\kept-drawing.png": a PNG of the screen it was drawn on, with its shapes in
// the drawing's chunks. None without an application-data folder.
std::optional<std::string> kept_drawing_path();

// After a hide: a kept drawing whose shapes differ from those on file is written, with the
// screen it lies on (atomically: the file is whole or as it was); when nothing is kept any
// more the file goes. True when the file holds what is kept (or rightly holds nothing).
bool store_kept_drawing(OverlayState& state);

// At start-up: the file's drawing becomes the kept drawing of an earlier show. A missing or
// unreadable file changes nothing.
void restore_kept_drawing(OverlayState& state);

} // namespace zeplar
