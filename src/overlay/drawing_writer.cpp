#include "overlay/drawing_writer.h"

#include "capture/codec/png_reader.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace zeplar {

namespace {

using namespace drawing_format;

// Out of line: inlined into every field of every kind, the appends cost the executable more
// than they save in time.
struct Writer {
    Bytes& out;

    [[gnu::noinline]] void u8(uint8_t v) { out.push_back(v); }
    [[gnu::noinline]] void u32(uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    void u64(uint64_t v) {
        u32(static_cast<uint32_t>(v >> 32));
        u32(static_cast<uint32_t>(v));
    }
    void f32(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void point(Point p) {
        f32(p.x);
        f32(p.y);
    }
    void colour(Rgb c) {
        u8(c.r);
        u8(c.g);
        u8(c.b);
    }
};

void write_body(Writer& w, const Shape& shape) {
    std::visit(
        [&](const auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, FreehandShape>) {
                w.colour(shape.colour);
                w.f32(s.width);
                w.f32(s.opacity);
                w.u32(static_cast<uint32_t>(s.points.size()));
                for (const Point& p : s.points) {
                    w.point(p);
                }
            } else if constexpr (std::is_same_v<T, LineShape> || std::is_same_v<T, EllipseShape>) {
                w.colour(shape.colour);
                w.f32(s.width);
                w.f32(s.opacity);
                w.point(s.start);
                w.point(s.end);
            } else if constexpr (std::is_same_v<T, RectangleShape>) {
                w.colour(shape.colour);
                w.u8(s.filled ? 1 : 0);
                w.point(s.start);
                w.point(s.end);
                w.f32(s.width);
                w.f32(s.opacity);
            } else if constexpr (std::is_same_v<T, ArrowShape>) {
                w.colour(shape.colour);
                w.f32(s.width);
                w.f32(s.opacity);
                w.point(s.tail);
                w.point(s.tip);
            } else if constexpr (std::is_same_v<T, BadgeShape>) {
                w.colour(shape.colour);
                w.f32(s.width);
                w.f32(s.opacity);
                w.point(s.centre);
                w.point(s.target);
                w.u64(s.number);
            } else if constexpr (std::is_same_v<T, CurveShape>) {
                w.colour(shape.colour);
                w.f32(s.width);
                w.f32(s.opacity);
                w.point(s.start);
                w.point(s.control);
                w.point(s.end);
            } else if constexpr (std::is_same_v<T, TextShape>) {
                w.colour(shape.colour);
                w.f32(s.font_size);
                w.point(s.anchor);
                w.u32(static_cast<uint32_t>(s.text.size()));
                w.out.insert(w.out.end(), s.text.begin(), s.text.end());
                w.u8(static_cast<uint8_t>(s.backdrop));
            } else if constexpr (std::is_same_v<T, HighlighterShape>) {
                w.colour(shape.colour);
                w.f32(s.width);
                w.u32(static_cast<uint32_t>(s.points.size()));
                for (const Point& p : s.points) {
                    w.point(p);
                }
            } else {
                static_assert(std::is_same_v<T, BlurShape>);
                w.point(s.start);
                w.point(s.end);
            }
        },
        shape.data);
}

} // namespace

Bytes encode_shapes(const DrawingRecord& drawing, uint32_t width, uint32_t height) {
    Bytes out;
    Writer w{out};
    w.u8(VERSION);
    w.u32(width);
    w.u32(height);
    w.u64(drawing.next_badge);
    w.u32(static_cast<uint32_t>(drawing.shapes.size()));
    for (const Shape& shape : drawing.shapes) {
        w.u8(static_cast<uint8_t>(shape_kind(shape)));
        const size_t length_at = out.size();
        w.u32(0);
        write_body(w, shape);
        const uint32_t length = static_cast<uint32_t>(out.size() - length_at - 4);
        for (int i = 0; i < 4; ++i) {
            out[length_at + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
        }
    }
    return out;
}

std::optional<Bytes> encode_under(const PictureView& visible, const PictureView& under) {
    try {
        const size_t bytes = size_t{visible.width} * visible.height * 4;
        Bytes difference(bytes);
        for (size_t i = 0; i < bytes; ++i) {
            difference[i] = static_cast<uint8_t>(under.pixels[i] - visible.pixels[i]);
        }
        // Filtered and deflated as image data is, by the encoder itself.
        const EncodedFile png = encode_png(picture_view(difference, visible.width, visible.height));
        if (!png) {
            return std::nullopt;
        }
        const Bytes stream = png_image_data(read_png_chunks(png.bytes.data(), png.bytes.size()));
        Bytes out{VERSION, DIFFERENCE_METHOD};
        out.insert(out.end(), stream.begin(), stream.end());
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<std::vector<PngChunk>>
drawing_chunks(const PictureView& visible, const DrawingRecord& drawing, const PictureView* under) {
    std::vector<PngChunk> chunks;
    if (drawing.shapes.empty() || visible.layout != PixelLayout::rgba || visible.width == 0 ||
        visible.height == 0 || !holds_every_pixel(visible)) {
        return chunks;
    }
    try {
        chunks.push_back(
            PngChunk{SHAPES_CHUNK, encode_shapes(drawing, visible.width, visible.height)});
        const size_t bytes = size_t{visible.width} * visible.height * 4;
        if (under && under->width == visible.width && under->height == visible.height &&
            under->size >= bytes && std::memcmp(under->pixels, visible.pixels, bytes) != 0) {
            std::optional<Bytes> payload = encode_under(visible, *under);
            if (!payload) {
                return std::nullopt;
            }
            chunks.push_back(PngChunk{UNDER_CHUNK, std::move(*payload)});
        }
        return chunks;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

EncodedFile encode_drawing_png(const PictureView& visible, const DrawingRecord& drawing,
                               const PictureView* under) {
    const std::optional<std::vector<PngChunk>> chunks = drawing_chunks(visible, drawing, under);
    if (!chunks) {
        return encoding_failed("out of memory");
    }
    return encode_png(visible, *chunks);
}

} // namespace zeplar
