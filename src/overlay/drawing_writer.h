#pragma once
// Writing a drawing into the PNG file of its picture.
#include "capture/codec/bytes.h"
#include "capture/codec/picture.h"
#include "capture/codec/png_encoder.h"
#include "overlay/drawing_format.h"

#include <optional>

namespace zeplar {

// The zpSH payload of a drawing over a width x height picture.
Bytes encode_shapes(const DrawingRecord& drawing, uint32_t width, uint32_t height);

// The zpUN payload: `under` as its difference from `visible` (both RGBA, the same size), or
// none when memory ran out.
std::optional<Bytes> encode_under(const PictureView& visible, const PictureView& under);

// The chunks that keep a drawing over `visible` (RGBA): none without shapes; else the shapes,
// and `under` when it is given and differs from the visible picture. None when memory ran out.
std::optional<std::vector<PngChunk>> drawing_chunks(const PictureView& visible,
                                                    const DrawingRecord& drawing,
                                                    const PictureView* under);

// The PNG file of `visible` with the drawing's chunks. Fails as encode_png does.
EncodedFile encode_drawing_png(const PictureView& visible, const DrawingRecord& drawing,
                               const PictureView* under);

} // namespace zeplar
