#include "render/blur.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zeplar {

namespace {

constexpr uint32_t SCALE = 8;     // one small pixel per 8 x 8 block
constexpr uint32_t SMALLEST = 16; // below this there is no 2 x 2 small image worth blurring
constexpr int ROUNDS = 3;
constexpr uint32_t RADIUS = 3; // 7 taps
constexpr uint32_t LANES = 4;  // blue, green, red and a spare lane that keeps pixels aligned

// Small images hold one 16-bit value per lane: a 7-tap sum of bytes (at most 1785) fits, so
// the box sums run on 16-bit lanes that the compiler packs into vector registers.
using Lane = uint16_t;

inline Lane box7(uint32_t sum) {
    return static_cast<Lane>(sum / 7);
}

// Each row against its neighbours left and right, edges clamped: the row is laid out with
// three copies of its first and last pixel on either side so the taps need no bounds checks.
void blur_rows(const Lane* src, Lane* dst, uint32_t sw, uint32_t sh, std::vector<Lane>& padded) {
    const size_t row_lanes = size_t{sw} * LANES;
    padded.resize(row_lanes + 2 * RADIUS * LANES);
    Lane* pad = padded.data();
    for (uint32_t y = 0; y < sh; ++y) {
        const Lane* row = src + y * row_lanes;
        for (uint32_t k = 0; k < RADIUS; ++k) {
            std::memcpy(pad + k * LANES, row, LANES * sizeof(Lane));
            std::memcpy(pad + (RADIUS + sw + k) * LANES, row + row_lanes - LANES,
                        LANES * sizeof(Lane));
        }
        std::memcpy(pad + RADIUS * LANES, row, row_lanes * sizeof(Lane));
        Lane* out = dst + y * row_lanes;
        for (size_t i = 0; i < row_lanes; ++i) {
            out[i] = box7(pad[i] + pad[i + 4] + pad[i + 8] + pad[i + 12] + pad[i + 16] +
                          pad[i + 20] + pad[i + 24]);
        }
    }
}

// Each row against the rows above and below, edges clamped; whole rows at a time so the
// inner loop runs along memory.
void blur_columns(const Lane* src, Lane* dst, uint32_t sw, uint32_t sh) {
    const size_t row_lanes = size_t{sw} * LANES;
    const int64_t last = int64_t{sh} - 1;
    for (uint32_t y = 0; y < sh; ++y) {
        const Lane* r[7];
        for (int k = 0; k < 7; ++k) {
            const int64_t row = std::clamp<int64_t>(int64_t{y} + k - RADIUS, 0, last);
            r[k] = src + static_cast<size_t>(row) * row_lanes;
        }
        Lane* out = dst + y * row_lanes;
        for (size_t i = 0; i < row_lanes; ++i) {
            out[i] = box7(r[0][i] + r[1][i] + r[2][i] + r[3][i] + r[4][i] + r[5][i] + r[6][i]);
        }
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
    const size_t row_lanes = size_t{sw} * LANES;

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

    std::vector<Lane> padded;
    for (int round = 0; round < ROUNDS; ++round) {
        blur_rows(small.data(), work.data(), sw, sh, padded);
        blur_columns(work.data(), small.data(), sw, sh);
    }

    // Nearest-neighbour upscale. Output rows that fall on the same small row are identical, so
    // each is built once, from a column map made once, and appended as often as it repeats;
    // appending to reserved storage writes every result byte exactly once.
    std::vector<uint32_t> column(width);
    for (uint32_t x = 0; x < width; ++x) {
        column[x] = std::min<uint32_t>(static_cast<uint32_t>(uint64_t{x} * sw / width), sw - 1);
    }
    std::vector<uint32_t> packed(sw);
    std::vector<uint32_t> line(width);
    const auto* line_bytes = reinterpret_cast<const uint8_t*>(line.data());
    const size_t line_size = size_t{width} * 4;

    PixelBuffer result;
    result.reserve(size);
    uint32_t built = sh; // no row built yet
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t sy =
            std::min<uint32_t>(static_cast<uint32_t>(uint64_t{y} * sh / height), sh - 1);
        if (sy != built) {
            const Lane* row = small.data() + sy * row_lanes;
            for (uint32_t x = 0; x < sw; ++x) {
                const uint8_t bgra[4] = {static_cast<uint8_t>(row[x * LANES + 0]),
                                         static_cast<uint8_t>(row[x * LANES + 1]),
                                         static_cast<uint8_t>(row[x * LANES + 2]), 255};
                std::memcpy(&packed[x], bgra, 4);
            }
            for (uint32_t x = 0; x < width; ++x) {
                line[x] = packed[column[x]];
            }
            built = sy;
        }
        result.insert(result.end(), line_bytes, line_bytes + line_size);
    }
    return result;
}

} // namespace zeplar
