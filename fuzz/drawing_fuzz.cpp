// Feeds arbitrary bytes to the reader of PNG files with a drawing: as a whole file, as the
// shapes chunk of a small picture, and as the chunk of the picture under its shapes. Checks
// that whatever it accepts keeps to the format's limits and is written back to the same bytes.
#include "base/utf8.h"
#include "capture/codec/png_reader.h"
#include "overlay/drawing_reader.h"
#include "overlay/drawing_writer.h"

#include <zlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace zeplar;

namespace {

constexpr uint32_t W = 4;
constexpr uint32_t H = 3;

void check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

void put32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

void chunk(Bytes& out, const char* type, const uint8_t* data, size_t size) {
    put32(out, static_cast<uint32_t>(size));
    const size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    put32(out, static_cast<uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(size + 4))));
}

// A 4 x 3 RGBA picture with the given chunks after its image data.
Bytes small_png(const std::vector<std::pair<const char*, Bytes>>& extra) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const uint8_t header[13] = {0, 0, 0, W, 0, 0, 0, H, 8, 6, 0, 0, 0};
    chunk(out, "IHDR", header, sizeof header);
    Bytes rows;
    for (uint32_t y = 0; y < H; ++y) {
        rows.push_back(0);
        for (uint32_t i = 0; i < W * 4; ++i) {
            rows.push_back(static_cast<uint8_t>(y * 40 + i * 9));
        }
    }
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    Bytes z(size);
    compress2(z.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 6);
    chunk(out, "IDAT", z.data(), size);
    for (const auto& [type, data] : extra) {
        chunk(out, type, data.data(), data.size());
    }
    chunk(out, "IEND", nullptr, 0);
    return out;
}

bool within_limits(Point p) {
    return std::fabs(p.x) <= drawing_format::MAX_COORDINATE &&
           std::fabs(p.y) <= drawing_format::MAX_COORDINATE;
}

void check_accepted(const OpenedDrawing& opened) {
    if (opened.status == DrawingStatus::unusable) {
        check(opened.visible.empty() && opened.drawing.shapes.empty());
        return;
    }
    const size_t bytes = size_t{opened.width} * opened.height * 4;
    check(opened.visible.size() == bytes && opened.under.size() == bytes);
    if (opened.status != DrawingStatus::drawing) {
        check(opened.drawing.shapes.empty() && opened.under == opened.visible);
        return;
    }
    for (const Shape& shape : opened.drawing.shapes) {
        std::visit(
            [](const auto& s) {
                using T = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<T, FreehandShape>) {
                    check(s.points.size() >= 2);
                    for (Point p : s.points) {
                        check(within_limits(p));
                    }
                } else if constexpr (std::is_same_v<T, TextShape>) {
                    check(is_valid_utf8(s.text) && within_limits(s.anchor));
                    check(s.text.size() <= drawing_format::MAX_TEXT_BYTES);
                }
            },
            shape.data);
    }
    // Written again and read again, the drawing is the same to the last byte.
    const Bytes written = encode_shapes(opened.drawing, opened.width, opened.height);
    const auto again = decode_shapes(written.data(), written.size(), opened.width, opened.height);
    check(again.has_value());
    check(encode_shapes(*again, opened.width, opened.height) == written);
}

// One line shape, so that the picture under it has shapes to belong to.
Bytes one_line() {
    DrawingRecord drawing;
    drawing.shapes.push_back(Shape{{1, 2, 3}, LineShape{2.0f, 1.0f, {0.0f, 0.0f}, {3.0f, 2.0f}}});
    return encode_shapes(drawing, W, H);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const Bytes rest(data + 1, data + size);
    Bytes file;
    switch (data[0] % 3) {
    case 0:
        file = rest;
        break;
    case 1:
        file = small_png({{"zpSH", rest}});
        break;
    default:
        file = small_png({{"zpSH", one_line()}, {"zpUN", rest}});
        break;
    }
    check_accepted(read_drawing_png(file.data(), file.size()));
    return 0;
}
