#include "capture/png_encoder.h"

#include "capture/parallel.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zeplar {

namespace {

// Fast deflate: screen pictures are long runs and repeats, which the fast matcher finds
// about as well as the thorough one, at a fraction of the time.
constexpr int DEFLATE_LEVEL = 1;
// A smaller match table than zlib's largest stays in cache and finds the same matches here.
constexpr int DEFLATE_MEMORY_LEVEL = 8;
// Filtered rows per band, compressed on their own. The bounds follow from the picture's
// width alone, so every thread count cuts the same bands.
constexpr size_t BAND_BYTES = 256 * 1024;
// Each band's compressor is primed with the 32 KiB of filtered rows before it, the window a
// decoder has at that point, so bands lose almost nothing against one long stream.
constexpr size_t WINDOW_BYTES = 32 * 1024;
constexpr uint32_t PNG_MAX_SIDE = 0x7FFFFFFFu;
constexpr uint32_t MAX_ROW_PIXELS = (1u << 28) - 1;

void put_u32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

void append_chunk(Bytes& out, const char (&type)[5], const uint8_t* data, uint32_t length) {
    const size_t at = out.size();
    out.resize(at + 12 + length);
    uint8_t* p = out.data() + at;
    put_u32(p, length);
    std::memcpy(p + 4, type, 4);
    if (length > 0) {
        std::memcpy(p + 8, data, length);
    }
    put_u32(p + 8 + length, static_cast<uint32_t>(crc32(0, p + 4, 4 + length)));
}

uint8_t paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int pa = std::abs(int{b} - int{c});
    const int pb = std::abs(int{a} - int{c});
    const int pc = std::abs(int{a} + int{b} - 2 * int{c});
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// The residue's size as a signed byte, the usual measure of how well a filter did.
uint32_t magnitude(uint8_t residue) {
    return residue < 128 ? residue : 256u - residue;
}

enum Filter : uint8_t { NONE = 0, SUB = 1, UP = 2, AVERAGE = 3, PAETH = 4 };

// The residue of one byte under a filter; a, b and c are the bytes left, above and above
// left of x (0 outside the picture).
uint8_t residue(Filter f, uint8_t x, uint8_t a, uint8_t b, uint8_t c) {
    switch (f) {
    case NONE:
        return x;
    case SUB:
        return static_cast<uint8_t>(x - a);
    case UP:
        return static_cast<uint8_t>(x - b);
    case AVERAGE:
        return static_cast<uint8_t>(x - ((a + b) >> 1));
    case PAETH:
        break;
    }
    return static_cast<uint8_t>(x - paeth(a, b, c));
}

// Scores the five filters over bytes [from, to) and keeps the residues of filters 1 to 4 in
// kept[(f - 1) * n + i], so the winner needs no second pass.
void add_magnitudes(const uint8_t* row, const uint8_t* prev, size_t n, size_t from, size_t to,
                    uint32_t (&sums)[5], uint8_t* kept) {
    for (size_t i = from; i < to; ++i) {
        const uint8_t a = i >= 4 ? row[i - 4] : 0;
        const uint8_t c = i >= 4 ? prev[i - 4] : 0;
        sums[0] += magnitude(row[i]);
        for (uint8_t f = 1; f < 5; ++f) {
            const uint8_t r = residue(static_cast<Filter>(f), row[i], a, prev[i], c);
            kept[(f - 1) * n + i] = r;
            sums[f] += magnitude(r);
        }
    }
}

#if defined(__SSE2__)
// Sixteen bytes at a time from the second pixel on; returns where the vector loop stopped.

__m128i average_residue(__m128i x, __m128i a, __m128i b) {
    // _mm_avg_epu8 rounds up; the filter's average rounds down.
    const __m128i floor =
        _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
    return _mm_sub_epi8(x, floor);
}

// The Paeth predictor of eight bytes widened to 16 bits.
__m128i paeth_16(__m128i a, __m128i b, __m128i c) {
    const __m128i zero = _mm_setzero_si128();
    auto abs16 = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    const __m128i pa = abs16(_mm_sub_epi16(b, c));
    const __m128i pb = abs16(_mm_sub_epi16(a, c));
    const __m128i pc = abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
    // a where pa <= pb and pa <= pc, else b where pb <= pc, else c.
    const __m128i take_a = _mm_andnot_si128(
        _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)), _mm_set1_epi16(-1));
    const __m128i take_b = _mm_andnot_si128(_mm_cmpgt_epi16(pb, pc), _mm_set1_epi16(-1));
    const __m128i b_or_c = _mm_or_si128(_mm_and_si128(take_b, b), _mm_andnot_si128(take_b, c));
    return _mm_or_si128(_mm_and_si128(take_a, a), _mm_andnot_si128(take_a, b_or_c));
}

__m128i paeth_residue(__m128i x, __m128i a, __m128i b, __m128i c) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = paeth_16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                                _mm_unpacklo_epi8(c, zero));
    const __m128i hi = paeth_16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                                _mm_unpackhi_epi8(c, zero));
    return _mm_sub_epi8(x, _mm_packus_epi16(lo, hi));
}

