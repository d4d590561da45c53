#pragma once
// The blurred copy of a capture, behind the blurred-screen canvas and the blur tool.
#include "capture/screen.h"

#include <cstdint>

namespace zeplar {

// A smoothed one-eighth-size copy of the picture scaled back up to width x height in flat
// blocks. Pictures of 15 pixels or less in either direction are copied unchanged.
// pixels holds width x height x 4 bytes (blue, green, red, alpha).
PixelBuffer blur_capture(const PixelBuffer& pixels, uint32_t width, uint32_t height);

} // namespace zeplar
