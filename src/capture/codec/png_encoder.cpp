#include "capture/codec/png_encoder.h"

#include "base/parallel.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace zeplar {

namespace {

// Filtered rows per band, filtered and compressed on their own. The bounds follow from the
// picture's width alone, so every thread count cuts the same bands; how a band is filtered
// and compressed depends on its pixels alone. A band's matcher may refer back into the
// 32 KiB of filtered rows before it, the window a decoder has at that point, so bands lose
// almost nothing against one long stream.
constexpr size_t BAND_BYTES = 256 * 1024;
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

// The Paeth predictor of sixteen bytes, in bytes throughout. pa = |b - c| and pb = |a - c|
// are exact; pc = |(b - c) + (a - c)| is pa + pb when both differences have the same sign
// (saturated at 255, still no smaller than either, which is all the comparisons ask), else
// the difference of pa and pb.
__m128i paeth_predictor(__m128i a, __m128i b, __m128i c) {
    auto distance = [](__m128i x, __m128i y) {
        return _mm_or_si128(_mm_subs_epu8(x, y), _mm_subs_epu8(y, x));
    };
    auto at_most = [](__m128i x, __m128i y) { return _mm_cmpeq_epi8(_mm_min_epu8(x, y), x); };
    const __m128i pa = distance(b, c);
    const __m128i pb = distance(a, c);
    const __m128i same_sign = _mm_cmpeq_epi8(at_most(c, b), at_most(c, a));
    const __m128i pc = _mm_or_si128(_mm_and_si128(same_sign, _mm_adds_epu8(pa, pb)),
                                    _mm_andnot_si128(same_sign, distance(pa, pb)));
    const __m128i take_a = _mm_and_si128(at_most(pa, pb), at_most(pa, pc));
    const __m128i take_b = at_most(pb, pc);
    const __m128i b_or_c = _mm_or_si128(_mm_and_si128(take_b, b), _mm_andnot_si128(take_b, c));
    return _mm_or_si128(_mm_and_si128(take_a, a), _mm_andnot_si128(take_a, b_or_c));
}

__m128i paeth_residue(__m128i x, __m128i a, __m128i b, __m128i c) {
    return _mm_sub_epi8(x, paeth_predictor(a, b, c));
}

// Sum of magnitudes as signed bytes: min(r, 256 - r) per byte, added up by _mm_sad_epu8.
__m128i sum_magnitudes(__m128i sums, __m128i r) {
    const __m128i m = _mm_min_epu8(r, _mm_sub_epi8(_mm_setzero_si128(), r));
    return _mm_add_epi64(sums, _mm_sad_epu8(m, _mm_setzero_si128()));
}

uint32_t lanes(__m128i v) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(v) + _mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
}

size_t add_magnitudes_vector(const uint8_t* row, const uint8_t* prev, size_t n, size_t from,
                             uint32_t (&sums)[5], uint8_t* kept) {
    auto keep = [&](int f, size_t i, __m128i r) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(kept + (f - 1) * n + i), r);
        return r;
    };
    __m128i s[5] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                    _mm_setzero_si128(), _mm_setzero_si128()};
    size_t i = from;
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
size_t add_magnitudes_vector(const uint8_t*, const uint8_t*, size_t, size_t from, uint32_t (&)[5],
                             uint8_t*) {
    return from;
}
#endif

#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The same scores 32 bytes at a time, on processors with AVX2 (asked at run time): the
// same integer operations as the SSE2 loop, so the same sums and residues.
#define AVX2_FUNCTION __attribute__((target("avx2")))

AVX2_FUNCTION __m256i distance_wide(__m256i x, __m256i y) {
    return _mm256_or_si256(_mm256_subs_epu8(x, y), _mm256_subs_epu8(y, x));
}

AVX2_FUNCTION __m256i at_most_wide(__m256i x, __m256i y) {
    return _mm256_cmpeq_epi8(_mm256_min_epu8(x, y), x);
}

AVX2_FUNCTION __m256i average_residue_wide(__m256i x, __m256i a, __m256i b) {
    const __m256i floor = _mm256_sub_epi8(
        _mm256_avg_epu8(a, b), _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi8(1)));
    return _mm256_sub_epi8(x, floor);
}

// As paeth_predictor; the masks are whole bytes, so a blend picks as and/andnot/or did.
AVX2_FUNCTION __m256i paeth_residue_wide(__m256i x, __m256i a, __m256i b, __m256i c) {
    const __m256i pa = distance_wide(b, c);
    const __m256i pb = distance_wide(a, c);
    const __m256i same_sign = _mm256_cmpeq_epi8(at_most_wide(c, b), at_most_wide(c, a));
    const __m256i pc =
        _mm256_blendv_epi8(distance_wide(pa, pb), _mm256_adds_epu8(pa, pb), same_sign);
    const __m256i take_a = _mm256_and_si256(at_most_wide(pa, pb), at_most_wide(pa, pc));
    const __m256i b_or_c = _mm256_blendv_epi8(c, b, at_most_wide(pb, pc));
    return _mm256_sub_epi8(x, _mm256_blendv_epi8(b_or_c, a, take_a));
}

AVX2_FUNCTION __m256i sum_magnitudes_wide(__m256i sums, __m256i r) {
    const __m256i m = _mm256_min_epu8(r, _mm256_sub_epi8(_mm256_setzero_si256(), r));
    return _mm256_add_epi64(sums, _mm256_sad_epu8(m, _mm256_setzero_si256()));
}

AVX2_FUNCTION size_t add_magnitudes_wide(const uint8_t* row, const uint8_t* prev, size_t n,
                                         uint32_t (&sums)[5], uint8_t* kept) {
    auto keep = [&](int f, size_t i, __m256i r) AVX2_FUNCTION {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(kept + (f - 1) * n + i), r);
        return r;
    };
    __m256i s[5] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                    _mm256_setzero_si256(), _mm256_setzero_si256()};
    size_t i = 4;
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i - 4));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prev + i));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prev + i - 4));
        s[0] = sum_magnitudes_wide(s[0], x);
        s[1] = sum_magnitudes_wide(s[1], keep(1, i, _mm256_sub_epi8(x, a)));
        s[2] = sum_magnitudes_wide(s[2], keep(2, i, _mm256_sub_epi8(x, b)));
        s[3] = sum_magnitudes_wide(s[3], keep(3, i, average_residue_wide(x, a, b)));
        s[4] = sum_magnitudes_wide(s[4], keep(4, i, paeth_residue_wide(x, a, b, c)));
    }
    for (int f = 0; f < 5; ++f) {
        // The two halves' 64-bit lanes, added as the SSE2 loop adds its own.
        sums[f] += lanes(_mm_add_epi64(_mm256_castsi256_si128(s[f]),
                                       _mm256_extracti128_si256(s[f], 1)));
    }
    return i;
}

