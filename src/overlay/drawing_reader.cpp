/*
 * Turns the bytes of a PNG into the visible picture, the shapes drawn on it and the picture
 * beneath them. read_drawing_png decodes the picture first, then looks up the two private chunks
 * and hands them to decode_shapes and decode_under, which check them against that picture's size.
 * Shape fields pass through Reader, whose failure flag stays set, so most code reads on and tests
 * it once at the end. Shapes and under picture are accepted together or not at all, while the
 * visible picture is kept either way.
 */
#include "overlay/drawing_reader.h"

#include "base/utf8.h"

#include <cmath>
#include <cstring>
#include <new>

namespace zeplar {

namespace {

using namespace drawing_format;

// Reads from a payload, never past its end: every read after a short one fails too. The
// reads stay out of line, where inlined into every field they cost the executable dearly.
struct Reader {
    const uint8_t* at;
    size_t left;
    bool ok = true;

    // Only checks and never advances: the caller moves at and lowers left by the same n. Once ok
    // is false it stays false, so a later, shorter read cannot succeed by chance and pick up bytes
    // from the middle of a field.
    bool take(size_t n) {
        if (!ok || left < n) {
            ok = false;
            return false;
        }
        return true;
    }
    [[gnu::noinline]] uint8_t u8() {
        if (!take(1)) {
            return 0;
        }
        --left;
        return *at++;
    }
    [[gnu::noinline]] uint32_t u32() {
        if (!take(4)) {
            return 0;
        }
        const uint32_t v =
            (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
        at += 4;
        left -= 4;
        return v;
    }
    uint64_t u64() {
        // The high half needs a statement of its own, since the two operands of | may be evaluated
        // in either order and each u32() moves the reader.
        const uint64_t high = u32();
        return (high << 32) | u32();
    }
    float f32() {
        const uint32_t bits = u32();
        float v = 0.0f;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    // A coordinate: finite and within the limit.
    [[gnu::noinline]] float coordinate() {
        const float v = f32();
        // Written as a negated <= so that NaN, for which every comparison is false, is refused
        // along with infinities and values too far out.
        if (!(std::fabs(v) <= MAX_COORDINATE)) {
            ok = false;
        }
        return v;
    }
    Point point() {
        const float x = coordinate();
        return Point{x, coordinate()};
    }
    // A width or a font size: above 0, within the limit.
    [[gnu::noinline]] float size() {
        const float v = f32();
        // The negation refuses NaN here as well; 0 itself is refused, while MAX_SIZE is still
        // accepted.
        if (!(v > 0.0f && v <= MAX_SIZE)) {
            ok = false;
        }
        return v;
    }
    [[gnu::noinline]] float opacity() {
        const float v = f32();
        if (!(v >= 0.0f && v <= 1.0f)) {
            ok = false;
        }
        return v;
    }
    Rgb colour() {
        const uint8_t r = u8();
        const uint8_t g = u8();
        return Rgb{r, g, u8()};
    }
};

// One shape's body; none when it breaks a rule. Fields after the known ones are skipped.
std::optional<Shape> read_body(uint8_t kind, Reader& r) {
    Shape shape;
    // The cases read their fields in the order the bytes are stored, so reordering two reads
    // changes the format. Most do not check for failure themselves: a short read returns zero and
    // clears r.ok, which is tested after the switch.
    switch (static_cast<ShapeKind>(kind)) {
    case ShapeKind::freehand: {
        shape.colour = r.colour();
        FreehandShape s;
        s.width = r.size();
        s.opacity = r.opacity();
        const uint32_t count = r.u32();
        // Each point takes eight bytes of the body: a count beyond them is a lie.
        if (!r.ok || count < 2 || count > r.left / 8) {
            return std::nullopt;
        }
        s.points.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            s.points.push_back(r.point());
        }
        shape.data = std::move(s);
        break;
    }
    case ShapeKind::line: {
        shape.colour = r.colour();
        LineShape s;
        s.width = r.size();
        s.opacity = r.opacity();
        s.start = r.point();
        s.end = r.point();
        shape.data = s;
        break;
    }
    case ShapeKind::rectangle: {
        shape.colour = r.colour();
        RectangleShape s;
        const uint8_t filled = r.u8();
        if (filled > 1) {
            return std::nullopt;
        }
        s.filled = filled == 1;
        s.start = r.point();
        s.end = r.point();
        s.width = r.size();
        s.opacity = r.opacity();
        shape.data = s;
        break;
    }
    case ShapeKind::ellipse: {
        shape.colour = r.colour();
        EllipseShape s;
        s.width = r.size();
        s.opacity = r.opacity();
        s.start = r.point();
        s.end = r.point();
        shape.data = s;
        break;
    }
    case ShapeKind::arrow: {
        shape.colour = r.colour();
        ArrowShape s;
        s.width = r.size();
        s.opacity = r.opacity();
        s.tail = r.point();
        s.tip = r.point();
        shape.data = s;
        break;
    }
    case ShapeKind::badge: {
        shape.colour = r.colour();
        BadgeShape s;
        s.width = r.size();
        s.opacity = r.opacity();
        s.centre = r.point();
        s.target = r.point();
        s.number = r.u64();
        shape.data = s;
        break;
    }
    case ShapeKind::curve: {
        shape.colour = r.colour();
        CurveShape s;
        s.width = r.size();
        s.opacity = r.opacity();
        s.start = r.point();
        s.control = r.point();
        s.end = r.point();
        shape.data = s;
        break;
    }
    case ShapeKind::text: {
        shape.colour = r.colour();
        TextShape s;
        s.font_size = r.size();
        s.anchor = r.point();
        const uint32_t length = r.u32();
        // The text is copied straight from r.at without take(), so its length has to be checked
        // against r.left here. r.ok comes first because a failed u32() returns 0, which would look
        // like a valid length.
        if (!r.ok || length > MAX_TEXT_BYTES || length > r.left) {
            return std::nullopt;
        }
        s.text.assign(reinterpret_cast<const char*>(r.at), length);
        r.at += length;
        r.left -= length;
        if (s.text.empty() || !is_valid_utf8(s.text)) {
            return std::nullopt;
        }
        // The plate came later: a text without it has none.
        if (r.left > 0) {
            const uint8_t backdrop = r.u8();
            // Checked before the cast, so no value above light is ever stored in the enum.
            if (backdrop > static_cast<uint8_t>(TextBackdrop::light)) {
                return std::nullopt;
            }
            s.backdrop = static_cast<TextBackdrop>(backdrop);
        }
        shape.data = std::move(s);
        break;
    }
    case ShapeKind::blur: {
        BlurShape s;
        s.start = r.point();
        s.end = r.point();
        shape.data = s;
        break;
    }
    case ShapeKind::highlighter: {
        shape.colour = r.colour();
        HighlighterShape s;
        s.width = r.size();
        const uint32_t count = r.u32();
        if (!r.ok || count < 2 || count > r.left / 8) {
            return std::nullopt;
        }
        s.points.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            s.points.push_back(r.point());
        }
        shape.data = std::move(s);
        break;
    }
    }
    if (!r.ok) {
        return std::nullopt;
    }
    return shape;
}

// One past the highest kind read_body handles. It holds only while highlighter has the largest
// value; a kind added above it would be skipped by decode_shapes until this is raised.
constexpr uint8_t KNOWN_KINDS = static_cast<uint8_t>(ShapeKind::highlighter) + 1;

// Returns the last chunk of the type, or null. twice is only ever switched on, so one flag can be
// passed through several calls and tells whether any of the types was repeated.
const PngChunkView* only_chunk(const PngChunks& chunks, const std::array<char, 4>& type,
                               bool& twice) {
    const PngChunkView* found = nullptr;
    for (const PngChunkView& c : chunks.chunks) {
        if (c.type == type) {
            twice = twice || found != nullptr;
            found = &c;
        }
    }
    return found;
}

} // namespace

// Reads the fixed header, then count records of kind, length and body. One malformed shape of a
// known kind refuses the whole drawing, so the caller never gets part of one; running out of
// memory counts as a refusal too.
std::optional<DrawingRecord> decode_shapes(const uint8_t* data, size_t size, uint32_t width,
                                           uint32_t height) {
    try {
        Reader r{data, size};
        const uint8_t version = r.u8();
        const uint32_t w = r.u32();
        const uint32_t h = r.u32();
        DrawingRecord drawing;
        drawing.next_badge = r.u64();
        const uint32_t count = r.u32();
        // Each shape takes five bytes at least: a count beyond them is a lie.
        if (!r.ok || version != VERSION || w != width || h != height || drawing.next_badge == 0 ||
            count > MAX_SHAPES || count > r.left / 5) {
            return std::nullopt;
        }
        drawing.shapes.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t kind = r.u8();
            const uint32_t length = r.u32();
            if (!r.ok || length > r.left) {
                return std::nullopt;
            }
            // The body gets its own reader, limited to its length, so a bad field cannot run into
            // the next record. The outer reader steps over the full length at once, which keeps it
            // aligned whether the body is skipped, read in part or read whole.
            Reader body{r.at, length};
            r.at += length;
            r.left -= length;
            if (kind >= KNOWN_KINDS) {
                continue; // a kind of a later version
            }
            std::optional<Shape> shape = read_body(kind, body);
            if (!shape) {
                return std::nullopt;
            }
            drawing.shapes.push_back(std::move(*shape));
        }
        // Bytes left after the last record mean that the count and the data disagree.
        if (r.left != 0) {
            return std::nullopt;
        }
        return drawing;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// Rebuilds the picture beneath the shapes by undoing the compression, then the row filters, then
// the subtraction of the visible picture.
std::optional<Bytes> decode_under(const uint8_t* data, size_t size, const Bytes& visible,
                                  uint32_t width, uint32_t height) {
    const size_t row = size_t{width} * 4;
    // size is tested first because the next two tests read data[0] and data[1]. The last test
    // makes visible as long as under, which the adding loop relies on for its index.
    if (size < 2 || data[0] != VERSION || data[1] != DIFFERENCE_METHOD ||
        visible.size() != row * height) {
        return std::nullopt;
    }
    try {
        // Each filtered row has one extra byte in front for its filter type: a picture 2 wide and
        // 3 high has rows of 8 bytes, so 27 filtered bytes become 24.
        Bytes filtered((row + 1) * height);
        if (!inflate_exactly(data + 2, size - 2, filtered.data(), filtered.size())) {
            return std::nullopt;
        }
        Bytes under(row * height);
        if (!unfilter_rows(filtered.data(), height, row, 4, under.data())) {
            return std::nullopt;
        }
        for (size_t i = 0; i < under.size(); ++i) {
            // The cast wraps modulo 256, which brings back values below the visible one: visible
            // 250 with difference 10 gives 260, stored as 4.
            under[i] = static_cast<uint8_t>(under[i] + visible[i]);
        }
        return under;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

OpenedDrawing read_drawing_png(const uint8_t* data, size_t size) {
    OpenedDrawing out;
    const PngChunks chunks = read_png_chunks(data, size);
    DecodedPicture picture = decode_png(chunks);
    if (picture.error != PngReadError::none) {
        out.picture_error = picture.error;
        return out;
    }
    out.width = picture.width;
    out.height = picture.height;
    out.visible = std::move(picture.rgba);
    bool twice = false;
    const PngChunkView* shapes = only_chunk(chunks, SHAPES_CHUNK, twice);
    const PngChunkView* under = only_chunk(chunks, UNDER_CHUNK, twice);
    out.status = DrawingStatus::plain;
    if (shapes || under) {
        // Refused is the starting point once either chunk exists, and only the full success below
        // changes it, so each failed step can simply fall through.
        out.status = DrawingStatus::refused;
        // Both must be whole; a picture under shapes that are not there is no drawing.
        std::optional<DrawingRecord> drawing;
        if (shapes && shapes->crc_ok && !twice && (!under || under->crc_ok)) {
            drawing = decode_shapes(shapes->data, shapes->length, out.width, out.height);
        }
        std::optional<Bytes> beneath;
        if (drawing && under) {
            // Decoded only after the shapes were accepted, which saves inflating a picture that
            // would be thrown away.
            beneath = decode_under(under->data, under->length, out.visible, out.width, out.height);
        }
        if (drawing && (!under || beneath)) {
            out.status = DrawingStatus::drawing;
            out.drawing = std::move(*drawing);
            if (beneath) {
                out.under = std::move(*beneath);
            }
        }
    }
    // Reached with nothing in under for a plain file, a refused drawing, or shapes stored without
    // a picture beneath. The visible picture then stands in, so callers need no special case.
    if (out.under.empty()) {
        try {
            out.under = out.visible;
        } catch (const std::bad_alloc&) {
            // A fresh result is returned instead of out, so the error does not arrive together
            // with a half-filled picture.
            OpenedDrawing none;
            none.picture_error = PngReadError::out_of_memory;
            return none;
        }
    }
    return out;
}

} // namespace zeplar