// Sum of magnitudes as signed bytes: min(r, 256 - r) per byte, added up by _mm_sad_epu8.
__m128i sum_magnitudes(__m128i sums, __m128i r) {
    const __m128i m = _mm_min_epu8(r, _mm_sub_epi8(_mm_setzero_si128(), r));
    return _mm_add_epi64(sums, _mm_sad_epu8(m, _mm_setzero_si128()));
}

uint32_t lanes(__m128i v) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(v) + _mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
}

size_t add_magnitudes_vector(const uint8_t* row, const uint8_t* prev, size_t n, uint32_t (&sums)[5],
                             uint8_t* kept) {
    auto keep = [&](int f, size_t i, __m128i r) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(kept + (f - 1) * n + i), r);
        return r;
    };
    __m128i s[5] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                    _mm_setzero_si128(), _mm_setzero_si128()};
    size_t i = 4;
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - 4));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i - 4));
        s[0] = sum_magnitudes(s[0], x);
        s[1] = sum_magnitudes(s[1], keep(1, i, _mm_sub_epi8(x, a)));
        s[2] = sum_magnitudes(s[2], keep(2, i, _mm_sub_epi8(x, b)));
        s[3] = sum_magnitudes(s[3], keep(3, i, average_residue(x, a, b)));
        s[4] = sum_magnitudes(s[4], keep(4, i, paeth_residue(x, a, b, c)));
    }
    for (int f = 0; f < 5; ++f) {
        sums[f] += lanes(s[f]);
    }
    return i;
}

#else
size_t add_magnitudes_vector(const uint8_t*, const uint8_t*, size_t, uint32_t (&)[5], uint8_t*) {
    return 4;
}
#endif

// One row filtered into out[0] (the filter type) and out[1..n]. Of the five filters, the one
// whose residues are smallest in sum wins; ties go to the lower type, so the choice depends
// on the pixels alone. prev is the row above (zeros above the first row); kept holds 4 x n
// bytes of scratch.
void filter_row(const uint8_t* row, const uint8_t* prev, size_t n, uint8_t* out, uint8_t* kept) {
    uint32_t sums[5] = {0, 0, 0, 0, 0};
    const size_t head = std::min<size_t>(4, n);
    add_magnitudes(row, prev, n, 0, head, sums, kept);
    const size_t done = n > 4 ? add_magnitudes_vector(row, prev, n, sums, kept) : head;
    add_magnitudes(row, prev, n, done, n, sums, kept);
    uint8_t best = 0;
    for (uint8_t f = 1; f < 5; ++f) {
        if (sums[f] < sums[best]) {
            best = f;
        }
    }
    out[0] = best;
    std::memcpy(out + 1, best == 0 ? row : kept + (best - 1) * n, n);
}

// One band's share of the image data: an IDAT chunk with its compressed rows (the zlib
// header in front of the first band, the trailer's place after the last), and the band's
// checksum over its filtered rows.
struct Band {
    Bytes chunk;
    uLong adler = 1;
    size_t filtered_bytes = 0;
};

struct Picture {
    const uint8_t* rgba;
    uint32_t width;
    uint32_t height;
    size_t row_bytes; // width x 4
    size_t rows_per_band;
    const uint8_t* zeros; // a row of zeros, the row above the first
};

const uint8_t* row_at(const Picture& p, size_t y) {
    return p.rgba + y * p.row_bytes;
}

// What one worker keeps from band to band: its compressor and scratch buffers, so the
// bands do not pay for fresh memory each.
struct Worker {
    z_stream z{};
    bool ready = false;
    Bytes filtered;
    Bytes compressed;
    Bytes residues; // the four filters' residues of the row being filtered

    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() {
        if (ready) {
            deflateEnd(&z);
        }
    }

    bool start() {
        if (ready) {
            return deflateReset(&z) == Z_OK;
        }
        // Raw deflate: the zlib header and trailer are written around the bands by hand.
        ready = deflateInit2(&z, DEFLATE_LEVEL, Z_DEFLATED, -15, DEFLATE_MEMORY_LEVEL,
                             Z_DEFAULT_STRATEGY) == Z_OK;
        return ready;
    }
};

// Scratch space that grows but is never cleared: every byte used is written first.
void grow(Bytes& buffer, size_t size) {
    if (buffer.size() < size) {
        buffer.resize(size);
    }
}

