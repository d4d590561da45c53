#include "capture/codec/png_filters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace zeplar::png {

namespace {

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
#else
size_t add_magnitudes_wide(const uint8_t*, const uint8_t*, size_t, uint32_t (&)[5], uint8_t*) {
    return 4;
}
#endif

} // namespace

#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
bool processor_has_avx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
bool processor_has_avx2() {
    return false;
}
#endif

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

} // namespace zeplar::png
