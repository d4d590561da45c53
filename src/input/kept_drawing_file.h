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

// After a hide: `drawn` says whether the kept drawing is the canvas's own since it was last
// written, and it is then written (atomically: the file is whole or as it was); when nothing is
// kept any more the file goes; an older kept drawing the hide left as it was is on file already.
// True when the file holds what is kept (or rightly holds nothing).
bool store_kept_drawing(const OverlayState& state, bool drawn);

// At start-up: the file's drawing becomes the kept drawing of an earlier show. A missing or
// unreadable file changes nothing.
void restore_kept_drawing(OverlayState& state);

} // namespace zeplar