bool processor_has_avx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
size_t add_magnitudes_wide(const uint8_t*, const uint8_t*, size_t, uint32_t (&)[5], uint8_t*) {
    return 4;
}

bool processor_has_avx2() {
    return false;
}
#endif

// How a band's rows are filtered. Adaptive rows suit photographs and gradients; rendered
// text and flat colours often compress better unfiltered, where a repeated word or glyph
// stays the same bytes wherever it appears; some photographs do best with Up throughout.
enum class RowFilters : uint8_t { adaptive, none, up };

// One row filtered into out[0] (the filter type) and out[1..n]. Adaptive: of the five
// filters, the one whose residues are smallest in sum wins; ties go to the lower type, so
// the choice depends on the pixels alone. prev is the row above (zeros above the first
// row); kept holds 4 x n bytes of scratch. `wide`: the scores are taken with AVX2.
void filter_row(RowFilters mode, const uint8_t* row, const uint8_t* prev, size_t n, uint8_t* out,
                uint8_t* kept, bool wide) {
    if (mode == RowFilters::none) {
        out[0] = NONE;
        std::memcpy(out + 1, row, n);
        return;
    }
    if (mode == RowFilters::up) {
        out[0] = UP;
        size_t i = 0;
#if defined(__SSE2__)
        for (; i + 16 <= n; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 1 + i), _mm_sub_epi8(x, b));
        }
#endif
        for (; i < n; ++i) {
            out[1 + i] = static_cast<uint8_t>(row[i] - prev[i]);
        }
        return;
    }
    uint32_t sums[5] = {0, 0, 0, 0, 0};
    const size_t head = std::min<size_t>(4, n);
    add_magnitudes(row, prev, n, 0, head, sums, kept);
    size_t done = head;
    if (n > 4) {
        // What the AVX2 loop leaves, sixteen bytes at a time, then byte by byte.
        const size_t wide_done = wide ? add_magnitudes_wide(row, prev, n, sums, kept) : 4;
        done = add_magnitudes_vector(row, prev, n, wide_done, sums, kept);
    }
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

// The Adler-32 checksum (RFC 1950) of n more bytes, sixteen at a time.
uint32_t adler32_update(uint32_t adler, const uint8_t* p, size_t n) {
    constexpr uint32_t BASE = 65521;
    // The most bytes whose sums cannot overflow 32 bits before they are reduced.
    constexpr size_t BLOCK = 5552;
    uint32_t s1 = adler & 0xFFFF;
    uint32_t s2 = adler >> 16;
    while (n > 0) {
        size_t len = std::min(n, BLOCK);
        n -= len;
#if defined(__SSE2__)
        const size_t chunks = len / 16;
        if (chunks > 0) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i weights_hi = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
            const __m128i weights_lo = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
            __m128i sum = zero;      // the bytes so far
            __m128i earlier = zero;  // the sums before each chunk, added up
            __m128i weighted = zero; // each chunk's bytes times 16 down to 1
            for (size_t c = 0; c < chunks; ++c, p += 16) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                earlier = _mm_add_epi32(earlier, sum);
                sum = _mm_add_epi32(sum, _mm_sad_epu8(x, zero));
                weighted = _mm_add_epi32(
                    weighted, _mm_madd_epi16(_mm_unpacklo_epi8(x, zero), weights_hi));
                weighted = _mm_add_epi32(
                    weighted, _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), weights_lo));
            }
            auto total = [](__m128i v) {
                uint32_t lanes[4];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), v);
                return uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
            };
            const size_t bytes = chunks * 16;
            const uint64_t added = total(sum);
            const uint64_t t2 = s2 + uint64_t{s1} * bytes + 16 * total(earlier) + total(weighted);
            s1 = static_cast<uint32_t>((s1 + added) % BASE);
            s2 = static_cast<uint32_t>(t2 % BASE);
            len -= bytes;
        }
#endif
        for (; len > 0; --len) {
            s1 += *p++;
            s2 += s1;
        }
        s1 %= BASE;
        s2 %= BASE;
    }
    return (s2 << 16) | s1;
}

// A raw deflate writer for filtered rows. zlib's levels trade ratio for time through how
// many earlier strings each position is checked against; on screen pictures most of the
// input sits in long runs and repeats, where a matcher that hashes whole pixels, looks one
// position ahead (lazy matching) and does not index the inside of long matches finds the
// same matches as zlib's thorough levels at a fraction of their time.

constexpr uint32_t WINDOW = 32768;
constexpr uint32_t WINDOW_MASK = WINDOW - 1;
constexpr int HASH_BITS = 15;
constexpr uint32_t MIN_MATCH = 4; // one pixel: the hash covers four bytes
constexpr uint32_t MAX_MATCH = 258;
// Matches at least this long are taken without looking one byte further.
constexpr uint32_t LAZY_LIMIT = 32;
// In photographs matches are short and rare, and looking further rarely pays.
constexpr uint32_t PHOTO_LAZY_LIMIT = 8;
// Inside a match this long or longer only its last bytes are indexed: a run's middle
// offers nothing its ends do not.
constexpr uint32_t INDEX_LIMIT = 32;
// Symbols per block: each block gets its own codes, so they follow the picture's regions.
constexpr size_t BLOCK_SYMBOLS = 16384;
constexpr int END_OF_BLOCK = 256;

// How hard the matcher looks, and the shortest match it takes: in photographs a match of
// one pixel's four bytes costs about what the literals do, and looking for them costs time.
struct Effort {
    uint32_t chain;
    uint32_t nice;
    uint32_t lazy = LAZY_LIMIT; // matches shorter than this are checked one byte further on
    uint32_t shortest = MIN_MATCH;
};

uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The hash of the `length` (4 or 5) bytes at p; at least eight bytes must be readable when
// length is 5.
uint32_t hash_at(const uint8_t* p, uint32_t length) {
    if (length == MIN_MATCH) {
        return (load32(p) * 0x9E3779B1u) >> (32 - HASH_BITS);
    }
    return static_cast<uint32_t>(((load64(p) << 24) * 0x9E3779B97F4A7C15ull) >> (64 - HASH_BITS));
}

