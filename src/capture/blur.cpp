#include "capture/blur.h"

#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zeplar {

namespace {

constexpr uint32_t SCALE = 8;     // one small pixel per 8 x 8 block
constexpr uint32_t SMALLEST = 16; // below this there is no 2 x 2 small image worth blurring
constexpr int ROUNDS = 3;
constexpr int RADIUS = 3;   // 7 taps
constexpr size_t LANES = 4; // blue, green, red and a spare lane that keeps pixels aligned
// A band of small rows is blurred with this many rows of its neighbours on either side: each
// round's vertical pass spoils RADIUS rows at a cut edge, so after all rounds the band itself
// is exact and bands need not wait for each other.
constexpr uint32_t HALO = ROUNDS * RADIUS;
// Thinner bands would spend more on their halo than they share out.
constexpr uint32_t LEAST_BAND_ROWS = 12;
// Room for the longest run of result columns on one small column: with sw = width / 8 small
// columns a run is shorter than 8 + 8 / sw, at most 12 for the narrowest blurred picture.
constexpr uint32_t MAX_RUN = 16;

// Small images hold one byte per channel, as every pass gives bytes back; the 7-tap sums (at
// most 1785) are taken on 16-bit lanes, which the compiler packs eight to a vector register.
using Lane = uint8_t;
using Sum = uint16_t;
static_assert(LANES == 4 && sizeof(Lane) == 1);

// The fourth byte of a pixel read as one 32-bit word.
constexpr uint32_t OPAQUE = std::endian::native == std::endian::little ? 0xFF000000u : 0xFFu;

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

// One round: every row blurred horizontally into work, then every column vertically back
// into image. The vertical 7-tap sums run down the rows as a sliding window in sums (the
// entering row added, the leaving one taken away), whole rows at a time so the inner loops
// run along memory; each equals the clamped 7-tap sum. Row t is summed as soon as the rows
// below it are ready, so what it reads is still in cache; a row of image is overwritten only
// after its horizontal pass has read it.
void blur_round(Lane* image, Lane* work, uint32_t sw, uint32_t sh, Lane* pad, Sum* sums) {
    const size_t row_lanes = sw * LANES;
    const auto work_row = [&](int64_t y) { return work + clamped(y, sh) * row_lanes; };
    for (uint32_t y = 0; y < sh + RADIUS; ++y) {
        if (y < sh) {
            blur_row(image + y * row_lanes, work + y * row_lanes, sw, pad);
        }
        if (y < RADIUS) {
            continue;
        }
        const int64_t t = int64_t{y} - RADIUS; // its rows t - 3 ... t + 3 are all ready
        Lane* out = image + t * row_lanes;
        if (t == 0) {
            const Lane* r[7];
            for (int k = 0; k < 7; ++k) {
                r[k] = work_row(k - RADIUS);
            }
            for (size_t i = 0; i < row_lanes; ++i) {
                sums[i] = static_cast<Sum>(r[0][i] + r[1][i] + r[2][i] + r[3][i] + r[4][i] +
                                           r[5][i] + r[6][i]);
                out[i] = box7(sums[i]);
            }
            continue;
        }
        const Lane* entering = work_row(t + RADIUS);
        const Lane* leaving = work_row(t - RADIUS - 1);
        for (size_t i = 0; i < row_lanes; ++i) {
            sums[i] = static_cast<Sum>(sums[i] + entering[i] - leaving[i]);
            out[i] = box7(sums[i]);
        }
    }
}

// The first of the full-size rows (or columns) that map onto small row i of n: result row y
// takes small row y * n / full, so those of row i start at i * full / n rounded up. The
// clamp to n - 1 of the mapping never bites, as (full - 1) * n / full < n.
uint32_t first_full(uint32_t i, uint32_t n, uint32_t full) {
    return static_cast<uint32_t>((uint64_t{i} * full + n - 1) / n);
}

// One row of the result. A result larger than common last-level caches is written past them:
// it would not stay there anyway, and a cached store first fetches the line it overwrites.
// A smaller one stays cached for the bitmap made from it next.
constexpr size_t STREAMED_RESULT = size_t{16} << 20;
// A show's pass over a fresh copy (alpha bytes and samples) takes one thread per this many
// bytes of picture: two at 1920 x 1080, where waking more cost more than they saved.
constexpr size_t KEEP_BLUR_BYTES_PER_THREAD = size_t{3} << 20;
// Fresh result storage is made ready in steps of this many bytes.
constexpr size_t SIZING_STEP = size_t{1} << 20;

void store_row(uint8_t* dst, const uint8_t* src, size_t size, bool streamed) {
#if defined(__SSE2__)
    if (!streamed) {
        std::memcpy(dst, src, size);
        return;
    }
    const size_t head = (16 - reinterpret_cast<uintptr_t>(dst) % 16) % 16;
    if (size < head + 16) {
        std::memcpy(dst, src, size);
        return;
    }
    std::memcpy(dst, src, head);
    size_t i = head;
    for (; i + 16 <= size; i += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    }
    std::memcpy(dst + i, src + i, size - i);
#else
    (void)streamed;
    std::memcpy(dst, src, size);
#endif
}

// Streamed stores become visible to other threads only after a fence.
void finish_stores() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

struct Blur {
    const uint8_t* source = nullptr; // null when the samples are taken already
    uint8_t* opaque = nullptr;       // the source itself, when its alpha is to be set
    Lane* samples_out = nullptr;     // where the samples are taken to
    const Lane* small = nullptr;     // the point samples, sw x sh
    uint8_t* result = nullptr;
    // How many bytes of result exist: all of them at once when its storage already had the
    // picture's size, else they grow as fresh storage is zero-filled ahead of the upscale.
    std::atomic<size_t> result_sized{0};
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t sw = 0;
    uint32_t sh = 0;
    uint32_t bands = 1;
    std::vector<uint32_t> run; // run[sx]: how many result columns take small column sx
    // sampled[band]: the band's samples are in small and its alpha bytes set.
    std::unique_ptr<std::atomic<bool>[]> sampled;

