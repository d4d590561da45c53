#pragma once
// Reading a PNG file with the drawing the program keeps in it. The chunks are outside input:
// every count and length is held to what the chunk holds and to the format's limits, and a
// chunk that breaks any rule is refused whole.
#include "capture/codec/bytes.h"
#include "capture/codec/png_reader.h"
#include "overlay/drawing_format.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zeplar {

// The shapes of a zpSH payload for a width x height picture; none when the payload is
// damaged, of a later version, for a picture of another size, or beyond the limits.
std::optional<DrawingRecord> decode_shapes(const uint8_t* data, size_t size, uint32_t width,
                                           uint32_t height);

// The picture under the shapes from a zpUN payload and the visible picture (RGBA, width x
// height); none when the payload is damaged or of a later version.
std::optional<Bytes> decode_under(const uint8_t* data, size_t size, const Bytes& visible,
                                  uint32_t width, uint32_t height);

enum class DrawingStatus : uint8_t {
    drawing,  // the picture and its shapes
    plain,    // a picture without a drawing
    refused,  // a picture whose drawing chunks could not be read: it opens plain
    unusable, // no picture could be had from the file
};

struct OpenedDrawing {
    DrawingStatus status = DrawingStatus::unusable;
    PngReadError picture_error = PngReadError::none; // unusable: why
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes visible; // RGBA, as other programs show the file
    Bytes under;   // RGBA, the picture under the shapes: the visible one without a drawing
    DrawingRecord drawing;
};

OpenedDrawing read_drawing_png(const uint8_t* data, size_t size);

} // namespace zeplar
