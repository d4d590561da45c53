#pragma once
// Opening a PNG file on the canvas: its picture under the shapes becomes the canvas on the
// display under the pointer, its shapes come back as shapes.
#include <cstddef>
#include <string>

namespace zeplar {

struct OverlayState;

// Files larger than this are not read: no screen picture comes near it.
inline constexpr size_t MAX_OPENED_FILE_BYTES = size_t{512} * 1024 * 1024;

// Asks for a PNG file with the Open dialog and opens it. Does not repaint.
void open_drawing(OverlayState& state);

// Opens the file at the path: the picture at 1:1 from the top-left of the display under the
// pointer (what does not fit is kept for a save, and the rest of the display is dimmed), its
// shapes back as shapes over it, the canvas's own drawing kept for one undo as a clear keeps
// it. A file that gives no picture changes nothing and says so; a drawing that cannot be read
// is said so while its picture opens plain. Does not repaint.
void open_drawing_file(OverlayState& state, const std::string& path);

} // namespace zeplar