    size_t row_lanes() const { return size_t{sw} * LANES; }
    uint32_t band_start(uint32_t band) const {
        return static_cast<uint32_t>(uint64_t{sh} * band / bands);
    }
};

// Point samples of the band's small rows (the top-left pixel of every 8 x 8 block) and, when
// asked, the alpha of every full-size row the band covers, each row touched once.
void sample_band(Blur& b, uint32_t band) {
    const uint32_t first = b.band_start(band);
    const uint32_t last = b.band_start(band + 1);
    const size_t line = size_t{b.width} * 4;
    const uint32_t rows_end = last == b.sh ? b.height : last * SCALE;
    for (uint32_t y = first * SCALE; y < rows_end; ++y) {
        if (b.opaque) {
            make_opaque(b.opaque + y * line, b.width);
        }
        if (y % SCALE != 0 || y / SCALE >= last) {
            continue;
        }
        const uint8_t* src = b.source + y * line;
        Lane* out = b.samples_out + size_t{y / SCALE} * b.row_lanes();
        // Small pixels keep the picture's byte order, so a sample is the whole pixel with its
        // fourth byte set.
        for (uint32_t x = 0; x < b.sw; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, src + size_t{x} * SCALE * 4, 4);
            pixel |= OPAQUE;
            std::memcpy(out + x * LANES, &pixel, 4);
        }
    }
}

// The band's small rows blurred, with their halo, then scaled up into the result rows that
// take them. The samples it needs come from its own band and its neighbours', which started
// before it.
void blur_band(const Blur& b, uint32_t band) {
    const uint32_t first = b.band_start(band);
    const uint32_t last = b.band_start(band + 1);
    const uint32_t lo = first > HALO ? first - HALO : 0;
    const uint32_t hi = std::min(b.sh, last + HALO);
    const size_t row_lanes = b.row_lanes();
    for (uint32_t other = 0; other < b.bands; ++other) {
        if (b.band_start(other) < hi && b.band_start(other + 1) > lo) {
            while (!b.sampled[other].load(std::memory_order_acquire)) {
                std::this_thread::yield();
            }
        }
    }

    std::vector<Lane> image(b.small + lo * row_lanes, b.small + hi * row_lanes);
    std::vector<Lane> work(image.size());
    std::vector<Lane> pad(row_lanes + 2 * RADIUS * LANES);
    std::vector<Sum> sums(row_lanes);
    for (int round = 0; round < ROUNDS; ++round) {
        blur_round(image.data(), work.data(), b.sw, hi - lo, pad.data(), sums.data());
    }

    const size_t needed =
        size_t{b.width} * 4 * (last == b.sh ? b.height : first_full(last, b.sh, b.height));
    while (b.result_sized.load(std::memory_order_acquire) < needed) {
        std::this_thread::yield();
    }

    // Nearest-neighbour upscale. Result rows that fall on the same small row are identical, so
    // each is built once and stored as often as it repeats. Each run is written as MAX_RUN
    // pixels and the next run starts over the surplus; fixed-length runs become a few vector
    // stores.
    const size_t line_size = size_t{b.width} * 4;
    const bool streamed = line_size * b.height >= STREAMED_RESULT;
    std::vector<uint8_t> line(line_size + MAX_RUN * 4);
    for (uint32_t sy = first; sy < last; ++sy) {
        const Lane* row = image.data() + (sy - lo) * row_lanes;
        uint8_t* out = line.data();
        for (uint32_t sx = 0; sx < b.sw; ++sx) {
            uint32_t pixel;
            std::memcpy(&pixel, row + sx * LANES, 4);
            pixel |= OPAQUE;
            for (uint32_t k = 0; k < MAX_RUN; ++k) {
                std::memcpy(out + k * 4, &pixel, 4);
            }
            out += b.run[sx] * 4;
        }
        const uint32_t rows_end = first_full(sy + 1, b.sh, b.height);
        for (uint32_t y = first_full(sy, b.sh, b.height); y < rows_end; ++y) {
            store_row(b.result + size_t{y} * line_size, line.data(), line_size, streamed);
        }
    }
    finish_stores();
}