bool compress_band(const Picture& p, size_t index, size_t band_count, Worker& worker, Band& band) {
    const size_t first = index * p.rows_per_band;
    const size_t end = std::min<size_t>(p.height, first + p.rows_per_band);
    const size_t line = p.row_bytes + 1;
    const size_t window_rows = (WINDOW_BYTES + line - 1) / line;
    const size_t from = first > window_rows ? first - window_rows : 0;

    grow(worker.filtered, (end - from) * line);
    grow(worker.residues, 4 * p.row_bytes);
    uint8_t* filtered = worker.filtered.data();
    for (size_t y = from; y < end; ++y) {
        filter_row(row_at(p, y), y == 0 ? p.zeros : row_at(p, y - 1), p.row_bytes,
                   filtered + (y - from) * line, worker.residues.data());
    }
    const uint8_t* input = filtered + (first - from) * line;
    const size_t input_bytes = (end - first) * line;
    const size_t dictionary_bytes = std::min((first - from) * line, WINDOW_BYTES);

    if (!worker.start()) {
        return false;
    }
    z_stream& z = worker.z;
    if (dictionary_bytes > 0 && deflateSetDictionary(&z, input - dictionary_bytes,
                                                     static_cast<uInt>(dictionary_bytes)) != Z_OK) {
        return false;
    }
    grow(worker.compressed, deflateBound(&z, static_cast<uLong>(input_bytes)) + 64);
    z.next_in = const_cast<Bytef*>(input);
    z.avail_in = static_cast<uInt>(input_bytes);
    const bool last_band = index + 1 == band_count;
    const int flush = last_band ? Z_FINISH : Z_SYNC_FLUSH;
    size_t written = 0;
    for (;;) {
        z.next_out = worker.compressed.data() + written;
        z.avail_out = static_cast<uInt>(worker.compressed.size() - written);
        const int result = deflate(&z, flush);
        written = worker.compressed.size() - z.avail_out;
        if (result == Z_STREAM_END || (result == Z_OK && z.avail_in == 0 && z.avail_out > 0)) {
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            return false;
        }
        worker.compressed.resize(worker.compressed.size() * 2);
    }

    // Length, type, [zlib header], data, [room for the adler32], room for the CRC.
    const bool first_band = index == 0;
    const size_t head = 8 + (first_band ? 2 : 0);
    band.chunk.resize(head + written + (last_band ? 4 : 0) + 4);
    uint8_t* c = band.chunk.data();
    put_u32(c, static_cast<uint32_t>(band.chunk.size() - 12));
    std::memcpy(c + 4, "IDAT", 4);
    if (first_band) {
        c[8] = 0x78; // deflate, 32 KiB window
        c[9] = 0x01; // fastest level, no preset dictionary; 0x7801 % 31 == 0
    }
    std::memcpy(c + head, worker.compressed.data(), written);
    band.adler = adler32(1, input, static_cast<uInt>(input_bytes));
    band.filtered_bytes = input_bytes;
    // The last band's trailer (the adler32 of all bands) and every band's CRC are filled in
    // once all bands are done.
    return true;
}

} // namespace

std::optional<Bytes> encode_png(const uint8_t* rgba, size_t size, uint32_t width, uint32_t height,
                                unsigned threads) {
    // A filtered row goes to zlib in one piece, whose sizes are 32-bit.
    if (width == 0 || height == 0 || width > PNG_MAX_SIDE || height > PNG_MAX_SIDE ||
        width > MAX_ROW_PIXELS || size / 4 / width < height) {
        return std::nullopt;
    }
    try {
        const size_t row_bytes = size_t{width} * 4;
        const std::vector<uint8_t> zeros(row_bytes, 0);
        const Picture picture{rgba,
                              width,
                              height,
                              row_bytes,
                              std::max<size_t>(1, BAND_BYTES / (row_bytes + 1)),
                              zeros.data()};
        const size_t band_count = (height + picture.rows_per_band - 1) / picture.rows_per_band;
        std::vector<Band> bands(band_count);
        std::vector<uint8_t> done(band_count, 0);
        std::vector<Worker> workers(worker_count(band_count, threads));
        const bool ran = run_parallel(band_count, threads, [&](size_t i, unsigned w) {
            done[i] = compress_band(picture, i, band_count, workers[w], bands[i]) ? 1 : 0;
        });
        if (!ran || std::count(done.begin(), done.end(), 0) > 0) {
            return std::nullopt;
        }

        uLong adler = 1;
        for (const Band& b : bands) {
            adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.filtered_bytes));
        }
        Band& last = bands.back();
        put_u32(last.chunk.data() + last.chunk.size() - 8, static_cast<uint32_t>(adler));
        size_t total = 8 + 25 + 12;
        for (Band& b : bands) {
            const size_t crc_at = b.chunk.size() - 4;
            put_u32(
                b.chunk.data() + crc_at,
                static_cast<uint32_t>(crc32(0, b.chunk.data() + 4, static_cast<uInt>(crc_at - 4))));
            total += b.chunk.size();
        }

        Bytes out;
        out.reserve(total);
        static constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        out.insert(out.end(), SIGNATURE, SIGNATURE + 8);
        uint8_t header[13] = {};
        put_u32(header, width);
        put_u32(header + 4, height);
        header[8] = 8;  // bit depth
        header[9] = 6;  // colour type: RGBA
        header[10] = 0; // deflate
        header[11] = 0; // adaptive filtering per row
        header[12] = 0; // no interlace
        append_chunk(out, "IHDR", header, 13);
        for (const Band& b : bands) {
            out.insert(out.end(), b.chunk.begin(), b.chunk.end());
        }
        append_chunk(out, "IEND", nullptr, 0);
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace zeplar
