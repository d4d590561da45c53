#pragma once
// One-page PDF files whose page is exactly the picture, embedded as a JPEG.
#include "base/handles.h"
#include "capture/codec/bytes.h"
#include "capture/image_export.h"
#include "capture/screen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zeplar {

struct PdfResult {
    Bytes bytes;
    std::string error; // empty on success; the texts are not shown anywhere
};

// The whole file: five objects (catalog, pages, the page at 96 dpi, its content, the image as
// a quality-90 JPEG), the cross-reference table and the trailer. rgba: width x height x 4
// bytes, red first. `threads` as for encode_jpeg.
PdfResult build_pdf(uint32_t width, uint32_t height, const PixelBuffer& rgba, unsigned threads = 0);

// Asks for a path (PDF filter in the language of the current settings) and writes the file
// there, replacing it whole or not at all. Fails when a side is above what JPEG readers take
// (the picture is too large), when memory runs out or when the file cannot be written.
SaveResult save_pdf(WindowHandle owner, std::string_view default_name, uint32_t width,
                    uint32_t height, const PixelBuffer& rgba);

} // namespace zeplar