// The picture's size and the bands the work is cut into (parts 0: one per thread); the
// mapping of result columns onto small ones when the copy is to be made.
void plan(Blur& b, uint32_t width, uint32_t height, unsigned parts, bool making) {
    b.width = width;
    b.height = height;
    b.sw = width / SCALE;
    b.sh = height / SCALE;
    const unsigned wanted = parts == 0 ? worker_count(b.sh, MEMORY_BOUND_THREADS) : parts;
    b.bands = std::clamp<uint32_t>(wanted, 1, std::max<uint32_t>(1, b.sh / LEAST_BAND_ROWS));
    if (making) {
        b.run.resize(b.sw);
        for (uint32_t sx = 0; sx < b.sw; ++sx) {
            b.run[sx] = first_full(sx + 1, b.sw, width) - first_full(sx, b.sw, width);
        }
    }
    b.sampled = std::make_unique<std::atomic<bool>[]>(b.bands);
}

// Takes the samples (and sets the alpha) when b has a source, and makes the blurred copy
// into result from them unless result is null: both in one job when both are asked for.
void run_blur(Blur& b, PixelBuffer* result) {
    const size_t size = size_t{b.width} * b.height * 4;
    // Fresh storage is zero-filled by one thread, which costs about as much as the rest of the
    // blur: it is done as a task of its own, front to back in steps, while the others sample,
    // blur the small rows and scale up into the part that exists already. Storage reserved
    // first never moves, and growing the vector touches only bytes nobody else has reached.
    const uint32_t sizing = result && result->size() != size ? 1 : 0;
    if (result && sizing == 0) {
        b.result = result->data();
        b.result_sized = size;
    }
    const bool sampling = b.source != nullptr;
    for (uint32_t band = 0; band < b.bands; ++band) {
        b.sampled[band] = !sampling;
    }
    const uint32_t sample_tasks = sampling ? b.bands : 0;
    const uint32_t blur_tasks = result ? b.bands : 0;
    const auto task = [&](uint32_t t) {
        if (t < sizing) {
            PixelBuffer().swap(*result); // the old picture goes before the new is made
            result->reserve(size);
            b.result = result->data();
            for (size_t end = 0; end < size;) {
                end = std::min(size, end + SIZING_STEP);
                result->resize(end);
                b.result_sized.store(end, std::memory_order_release);
            }
        } else if (t < sizing + sample_tasks) {
            sample_band(b, t - sizing);
            b.sampled[t - sizing].store(true, std::memory_order_release);
        } else {
            blur_band(b, t - sizing - sample_tasks);
        }
    };
    const uint32_t tasks = sizing + sample_tasks + blur_tasks;
    if (b.bands == 1) {
        for (uint32_t t = 0; t < tasks; ++t) {
            task(t);
        }
        return;
    }
    // One job, so the workers are woken once: the result is sized and every band sampled
    // before any is blurred, as tasks start in order. Tasks wait for the ones before them, so
    // one that failed would leave the others waiting for ever: running out of memory here
    // ends the program instead.
    run_parallel(tasks, MEMORY_BOUND_THREADS,
                 [&](size_t t, unsigned) noexcept { task(static_cast<uint32_t>(t)); });
}

void blur(const uint8_t* source, uint8_t* opaque, uint32_t width, uint32_t height,
          PixelBuffer& result, unsigned parts) {
    Blur b;
    plan(b, width, height, parts, true);
    std::vector<Lane> small(b.row_lanes() * b.sh);
    b.source = source;
    b.opaque = opaque;
    b.samples_out = small.data();
    b.small = small.data();
    run_blur(b, &result);
}

