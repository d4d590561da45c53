#pragma once
// How a PNG file of the program keeps its drawing editable: two private chunks that other
// programs skip. Ancillary (lower-case first letter), private (lower-case second), and not
// safe to copy (upper-case fourth): a program that changes the pixels must drop them, since
// they describe these pixels.
//
// zpSH, the shapes, big-endian throughout:
//   u8 version (1; a reader refuses a later one), u32 width, u32 height (the picture's, as
//   IHDR gives them), u64 next badge number, u32 shape count, then per shape: u8 kind, u32
//   body length, body. A reader skips a kind it does not know and what follows the fields it
//   knows in a body, so later versions can add kinds and fields.
//   Bodies (f32 IEEE-754, a point is two f32, colour is three bytes red, green, blue):
//     freehand  colour, width, opacity, u32 point count (2 or more), points
//     line      colour, width, opacity, start, end
//     rectangle colour, u8 filled, start, end, width, opacity
//     ellipse   colour, width, opacity, start, end
//     arrow     colour, width, opacity, tail, tip
//     badge     colour, width, opacity, centre, target, u64 number
//     curve     colour, width, opacity, start, control, end
//     text      colour, font size, anchor, u32 byte count, UTF-8 text, u8 plate (0 none,
//               1 dark, 2 light; a body that ends before it has none)
//     blur      start, end
//     highlighter colour, width, u32 point count (2 or more), points
// zpUN, the picture under the shapes:
//   u8 version (1), u8 method (0: the byte-wise difference under - visible of every RGBA
//   byte, modulo 256), then the difference as PNG image data: filtered rows in a zlib
//   stream. Outside the shapes the difference is zero, which costs almost nothing.
// Shapes stand in the picture's own coordinates: its top-left pixel's corner is (0, 0).
#include "overlay/state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zeplar::drawing_format {

inline constexpr std::array<char, 4> SHAPES_CHUNK = {'z', 'p', 'S', 'H'};
inline constexpr std::array<char, 4> UNDER_CHUNK = {'z', 'p', 'U', 'N'};
inline constexpr uint8_t VERSION = 1;
inline constexpr uint8_t DIFFERENCE_METHOD = 0;

// What a reader takes: no more shapes than this, no text longer, no coordinate farther out,
// no width or font size larger.
inline constexpr uint32_t MAX_SHAPES = 100000;
inline constexpr uint32_t MAX_TEXT_BYTES = 65536;
inline constexpr float MAX_COORDINATE = 1.0e6f;
inline constexpr float MAX_SIZE = 1000.0f;

} // namespace zeplar::drawing_format

namespace zeplar {

// A drawing as a file keeps it.
struct DrawingRecord {
    std::vector<Shape> shapes;
    uint64_t next_badge = 1;
};

} // namespace zeplar
