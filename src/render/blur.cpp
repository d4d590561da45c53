#include "render/blur.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zeplar {

namespace {

constexpr uint32_t SCALE = 8;     // one small pixel per 8 x 8 block
constexpr uint32_t SMALLEST = 16; // below this there is no 2 x 2 small image worth blurring
constexpr int ROUNDS = 3;
constexpr int RADIUS = 3;   // 7 taps
constexpr size_t LANES = 4; // blue, green, red and a spare lane that keeps pixels aligned
constexpr size_t PAGE = 4096;
constexpr size_t SLOW_DISTANCE = 256; // see the upscale
// Room for the longest run of result columns on one small column: with sw = width / 8 small
// columns a run is shorter than 8 + 8 / sw, at most 12 for the narrowest blurred picture.
constexpr uint32_t MAX_RUN = 16;

// Small images hold one byte per channel, as every pass gives bytes back; the 7-tap sums (at
// most 1785) are taken on 16-bit lanes, which the compiler packs eight to a vector register.
using Lane = uint8_t;
using Sum = uint16_t;

// sum / 7 for every 7-tap sum of bytes, as a multiply by 2^16 / 7 rounded up and a shift,
// which vectorises to one high-half multiply.
constexpr uint32_t DIV7_MUL = 9363;
constexpr uint32_t MAX_SUM = 7 * 255;

constexpr bool div7_exact() {
    for (uint32_t sum = 0; sum <= MAX_SUM; ++sum) {
        if (((sum * DIV7_MUL) >> 16) != sum / 7) {
            return false;
        }
    }
    return true;
}
static_assert(div7_exact());

inline Lane box7(Sum sum) {
    return static_cast<Lane>((uint32_t{sum} * DIV7_MUL) >> 16);
}

inline size_t clamped(int64_t i, uint32_t n) {
    return static_cast<size_t>(std::clamp<int64_t>(i, 0, int64_t{n} - 1));
}

// A row against its neighbours left and right, edges clamped: the row is laid out in pad with
// three copies of its first and last pixel on either side so the taps need no bounds checks.
void blur_row(const Lane* src, Lane* dst, uint32_t sw, Lane* pad) {
    const size_t row_lanes = sw * LANES;
    for (int k = 0; k < RADIUS; ++k) {
        std::memcpy(pad + k * LANES, src, LANES * sizeof(Lane));
        std::memcpy(pad + (RADIUS + sw + k) * LANES, src + row_lanes - LANES, LANES * sizeof(Lane));
    }
    std::memcpy(pad + RADIUS * LANES, src, row_lanes * sizeof(Lane));
    for (size_t i = 0; i < row_lanes; ++i) {
        const Sum sum = static_cast<Sum>(pad[i] + pad[i + 4] + pad[i + 8] + pad[i + 12] +
                                         pad[i + 16] + pad[i + 20] + pad[i + 24]);
        dst[i] = box7(sum);
    }
}

// Row y against the rows above and below, edges clamped, whole rows at a time so the inner
// loop runs along memory.
void blur_column_row(const Lane* src, Lane* dst, uint32_t sw, uint32_t sh, uint32_t y) {
    const size_t row_lanes = sw * LANES;
    const Lane* r[7];
    for (int k = 0; k < 7; ++k) {
        r[k] = src + clamped(int64_t{y} + k - RADIUS, sh) * row_lanes;
    }
    Lane* out = dst + y * row_lanes;
    for (size_t i = 0; i < row_lanes; ++i) {
        const Sum sum =
            static_cast<Sum>(r[0][i] + r[1][i] + r[2][i] + r[3][i] + r[4][i] + r[5][i] + r[6][i]);
        out[i] = box7(sum);
    }
}

// One round: every row blurred horizontally into work, then every column vertically back
// into image. The vertical pass of a row follows as soon as the rows below it are ready, so
// what it reads is still in cache; a row of image is overwritten only after its horizontal
// pass has read it.
void blur_round(Lane* image, Lane* work, uint32_t sw, uint32_t sh, Lane* pad) {
    const size_t row_lanes = sw * LANES;
    for (uint32_t y = 0; y < sh; ++y) {
        blur_row(image + y * row_lanes, work + y * row_lanes, sw, pad);
        if (y >= RADIUS) {
            blur_column_row(work, image, sw, sh, y - RADIUS);
        }
    }
    for (uint32_t y = sh > RADIUS ? sh - RADIUS : 0; y < sh; ++y) {
        blur_column_row(work, image, sw, sh, y);
    }
}

} // namespace