// How many bytes from a and b agree, up to max.
uint32_t common_length(const uint8_t* a, const uint8_t* b, uint32_t max) {
    uint32_t n = 0;
    while (n + 8 <= max) {
        const uint64_t x = load64(a + n) ^ load64(b + n);
        if (x != 0) {
            return n + static_cast<uint32_t>(__builtin_ctzll(x)) / 8;
        }
        n += 8;
    }
    while (n < max && a[n] == b[n]) {
        ++n;
    }
    return n;
}

// Length and distance codes (RFC 1951, 3.2.5).
struct CodeTables {
    uint8_t length_symbol[MAX_MATCH + 1]; // minus 257
    uint8_t length_extra[29];
    uint16_t length_base[29];
    uint8_t distance_symbol_small[256]; // distance - 1 below 256
    uint8_t distance_symbol_large[256]; // (distance - 1) >> 7
    uint8_t distance_extra[30];
    uint16_t distance_base[30];

    CodeTables() {
        uint32_t length = 3;
        for (int s = 0; s < 28; ++s) {
            length_extra[s] = static_cast<uint8_t>(s < 8 ? 0 : (s - 4) / 4);
            length_base[s] = static_cast<uint16_t>(length);
            for (uint32_t i = 0; i < (1u << length_extra[s]); ++i) {
                length_symbol[length++] = static_cast<uint8_t>(s);
            }
        }
        length_extra[28] = 0;
        length_base[28] = 258;
        length_symbol[258] = 28;
        uint32_t distance = 1;
        for (int s = 0; s < 30; ++s) {
            distance_extra[s] = static_cast<uint8_t>(s < 4 ? 0 : (s - 2) / 2);
            distance_base[s] = static_cast<uint16_t>(distance);
            for (uint32_t i = 0; i < (1u << distance_extra[s]); ++i, ++distance) {
                if (distance - 1 < 256) {
                    distance_symbol_small[distance - 1] = static_cast<uint8_t>(s);
                }
                if (((distance - 1) & 127) == 0 && ((distance - 1) >> 7) < 256) {
                    distance_symbol_large[(distance - 1) >> 7] = static_cast<uint8_t>(s);
                }
            }
        }
    }

    uint32_t distance_symbol(uint32_t distance) const {
        const uint32_t d = distance - 1;
        return d < 256 ? distance_symbol_small[d] : distance_symbol_large[d >> 7];
    }
};

const CodeTables& code_tables() {
    static const CodeTables tables;
    return tables;
}

// Code lengths of a Huffman code for the frequencies, none longer than limit; unused
// symbols get 0. A code with one symbol gets a second, so every code is complete.
constexpr int MAX_SYMBOLS = 286;

void huffman_lengths(const uint32_t* frequencies, int count, int limit, uint8_t* lengths) {
    uint32_t f[MAX_SYMBOLS];
    std::copy(frequencies, frequencies + count, f);
    int used = 0;
    for (int s = 0; s < count; ++s) {
        used += f[s] > 0 ? 1 : 0;
    }
    if (used < 2) {
        for (int s = 0; s < count && used < 2; ++s) {
            if (f[s] == 0) {
                f[s] = 1;
                ++used;
            }
        }
    }
    for (;;) {
        // Leaves and inner nodes in one array; the two-queue build over leaves sorted by
        // frequency.
        struct Node {
            uint64_t weight;
            int parent;
        };
        int leaves[MAX_SYMBOLS];
        size_t n = 0;
        for (int s = 0; s < count; ++s) {
            if (f[s] > 0) {
                leaves[n++] = s;
            }
        }
        std::sort(leaves, leaves + n,
                  [&](int a, int b) { return f[a] != f[b] ? f[a] < f[b] : a < b; });
        Node nodes[2 * MAX_SYMBOLS - 1];
        for (size_t i = 0; i < n; ++i) {
            nodes[i] = Node{f[leaves[i]], -1};
        }
        size_t next_leaf = 0, next_inner = n, made = n;
        auto take = [&]() {
            if (next_leaf < n && (next_inner >= made || nodes[next_leaf].weight <= nodes[next_inner].weight)) {
                return next_leaf++;
            }
            return next_inner++;
        };
        while (made < 2 * n - 1) {
            const size_t a = take();
            const size_t b = take();
            nodes[made] = Node{nodes[a].weight + nodes[b].weight, -1};
            nodes[a].parent = static_cast<int>(made);
            nodes[b].parent = static_cast<int>(made);
            ++made;
        }
        int depth[2 * MAX_SYMBOLS - 1];
        int deepest = 0;
        for (size_t i = 2 * n - 1; i-- > 0;) {
            depth[i] = nodes[i].parent < 0 ? 0 : depth[nodes[i].parent] + 1;
            deepest = std::max(deepest, depth[i]);
        }
        if (deepest <= limit) {
            std::fill(lengths, lengths + count, 0);
            for (size_t i = 0; i < n; ++i) {
                lengths[leaves[i]] = static_cast<uint8_t>(depth[i]);
            }
            return;
        }
        // Too deep: flatten the frequencies and build again.
        for (int s = 0; s < count; ++s) {
            if (f[s] > 0) {
                f[s] = (f[s] >> 1) | 1;
            }
        }
    }
}

// Canonical codes for the lengths (RFC 1951, 3.2.2), bit-reversed for writing LSB first.
void canonical_codes(const uint8_t* lengths, int count, uint16_t* codes) {
    uint16_t per_length[16] = {};
    for (int s = 0; s < count; ++s) {
        ++per_length[lengths[s]];
    }
    per_length[0] = 0;
    uint16_t next[16] = {};
    uint32_t code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = (code + per_length[bits - 1]) << 1;
        next[bits] = static_cast<uint16_t>(code);
    }
    for (int s = 0; s < count; ++s) {
        const int len = lengths[s];
        if (len == 0) {
            codes[s] = 0;
            continue;
        }
        uint32_t c = next[len]++;
        uint32_t reversed = 0;
        for (int i = 0; i < len; ++i) {
            reversed = (reversed << 1) | (c & 1);
            c >>= 1;
        }
        codes[s] = static_cast<uint16_t>(reversed);
    }
}