bool blurrable(const PixelBuffer& pixels, uint32_t width, uint32_t height) {
    return width >= SMALLEST && height >= SMALLEST && pixels.size() == size_t{width} * height * 4;
}

} // namespace

// BlurredPixels' samples are kept and the copy made from them here, with the blur's own
// steps.
struct BlurSamples {
    static void keep(const uint8_t* source, uint8_t* opaque, uint32_t width, uint32_t height,
                     BlurredPixels& blurred, unsigned parts) {
        Blur b;
        try {
            plan(b, width, height, parts, false);
            blurred.samples_.resize(b.row_lanes() * b.sh);
        } catch (...) {
            blurred = BlurredPixels(); // nothing, rather than the blur of a picture gone
            throw;
        }
        // Storage of another size would be made again anyway: it goes now.
        if (blurred.made_.size() != size_t{width} * height * 4) {
            PixelBuffer().swap(blurred.made_);
        }
        b.source = source;
        b.opaque = opaque;
        b.samples_out = blurred.samples_.data();
        run_blur(b, nullptr);
        blurred.width_ = width;
        blurred.height_ = height;
        blurred.pending_ = true;
    }

    static void make(const BlurredPixels& blurred) {
        Blur b;
        plan(b, blurred.width_, blurred.height_, 0, true);
        b.small = blurred.samples_.data();
        run_blur(b, &blurred.made_);
        blurred.pending_ = false;
    }
};

BlurredPixels::BlurredPixels(BlurredPixels&& other) noexcept
    : made_(std::move(other.made_)), samples_(std::move(other.samples_)), width_(other.width_),
      height_(other.height_), pending_(other.pending_) {
    other.made_.clear();
    other.pending_ = false;
}

BlurredPixels& BlurredPixels::operator=(BlurredPixels&& other) noexcept {
    if (this != &other) {
        made_ = std::move(other.made_);
        samples_ = std::move(other.samples_);
        width_ = other.width_;
        height_ = other.height_;
        pending_ = other.pending_;
        other.made_.clear();
        other.pending_ = false;
    }
    return *this;
}

BlurredPixels& BlurredPixels::operator=(const PixelBuffer& pixels) {
    made_ = pixels;
    pending_ = false;
    return *this;
}

BlurredPixels& BlurredPixels::operator=(PixelBuffer&& pixels) {
    made_ = std::move(pixels);
    pending_ = false;
    return *this;
}

const PixelBuffer& BlurredPixels::pixels() const {
    if (pending_) {
        BlurSamples::make(*this);
    }
    return made_;
}

PixelBuffer blur_capture(const PixelBuffer& pixels, uint32_t width, uint32_t height) {
    PixelBuffer result;
    blur_capture_into(pixels, width, height, result);
    return result;
}

void blur_capture_into(const PixelBuffer& pixels, uint32_t width, uint32_t height,
                       PixelBuffer& blurred, unsigned parts) {
    if (!blurrable(pixels, width, height)) {
        blurred.assign(pixels.begin(), pixels.end());
        return;
    }
    blur(pixels.data(), nullptr, width, height, blurred, parts);
}

void make_opaque_and_blur(PixelBuffer& pixels, uint32_t width, uint32_t height,
                          PixelBuffer& blurred, unsigned parts) {
    if (!blurrable(pixels, width, height)) {
        make_opaque(pixels.data(), pixels.size() / 4);
        blurred.assign(pixels.begin(), pixels.end());
        return;
    }
    blur(pixels.data(), pixels.data(), width, height, blurred, parts);
}

unsigned keep_blur_threads(uint32_t width, uint32_t height) {
    const size_t size = size_t{width} * height * 4;
    return static_cast<unsigned>(
        std::clamp<size_t>(size / KEEP_BLUR_BYTES_PER_THREAD, 1, MEMORY_BOUND_THREADS));
}

void make_opaque_and_keep_blur(PixelBuffer& pixels, uint32_t width, uint32_t height,
                               BlurredPixels& blurred, unsigned parts) {
    if (!blurrable(pixels, width, height)) {
        make_opaque(pixels.data(), pixels.size() / 4);
        blurred = pixels;
        return;
    }
    BlurSamples::keep(pixels.data(), pixels.data(), width, height, blurred,
                      parts == 0 ? keep_blur_threads(width, height) : parts);
}

void keep_blur(const PixelBuffer& pixels, uint32_t width, uint32_t height, BlurredPixels& blurred) {
    if (!blurrable(pixels, width, height)) {
        blurred = pixels;
        return;
    }
    BlurSamples::keep(pixels.data(), nullptr, width, height, blurred, 0);
}

} // namespace zeplar