PixelBuffer blur_capture(const PixelBuffer& pixels, uint32_t width, uint32_t height) {
    const size_t size = size_t{width} * height * 4;
    if (width < SMALLEST || height < SMALLEST || pixels.size() != size) {
        return pixels;
    }
    const uint32_t sw = width / SCALE;
    const uint32_t sh = height / SCALE;
    const size_t row_lanes = sw * LANES;

    // Point samples: the top-left pixel of every 8 x 8 block.
    std::vector<Lane> small(row_lanes * sh);
    std::vector<Lane> work(row_lanes * sh);
    for (uint32_t y = 0; y < sh; ++y) {
        const uint8_t* src = pixels.data() + size_t{y} * SCALE * width * 4;
        Lane* out = small.data() + y * row_lanes;
        for (uint32_t x = 0; x < sw; ++x) {
            const uint8_t* p = src + size_t{x} * SCALE * 4;
            out[x * LANES + 0] = p[0];
            out[x * LANES + 1] = p[1];
            out[x * LANES + 2] = p[2];
            out[x * LANES + 3] = 255;
        }
    }

    std::vector<Lane> pad(row_lanes + 2 * RADIUS * LANES);
    for (int round = 0; round < ROUNDS; ++round) {
        blur_round(small.data(), work.data(), sw, sh, pad.data());
    }

    // Nearest-neighbour upscale. Output rows that fall on the same small row are identical, so
    // each is built once, from a column map made once, and appended as often as it repeats;
    // appending to reserved storage writes every result byte exactly once. The column map is
    // kept as runs: run[sx] result columns in a row take small column sx.
    std::vector<uint32_t> run(sw, 0);
    for (uint32_t x = 0; x < width; ++x) {
        ++run[std::min<uint32_t>(static_cast<uint32_t>(uint64_t{x} * sw / width), sw - 1)];
    }
    const size_t line_size = size_t{width} * 4;

    PixelBuffer result;
    result.reserve(size);

    // Copying a row is several times slower on common processors when the source lies just
    // below the destination modulo a page. The row is built at its first destination's offset
    // within a page, which keeps the usual row sizes clear of that; a second copy half a page
    // further on serves the rows the first would meet badly.
    std::vector<uint8_t> line_store(2 * line_size + 3 * PAGE + MAX_RUN * 4);
    const auto address = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p); };
    uint8_t* line =
        line_store.data() + (address(result.data()) - address(line_store.data())) % PAGE;
    uint8_t* other = line + (line_size + PAGE - 1) / PAGE * PAGE + PAGE / 2;

    uint32_t built = sh; // no row built yet
    bool other_built = false;
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t sy =
            std::min<uint32_t>(static_cast<uint32_t>(uint64_t{y} * sh / height), sh - 1);
        if (sy != built) {
            // Each run is written as MAX_RUN pixels and the next run starts over the surplus;
            // fixed-length runs become a few vector stores.
            const Lane* row = small.data() + sy * row_lanes;
            uint8_t* out = line;
            for (uint32_t sx = 0; sx < sw; ++sx) {
                const uint8_t bgra[4] = {static_cast<uint8_t>(row[sx * LANES + 0]),
                                         static_cast<uint8_t>(row[sx * LANES + 1]),
                                         static_cast<uint8_t>(row[sx * LANES + 2]), 255};
                uint32_t pixel;
                std::memcpy(&pixel, bgra, 4);
                for (uint32_t k = 0; k < MAX_RUN; ++k) {
                    std::memcpy(out + k * 4, &pixel, 4);
                }
                out += run[sx] * 4;
            }
            built = sy;
            other_built = false;
        }
        const uint8_t* source = line;
        const size_t distance = (address(result.data() + result.size()) - address(line)) % PAGE;
        if (distance != 0 && distance < SLOW_DISTANCE) {
            if (!other_built) {
                std::memcpy(other, line, line_size);
                other_built = true;
            }
            source = other;
        }
        result.insert(result.end(), source, source + line_size);
    }
    return result;
}

} // namespace zeplar