// Bits to bytes, least significant bit first.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}

    // Room for at least `bytes` more, so put() need not check.
    void reserve(size_t bytes) {
        if (out_.size() < at_ + bytes + 8) {
            out_.resize(std::max(out_.size() * 2, at_ + bytes + 8));
        }
    }

    // Up to 32 bits at a time.
    void put(uint32_t bits, int count) {
        buffer_ |= uint64_t{bits} << filled_;
        filled_ += count;
        if (filled_ >= 32) {
            const uint32_t low = static_cast<uint32_t>(buffer_);
            out_[at_] = static_cast<uint8_t>(low);
            out_[at_ + 1] = static_cast<uint8_t>(low >> 8);
            out_[at_ + 2] = static_cast<uint8_t>(low >> 16);
            out_[at_ + 3] = static_cast<uint8_t>(low >> 24);
            at_ += 4;
            buffer_ >>= 32;
            filled_ -= 32;
        }
    }

    // Pads to a byte boundary with zero bits and writes out what is held.
    void align() {
        while (filled_ > 0) {
            out_[at_++] = static_cast<uint8_t>(buffer_);
            buffer_ >>= 8;
            filled_ = std::max(0, filled_ - 8);
        }
        buffer_ = 0;
    }

    size_t size() const { return at_; }

private:
    Bytes& out_;
    size_t at_ = 0;
    uint64_t buffer_ = 0;
    int filled_ = 0;
};

// A parsed symbol: a literal byte, or a match with its length and distance.
constexpr uint32_t MATCH_FLAG = 1u << 31;

// log2(x) for x >= 1 to within about 0.005, from the float's exponent and a curve through its
// mantissa: plenty for guessing sizes, and far quicker than std::log2.
float rough_log2(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    const float exponent = float(int(bits >> 23) - 128);
    const uint32_t mantissa_bits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float m; // in [1, 2)
    std::memcpy(&m, &mantissa_bits, 4);
    return exponent + (-0.34484843f * m + 2.02466578f) * m - 0.67487759f;
}

// The parsed symbols of the block being gathered, counted as they come: the counts make the
// block's codes, and tell at any point about how many bits the block will take.
struct BlockSymbols {
    uint32_t* symbols;
    size_t count = 0;
    uint32_t lit_freq[286] = {};
    uint32_t dist_freq[30] = {};
    uint32_t extra_bits = 0;

    void literal(uint8_t byte) {
        symbols[count++] = byte;
        ++lit_freq[byte];
    }

    void match(uint32_t length, uint32_t distance, const CodeTables& t) {
        symbols[count++] = MATCH_FLAG | (distance << 9) | length;
        const uint32_t ls = t.length_symbol[length];
        const uint32_t ds = t.distance_symbol(distance);
        ++lit_freq[257 + ls];
        ++dist_freq[ds];
        extra_bits += t.length_extra[ls] + t.distance_extra[ds];
    }

    void clear() {
        count = 0;
        std::fill(std::begin(lit_freq), std::end(lit_freq), 0);
        std::fill(std::begin(dist_freq), std::end(dist_freq), 0);
        extra_bits = 0;
    }

    // The symbols' size under codes fitted to them, without the block's header.
    double estimated_bits() const {
        auto entropy = [](const uint32_t* f, int n) {
            // n log2 n less the sum of f log2 f, the same as the sum of f log2(n / f).
            uint64_t total = 0;
            float sum = 0.0f;
            for (int s = 0; s < n; ++s) {
                total += f[s];
                if (f[s] > 1) {
                    sum += float(f[s]) * rough_log2(float(f[s]));
                }
            }
            return total > 1 ? double(total) * rough_log2(float(total)) - sum : 0.0;
        };
        return entropy(lit_freq, 286) + entropy(dist_freq, 30) + extra_bits;
    }
};

// One dynamic-Huffman block of the parsed symbols.
void write_block(BitWriter& bits, BlockSymbols& block, bool final) {
    const CodeTables& t = code_tables();
    const uint32_t* symbols = block.symbols;
    const size_t count = block.count;
    uint32_t* lit_freq = block.lit_freq;
    uint32_t* dist_freq = block.dist_freq;
    lit_freq[END_OF_BLOCK] = 1;
    uint8_t lengths[286 + 30] = {};
    uint8_t* lit_len = lengths;
    uint8_t* dist_len = lengths + 286;
    huffman_lengths(lit_freq, 286, 15, lit_len);
    huffman_lengths(dist_freq, 30, 15, dist_len);
    uint16_t lit_code[286], dist_code[30];
    canonical_codes(lit_len, 286, lit_code);
    canonical_codes(dist_len, 30, dist_code);

    int lit_count = 286;
    while (lit_count > 257 && lit_len[lit_count - 1] == 0) {
        --lit_count;
    }
    int dist_count = 30;
    while (dist_count > 1 && dist_len[dist_count - 1] == 0) {
        --dist_count;
    }
    // The two length lists back to back, run-length coded with codes 16, 17 and 18.
    uint8_t all[286 + 30];
    std::memcpy(all, lit_len, lit_count);
    std::memcpy(all + lit_count, dist_len, dist_count);
    const int total = lit_count + dist_count;
    uint8_t rle[286 + 30];
    uint8_t rle_extra[286 + 30];
    int rle_count = 0;
    uint32_t cl_freq[19] = {};
    for (int i = 0; i < total;) {
        const uint8_t v = all[i];
        int run = 1;
        while (i + run < total && all[i + run] == v) {
            ++run;
        }
        i += run;
        if (v == 0) {
            while (run >= 11) {
                const int r = std::min(run, 138);
                rle[rle_count] = 18;
                rle_extra[rle_count++] = static_cast<uint8_t>(r - 11);
                run -= r;
            }
            if (run >= 3) {
                rle[rle_count] = 17;
                rle_extra[rle_count++] = static_cast<uint8_t>(run - 3);
                run = 0;
            }
        } else {
            rle[rle_count] = v;
            rle_extra[rle_count++] = 0;
            --run;
            while (run >= 3) {
                const int r = std::min(run, 6);
                rle[rle_count] = 16;
                rle_extra[rle_count++] = static_cast<uint8_t>(r - 3);
                run -= r;
            }
        }
        while (run-- > 0) {
            rle[rle_count] = v;
            rle_extra[rle_count++] = 0;
        }
    }
    for (int i = 0; i < rle_count; ++i) {
        ++cl_freq[rle[i]];
    }
    uint8_t cl_len[19];
    uint16_t cl_code[19];
    huffman_lengths(cl_freq, 19, 7, cl_len);
    canonical_codes(cl_len, 19, cl_code);
    static constexpr uint8_t ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                          11, 4, 12, 3, 13, 2, 14, 1, 15};
    int cl_count = 19;
    while (cl_count > 4 && cl_len[ORDER[cl_count - 1]] == 0) {
        --cl_count;
    }

    bits.reserve(800 + count * 6);
    bits.put(final ? 1 : 0, 1);
    bits.put(2, 2); // dynamic Huffman codes
    bits.put(static_cast<uint32_t>(lit_count - 257), 5);
    bits.put(static_cast<uint32_t>(dist_count - 1), 5);
    bits.put(static_cast<uint32_t>(cl_count - 4), 4);
    for (int i = 0; i < cl_count; ++i) {
        bits.put(cl_len[ORDER[i]], 3);
    }
    static constexpr uint8_t RLE_EXTRA_BITS[3] = {2, 3, 7};
    for (int i = 0; i < rle_count; ++i) {
        bits.put(cl_code[rle[i]], cl_len[rle[i]]);
        if (rle[i] >= 16) {
            bits.put(rle_extra[i], RLE_EXTRA_BITS[rle[i] - 16]);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const uint32_t s = symbols[i];
        if (s & MATCH_FLAG) {
            const uint32_t length = s & 511;
            const uint32_t distance = (s >> 9) & 0xFFFF;
            const uint32_t ls = t.length_symbol[length];
            bits.put(lit_code[257 + ls] | ((length - t.length_base[ls]) << lit_len[257 + ls]),
                     lit_len[257 + ls] + t.length_extra[ls]);
            const uint32_t ds = t.distance_symbol(distance);
            bits.put(dist_code[ds] | ((distance - t.distance_base[ds]) << dist_len[ds]),
                     dist_len[ds] + t.distance_extra[ds]);
        } else {
            bits.put(lit_code[s], lit_len[s]);
        }
    }
    bits.put(lit_code[END_OF_BLOCK], lit_len[END_OF_BLOCK]);
}

