#pragma once
// The drawing over a region of the canvas, as the chunks of the PNG file that keeps it
// editable: the shapes that reach into the region, in its own coordinates, and the canvas
// under them.
#include "capture/codec/png_encoder.h"
#include "capture/screen.h"
#include "overlay/drawing_format.h"

#include <cstdint>
#include <vector>

namespace zeplar {

struct OverlayState;

// A region of the overlay in whole pixels; it may reach past the overlay's edges.
struct CanvasRegion {
    int64_t x = 0;
    int64_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The shapes whose paint reaches into the region, moved so that its top-left is (0, 0), and
// the badge counter.
DrawingRecord region_drawing(const OverlayState& state, const CanvasRegion& region);

// The canvas under the shapes over the region, red first and opaque: the screen, its blurred
// copy or the board, as the canvas shows now; white past the overlay's edges.
PixelBuffer region_under(const OverlayState& state, const CanvasRegion& region);

// The chunks for a saved picture of the region (`visible`, red first) over `under` (red
// first; none: region_under): none when the setting is off or nothing is drawn there. Memory
// that runs out leaves the file plain.
std::vector<PngChunk> region_chunks(const OverlayState& state, const CanvasRegion& region,
                                    const PixelBuffer& visible, const PixelBuffer* under = nullptr);

} // namespace zeplar
