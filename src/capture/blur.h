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

// The same for a show, which need not pay for a blurred copy it may never show: the alpha
// bytes are set and the samples the blur is made from kept in blurred, in one pass over the
// pixels; the copy is made, exactly as make_opaque_and_blur makes it, when blurred is first
// read. A picture that cannot be blurred is copied unchanged at once.
// parts 0 takes keep_blur_threads bands.
void make_opaque_and_keep_blur(PixelBuffer& pixels, uint32_t width, uint32_t height,
                               BlurredPixels& blurred, unsigned parts = 0);

// The threads that pass is worth: it costs less than a copy of the picture, and each thread
// more is one more worker to wake on the way to the first frame, which on a small picture
// costs more than it shares out.
unsigned keep_blur_threads(uint32_t width, uint32_t height);

// The blurred copy of pixels as they are now (already opaque) into blurred, made when first
// read as blur_capture gives it.
void keep_blur(const PixelBuffer& pixels, uint32_t width, uint32_t height, BlurredPixels& blurred);

} // namespace zeplar