// The matcher's tables, kept by a worker from band to band.
// Positions in a table are kept plus an offset that moves past every use, so what an
// earlier use left reads as out of reach and the tables never need clearing.
struct Offset {
    uint32_t base = 0;

    // The offset for a use over positions [0, span), span at most 2^31; the tables of
    // `slots` entries are cleared only when the offset is used up.
    int64_t begin(size_t span, std::initializer_list<std::vector<uint32_t>*> tables,
                  size_t slots) {
        if (base == 0 || base > (1u << 30) || tables.begin()[0]->size() != slots) {
            for (std::vector<uint32_t>* t : tables) {
                t->assign(t == tables.begin()[0] ? slots : t->size(), 0);
            }
            base = 2 * WINDOW;
        }
        const int64_t now = base;
        base += static_cast<uint32_t>(span) + 2 * WINDOW;
        return now;
    }
};

struct MatchTables {
    std::vector<uint32_t> head; // the latest position of each hash
    std::vector<uint32_t> prev; // the position before it with the same hash, by position
    Offset offset;
    std::vector<uint32_t> symbols;
};

// How a compression's output grew: about how many bits it had made after each eighth of its
// input. Two ways of filtering the same rows are compared along the way by it, so that the
// one that falls well behind stops early.
constexpr size_t PACE_STEPS = 8;
struct Pace {
    double bits[PACE_STEPS - 1] = {};
};
// From this step on, a compression more than PACE_MARGIN times its rival's size gives up.
constexpr size_t PACE_FIRST_CHECK = 1;
constexpr double PACE_MARGIN = 1.10;

// Compresses data[start, end) as raw deflate blocks, with data[0, start) as the window it
// may refer back to (at most WINDOW bytes). The last band ends the stream; every other one
// ends on a byte boundary with an empty stored block, so the bands can be joined as they are.
// Returns the bytes written to out, or GAVE_UP once more than give_up_after are written or
// once it falls behind the rival's pace. Its own pace goes to `record`.
constexpr size_t GAVE_UP = SIZE_MAX;

