#pragma once
// The blurred copy of a capture, behind the blurred-screen canvas and the blur tool.
#include "capture/screen.h"

#include <cstdint>

namespace zeplar {

// A smoothed one-eighth-size copy of the picture scaled back up to width x height in flat
// blocks. Pictures of 15 pixels or less in either direction are copied unchanged.
// pixels holds width x height x 4 bytes (blue, green, red, alpha).
PixelBuffer blur_capture(const PixelBuffer& pixels, uint32_t width, uint32_t height);

// The same result written into blurred, whose storage is reused when it already has the size,
// so a show over an unchanged desktop allocates no picture. The work is cut into parts bands
// of rows shared among the worker threads (0: as many as there are threads); the result is the
// same for any number of parts.
void blur_capture_into(const PixelBuffer& pixels, uint32_t width, uint32_t height,
                       PixelBuffer& blurred, unsigned parts = 0);

// For a fresh screen copy, whose fourth bytes the screen leaves undefined: sets every alpha
// byte of pixels to 255 and makes the blurred copy into blurred as blur_capture_into does, in
// the same pass over the pixels.
void make_opaque_and_blur(PixelBuffer& pixels, uint32_t width, uint32_t height,
                          PixelBuffer& blurred, unsigned parts = 0);

} // namespace zeplar
