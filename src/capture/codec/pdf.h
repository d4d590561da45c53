#pragma once
// One-page PDF files whose page is exactly the picture, embedded as a JPEG.
#include "capture/codec/bytes.h"
#include "capture/codec/picture.h"

namespace zeplar {

// The whole file: five objects (catalog, pages, the page at 96 dpi, its content, the image as
// a quality-90 JPEG), the cross-reference table and the trailer. Fails with "Érvénytelen
// képméret a PDF generáláshoz." for an empty picture, and with "JPEG kódolási hiba: " and the
// encoder's words when the JPEG cannot be made. `threads` as for encode_jpeg.
EncodedFile build_pdf(const PictureView& picture, unsigned threads = 0);

} // namespace zeplar