size_t deflate_band(const uint8_t* data, size_t start, size_t end, bool last, Effort effort,
                    MatchTables& tables, Bytes& out, size_t give_up_after = GAVE_UP,
                    const Pace* rival = nullptr, Pace* record = nullptr) {
    if (tables.prev.size() != WINDOW) {
        tables.prev.assign(WINDOW, 0);
        tables.offset.base = 0;
    }
    const int64_t base = tables.offset.begin(end, {&tables.head, &tables.prev}, size_t{1} << HASH_BITS);
    tables.symbols.resize(BLOCK_SYMBOLS + 2);
    uint32_t* head = tables.head.data();
    uint32_t* prev = tables.prev.data();
    auto stored = [&](size_t pos) { return static_cast<uint32_t>(static_cast<int64_t>(pos) + base); };
    const CodeTables& codes = code_tables();
    BlockSymbols block{tables.symbols.data()};
    BitWriter bits(out);

    // Positions are hashed over the shortest match's bytes, reading `reach` bytes.
    const uint32_t hashed = effort.shortest;
    const size_t reach = hashed == MIN_MATCH ? MIN_MATCH : 8;
    // Every position is indexed at most once, in order: next_index is the first not yet.
    size_t next_index = start > WINDOW ? start - WINDOW : 0;
    auto insert = [&](size_t pos) {
        const uint32_t h = hash_at(data + pos, hashed);
        prev[pos & WINDOW_MASK] = head[h];
        head[h] = stored(pos);
    };
    // The longest earlier match at pos, 0 when shorter than effort.shortest; pos gets indexed.
    auto find = [&](size_t pos, uint32_t chain, uint32_t& distance) -> uint32_t {
        const uint32_t h = hash_at(data + pos, hashed);
        int64_t candidate = int64_t{head[h]} - base;
        if (pos >= next_index) {
            prev[pos & WINDOW_MASK] = head[h];
            head[h] = stored(pos);
            next_index = pos + 1;
        } else {
            candidate = int64_t{prev[pos & WINDOW_MASK]} - base;
        }
        const uint32_t max = static_cast<uint32_t>(std::min<size_t>(MAX_MATCH, end - pos));
        const int64_t oldest = static_cast<int64_t>(pos) - static_cast<int64_t>(WINDOW) + 1;
        uint32_t best = effort.shortest - 1;
        const uint8_t* here = data + pos;
        const uint32_t first = load32(here);
        while (candidate >= oldest && chain-- > 0) {
            const uint8_t* there = data + candidate;
            if (there[best] == here[best] && load32(there) == first) {
                const uint32_t length = common_length(here, there, max);
                if (length > best) {
                    best = length;
                    distance = static_cast<uint32_t>(pos - static_cast<size_t>(candidate));
                    if (length >= effort.nice || length == max) {
                        break;
                    }
                }
            }
            candidate = int64_t{prev[candidate & WINDOW_MASK]} - base;
        }
        return best >= effort.shortest ? best : 0;
    };

    for (; next_index < start && next_index + reach <= end; ++next_index) {
        insert(next_index);
    }
    auto flush_block = [&](bool final) {
        write_block(bits, block, final);
        block.clear();
    };
    // Where the input's next eighth ends, for the pace.
    size_t step = 0;
    auto step_end = [&](size_t k) {
        return rival || record ? start + (end - start) * (k + 1) / PACE_STEPS : SIZE_MAX;
    };
    size_t next_step = step_end(0);
    size_t pos = start;
    while (pos < end) {
        if (bits.size() > give_up_after) {
            return GAVE_UP;
        }
        if (pos >= next_step) {
            const double made = 8.0 * double(bits.size()) + block.estimated_bits();
            if (record) {
                record->bits[step] = made;
            }
            if (rival && step >= PACE_FIRST_CHECK && made > rival->bits[step] * PACE_MARGIN) {
                return GAVE_UP;
            }
            ++step;
            next_step = step + 1 < PACE_STEPS ? step_end(step) : SIZE_MAX;
        }
        if (end - pos < reach) {
            block.literal(data[pos++]);
        } else {
            uint32_t distance = 0;
            uint32_t length = find(pos, effort.chain, distance);
            if (length == 0) {
                block.literal(data[pos++]);
            } else {
                // One position further may start a longer match; then this byte goes alone.
                while (length < effort.lazy && end - (pos + 1) >= reach) {
                    uint32_t next_distance = 0;
                    const uint32_t next = find(pos + 1, effort.chain / 2 + 1, next_distance);
                    if (next <= length) {
                        break;
                    }
                    block.literal(data[pos]);
                    ++pos;
                    length = next;
                    distance = next_distance;
                    if (block.count >= BLOCK_SYMBOLS) {
                        flush_block(false);
                    }
                }
                block.match(length, distance, codes);
                const size_t match_end = pos + length;
                const size_t index_end = std::min(match_end, end - (reach - 1));
                size_t p = std::max(next_index, length < INDEX_LIMIT ? pos + 1 : match_end - 3);
                for (; p < index_end; ++p) {
                    insert(p);
                }
                next_index = std::max(next_index, p);
                pos = match_end;
            }
        }
        if (block.count >= BLOCK_SYMBOLS) {
            flush_block(false);
        }
    }
    if (block.count > 0 || last) {
        flush_block(last);
    }
    if (!last) {
        bits.reserve(8);
        bits.put(0, 3); // an empty stored block ends the band on a byte boundary
        bits.align();
        bits.reserve(8);
        bits.put(0xFFFF0000u, 32);
    }
    bits.align();
    return bits.size();
}

// A quick guess at the size in bits that data[0, end) deflates to: a greedy parse that
// looks for a match at every pixel's distance from the start, checking one earlier string,
// with literals priced by their entropy. Only good for comparing ways of filtering the same
// rows.
struct EstimateTable {
    std::vector<uint32_t> slots;
    Offset offset;
};

// Where an estimate may stop half way: with the estimate of the first half of its bytes
// when that falls outside [low, high]; `half` gets it either way.
struct Halfway {
    double* half = nullptr;
    double low = -1.0;
    double high = HUGE_VAL;
};

double estimate_bits(const uint8_t* data, size_t end, EstimateTable& table, Halfway halfway = {}) {
    constexpr int TABLE_BITS = 14;
    const int64_t base = table.offset.begin(end, {&table.slots}, size_t{1} << TABLE_BITS);
    // Four tables, so that a byte that keeps coming back does not wait on its own count.
    uint32_t counts[4][256] = {};
    // The matches' bits are whole numbers, added up as such: a chain of floating-point
    // additions would hold up every match.
    uint64_t match_bits = 0;
    auto bits_so_far = [&] {
        double total = 0.0;
        uint32_t sum[256];
        for (int v = 0; v < 256; ++v) {
            sum[v] = counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v];
            total += sum[v];
        }
        double bits = double(match_bits);
        for (const uint32_t c : sum) {
            if (c > 0) {
                bits += c * std::log2(total / c);
            }
        }
        return bits;
    };
    size_t pos = 0;
    // A greedy parse from pos on until it reaches `until` or fewer than four bytes are left.
    auto parse = [&](size_t until) {
        const size_t stop = end >= MIN_MATCH ? std::min(until, end - MIN_MATCH + 1) : 0;
        while (pos < stop) {
            const uint32_t v = load32(data + pos);
            const uint32_t h = (v * 0x9E3779B1u) >> (32 - TABLE_BITS);
            const int64_t candidate = int64_t{table.slots[h]} - base;
            table.slots[h] = static_cast<uint32_t>(static_cast<int64_t>(pos) + base);
            const int64_t oldest = static_cast<int64_t>(pos) - static_cast<int64_t>(WINDOW) + 1;
            if (candidate >= oldest && load32(data + candidate) == v) {
                const uint32_t max = static_cast<uint32_t>(std::min<size_t>(MAX_MATCH, end - pos));
                const uint32_t length = common_length(data + pos, data + candidate, max);
                const auto distance = static_cast<uint32_t>(pos - static_cast<size_t>(candidate));
                // About a length code, a distance code and its extra bits.
                match_bits += 12 + (31 - __builtin_clz(distance));
                pos += length;
            } else {
                ++counts[0][data[pos]];
                ++counts[1][data[pos + 1]];
                ++counts[2][data[pos + 2]];
                ++counts[3][data[pos + 3]];
                pos += MIN_MATCH;
            }
        }
    };
    if (halfway.half != nullptr) {
        parse(end / 2);
        const double half = bits_so_far();
        *halfway.half = half;
        if (half < halfway.low || half > halfway.high) {
            return half;
        }
    }
    parse(end);
    for (; pos < end; ++pos) {
        ++counts[0][data[pos]];
    }
    return bits_so_far();
}

// One band's share of the image data: an IDAT chunk with its compressed rows (the zlib
// header in front of the first band, the trailer's place after the last), and the band's
// checksum over its filtered rows.
struct Band {
    Bytes chunk;
    uLong adler = 1;
    size_t filtered_bytes = 0;
    bool done = false; // compressed while its filters were chosen
};

struct Picture {
    const uint8_t* rgba;
    uint32_t width;
    uint32_t height;
    size_t row_bytes; // width x 4
    size_t rows_per_band;
    const uint8_t* zeros; // a row of zeros, the row above the first
    uint8_t* filtered;    // all rows filtered, height x (row_bytes + 1)
    Effort* efforts;      // how each band is to be compressed
    bool wide_vectors;    // the row filters' scores are taken with AVX2
};

const uint8_t* row_at(const Picture& p, size_t y) {
    return p.rgba + y * p.row_bytes;
}

// What one worker keeps from band to band: its matcher's tables and scratch buffers, so
// the bands do not pay for fresh memory each.
struct Worker {
    MatchTables tables;
    EstimateTable trial_table;
    Bytes trial; // a band filtered another way
    Bytes trial_compressed;
    Bytes compressed;
    Bytes residues; // the four filters' residues of the row being filtered
};

// Scratch space that grows but is never cleared: every byte used is written first.
void grow(Bytes& buffer, size_t size) {
    if (buffer.size() < size) {
        buffer.resize(size);
    }
}

// The matcher's effort for adaptively filtered rows; for rows of text and flat colours,
// mostly long runs and repeats found at once; and for photograph-like rows, where the
// literals' codes do most of the work.
constexpr Effort EFFORT{16, 128};
constexpr Effort UNFILTERED_EFFORT{4, 128};
constexpr Effort PHOTO_EFFORT{16, 128, PHOTO_LAZY_LIMIT, MIN_MATCH + 1};
// Unfiltered rows are tried for real when their estimate is below this many times the
// filtered rows': the estimate favours them on dark text, but misses what they gain on
// light text.
constexpr double NONE_TRIAL_MARGIN = 1.05;
// Filtered rows estimated above this are photograph-like.
constexpr double PHOTO_BITS_PER_BYTE = 0.75;
// Rows estimated above this are mostly photograph, windows over a wallpaper say: the
// photograph's matcher effort packs them smaller, and sooner, than the one for text.
constexpr double MOSTLY_PHOTO_BITS_PER_BYTE = 0.40;
// Up and adaptive filters whose estimates over the first half of a band differ by more than
// this share do not change places over the second (at 3 % some bands did).
constexpr double UP_HALFWAY_MARGIN = 0.05;

// Rows [first, end) filtered one way into out: a filter-type byte and row_bytes residues
// per row.
void filter_rows(const Picture& p, size_t first, size_t end, RowFilters mode, uint8_t* out,
                 Worker& worker) {
    const size_t line = p.row_bytes + 1;
    grow(worker.residues, 4 * p.row_bytes);
    for (size_t y = first; y < end; ++y) {
        filter_row(mode, row_at(p, y), y == 0 ? p.zeros : row_at(p, y - 1), p.row_bytes,
                   out + (y - first) * line, worker.residues.data(), p.wide_vectors);
    }
}

// The CRC of a chunk laid out whole in `chunk`, into its last four bytes.
void put_chunk_crc(Bytes& chunk) {
    const size_t crc_at = chunk.size() - 4;
    put_u32(chunk.data() + crc_at,
            static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(crc_at - 4))));
}

// Band `index`'s IDAT chunk around its deflated rows, and the rows' checksum.
void frame_band(size_t index, size_t band_count, const uint8_t* deflated, size_t written,
                const uint8_t* input, size_t input_bytes, Band& band) {
    // Length, type, [zlib header], data, [room for the adler32], room for the CRC.
    const bool first_band = index == 0;
    const bool last_band = index + 1 == band_count;
    const size_t head = 8 + (first_band ? 2 : 0);
    band.chunk.resize(head + written + (last_band ? 4 : 0) + 4);
    uint8_t* c = band.chunk.data();
    put_u32(c, static_cast<uint32_t>(band.chunk.size() - 12));
    std::memcpy(c + 4, "IDAT", 4);
    if (first_band) {
        c[8] = 0x78; // deflate, 32 KiB window
        c[9] = 0x5E; // a fast level, no preset dictionary; 0x785E % 31 == 0
    }
    std::memcpy(c + head, deflated, written);
    band.adler = adler32_update(1, input, input_bytes);
    band.filtered_bytes = input_bytes;
    band.done = true;
    // The last band's trailer (the adler32 of all bands) and its CRC are filled in once all
    // bands are done; every other band's CRC here, on the band's own thread.
    if (!last_band) {
        put_chunk_crc(band.chunk);
    }
}

// Filters band `index` into its place in p.filtered, whichever way the matcher is likely
// to pack smallest, and sets the band's effort. A quick estimate tells photograph-like rows,
// where Up sometimes beats adaptive filters, from the rest, where unfiltered rows may beat
// them. When these come close, the band is compressed both ways, on its own (without the
// rows before it, a loss of about a hundredth), and the smaller is kept; the second way
// stops as soon as it falls clearly behind the first.
void filter_band(const Picture& p, size_t index, size_t band_count, Worker& worker, Band& band) {
    const size_t line = p.row_bytes + 1;
    const size_t first = index * p.rows_per_band;
    const size_t end = std::min<size_t>(p.height, first + p.rows_per_band);
    const size_t bytes = (end - first) * line;
    uint8_t* place = p.filtered + first * line;
    grow(worker.trial, bytes);
    filter_rows(p, first, end, RowFilters::adaptive, place, worker);
    double adaptive_half = 0.0;
    const double adaptive = estimate_bits(place, bytes, worker.trial_table, {&adaptive_half});
    Effort& effort = p.efforts[index];
    effort = adaptive > MOSTLY_PHOTO_BITS_PER_BYTE * double(bytes) ? PHOTO_EFFORT : EFFORT;
    if (adaptive > PHOTO_BITS_PER_BYTE * double(bytes)) {
        filter_rows(p, first, end, RowFilters::up, worker.trial.data(), worker);
        // Up's estimate stops half way when it is already clearly ahead or behind.
        const double low = adaptive_half * (1.0 - UP_HALFWAY_MARGIN);
        const double high = adaptive_half * (1.0 + UP_HALFWAY_MARGIN);
        double up_half = 0.0;
        const double up =
            estimate_bits(worker.trial.data(), bytes, worker.trial_table, {&up_half, low, high});
        if (up_half < low || (up_half <= high && up < adaptive)) {
            std::memcpy(place, worker.trial.data(), bytes); // Up throughout
        }
        return;
    }
    // Unfiltered rows are the picture's own, one after the other.
    const double none = estimate_bits(row_at(p, first), (end - first) * p.row_bytes,
                                      worker.trial_table);
    if (none < adaptive * NONE_TRIAL_MARGIN) {
        const bool last = index + 1 == band_count;
        filter_rows(p, first, end, RowFilters::none, worker.trial.data(), worker);
        // The likelier winner first: the other gives up once it is larger.
        size_t adaptive_size = GAVE_UP, none_size = GAVE_UP;
        Pace pace;
        if (none < adaptive) {
            none_size = deflate_band(worker.trial.data(), 0, bytes, last, UNFILTERED_EFFORT,
                                     worker.tables, worker.trial_compressed, GAVE_UP, nullptr, &pace);
            adaptive_size = deflate_band(place, 0, bytes, last, UNFILTERED_EFFORT, worker.tables,
                                         worker.compressed, none_size, &pace);
        } else {
            adaptive_size = deflate_band(place, 0, bytes, last, UNFILTERED_EFFORT, worker.tables,
                                         worker.compressed, GAVE_UP, nullptr, &pace);
            none_size = deflate_band(worker.trial.data(), 0, bytes, last, UNFILTERED_EFFORT,
                                     worker.tables, worker.trial_compressed, adaptive_size, &pace);
        }
        if (none_size < adaptive_size) {
            // The next band's window is all of these rows that is read again.
            const size_t tail = std::min<size_t>(bytes, WINDOW);
            std::memcpy(place + bytes - tail, worker.trial.data() + bytes - tail, tail);
            frame_band(index, band_count, worker.trial_compressed.data(), none_size,
                       worker.trial.data(), bytes, band);
        } else {
            frame_band(index, band_count, worker.compressed.data(), adaptive_size, place, bytes,
                       band);
        }
    }
}

// Marks a band's rows as filtered, for the band after it, when it goes out of scope.
struct FilteredRowsTold {
    std::atomic<bool>& filtered;
    ~FilteredRowsTold() {
        filtered.store(true, std::memory_order_release);
    }
};

void compress_band(const Picture& p, size_t index, size_t band_count, Worker& worker, Band& band) {
    const size_t first = index * p.rows_per_band;
    const size_t end = std::min<size_t>(p.height, first + p.rows_per_band);
    const size_t line = p.row_bytes + 1;
    const size_t start = first * line;
    const size_t input_bytes = (end - first) * line;
    // From the window on, so that positions stay small whatever the picture's size.
    const size_t window = std::min<size_t>(start, WINDOW);
    const size_t written =
        deflate_band(p.filtered + start - window, window, window + input_bytes,
                     index + 1 == band_count, p.efforts[index], worker.tables, worker.compressed);
    frame_band(index, band_count, worker.compressed.data(), written, p.filtered + start,
               input_bytes, band);
}

} // namespace

bool png_has_wider_vectors() {
    return processor_has_avx2();
}

EncodedFile encode_png(const PictureView& view, unsigned threads, PngVectors vectors) {
    const uint8_t* const rgba = view.pixels;
    const uint32_t width = view.width;
    const uint32_t height = view.height;
    if (view.layout != PixelLayout::rgba) {
        return encoding_failed("PNG needs four-byte pixels (red, green, blue, alpha)");
    }
    if (width == 0 || height == 0) {
        return encoding_failed("empty picture");
    }
    // A filtered row goes to zlib in one piece, whose sizes are 32-bit.
    if (width > PNG_MAX_SIDE || height > PNG_MAX_SIDE || width > MAX_ROW_PIXELS) {
        return encoding_failed("picture too large for PNG");
    }
    if (!holds_every_pixel(view)) {
        return encoding_failed("pixel buffer smaller than the picture");
    }
    try {
        const size_t row_bytes = size_t{width} * 4;
        const std::vector<uint8_t> zeros(row_bytes, 0);
        const size_t rows_per_band = std::max<size_t>(1, BAND_BYTES / (row_bytes + 1));
        const size_t band_count = (height + rows_per_band - 1) / rows_per_band;
        // Every byte is written by the band filters before it is read.
        const std::unique_ptr<uint8_t[]> filtered(new uint8_t[size_t{height} * (row_bytes + 1)]);
        std::vector<Effort> efforts(band_count, EFFORT);
        const Picture picture{rgba,
                              width,
                              height,
                              row_bytes,
                              rows_per_band,
                              zeros.data(),
                              filtered.get(),
                              efforts.data(),
                              vectors == PngVectors::widest && processor_has_avx2()};
        std::vector<Band> bands(band_count);
        std::vector<Worker> workers(worker_count(band_count, threads));
        // One pass: a band's matcher reaches back into the band before, so a band compressed
        // after its filters were chosen waits until the band before is filtered. Bands are
        // handed out in order, so that band is being filtered or is done: the wait is short
        // and always ends.
        const std::unique_ptr<std::atomic<bool>[]> filtered_rows(new std::atomic<bool>[band_count]);
        for (size_t i = 0; i < band_count; ++i) {
            filtered_rows[i].store(false, std::memory_order_relaxed);
        }
        if (!run_parallel(band_count, threads, [&](size_t i, unsigned w) {
                {
                    // Told even when filtering throws, so that the next band does not wait
                    // for ever; the file is then given up.
                    const FilteredRowsTold told{filtered_rows[i]};
                    filter_band(picture, i, band_count, workers[w], bands[i]);
                }
                if (!bands[i].done) {
                    // Awake: the band before is being filtered, which is short, and
                    // std::atomic's wait loses wake-ups on some systems (MinGW's).
                    while (i > 0 && !filtered_rows[i - 1].load(std::memory_order_acquire)) {
                        std::this_thread::yield();
                    }
                    compress_band(picture, i, band_count, workers[w], bands[i]);
                }
            })) {
            return encoding_failed("out of memory");
        }

        uLong adler = 1;
        for (const Band& b : bands) {
            adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.filtered_bytes));
        }
        Band& last = bands.back();
        put_u32(last.chunk.data() + last.chunk.size() - 8, static_cast<uint32_t>(adler));
        put_chunk_crc(last.chunk);
        size_t total = 8 + 25 + 12;
        for (const Band& b : bands) {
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
        return EncodedFile{std::move(out), std::string()};
    } catch (const std::bad_alloc&) {
        return encoding_failed("out of memory");
    }
}

} // namespace zeplar
