/*
 * Turns a packed picture of 3 or 4 bytes per pixel into a complete baseline JPEG in memory. Chroma
 * is not subsampled, so an MCU is one 8 x 8 block each of Y, Cb and Cr. encode_jpeg prepares the
 * tables and cuts the MCU rows into bands; each band goes from pixels to float planes, to
 * quantized coefficients, to Huffman bits in its own buffer. Bands share only read-only data and
 * are joined in order with restart markers between them. The headers must announce the same tables
 * and band size that the bands were coded with.
 */
#include "capture/codec/jpeg_encoder.h"

#include "base/parallel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zeplar {

namespace {

// MCUs per band, coded on their own between restart markers. The bands follow from the
// picture's size alone, so every thread count cuts the same bands.
constexpr size_t BAND_MCUS = 2048;
// The restart interval is written as a 16-bit field, so a band can hold no more MCUs than this.
constexpr size_t MAX_RESTART_INTERVAL = 65535;

// The example tables of the JPEG standard (Annex K), natural order.
constexpr uint8_t STANDARD_QUANTIZATION[2][64] = {
    {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
     14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
     18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
     49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99},
    {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
     99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
     99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}};

// Natural index of the k-th coefficient in zig-zag order.
constexpr uint8_t ZIGZAG[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The standard Huffman tables (Annex K.3): code counts per length 1..16, then the symbols.
struct HuffmanTableBits {
    // counts[n - 1] is the number of codes that are n bits long.
    uint8_t counts[16];
    // Sized for the AC tables: 16 zero runs times 10 value sizes, plus end of block (0x00) and
    // sixteen zeros (0xF0).
    uint8_t symbols[162];
    // The used part of symbols, equal to the sum of counts; the rest is zero filling that must not
    // reach the file.
    size_t symbol_count;
};

// A DC symbol is the bit size of the difference from the previous block's DC value.
constexpr HuffmanTableBits DC_LUMINANCE = {
    {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12};
constexpr HuffmanTableBits DC_CHROMINANCE = {
    {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12};
// An AC symbol holds the run of zeros before a coefficient in its high four bits and the
// coefficient's bit size in its low four.
constexpr HuffmanTableBits AC_LUMINANCE = {
    {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d},
    {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
     0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52,
     0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25,
     0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
     0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
     0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
     0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
     0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6,
     0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3,
     0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8,
     0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa},
    162};
constexpr HuffmanTableBits AC_CHROMINANCE = {
    {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},
    {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
     0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33,
     0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18,
     0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44,
     0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63,
     0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
     0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
     0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4,
     0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
     0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7,
     0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa},
    162};

// Code and length of every symbol of one table.
struct HuffmanCodes {
    // Both arrays are indexed by symbol; a length of 0 means the table has no code for it.
    uint16_t code[256] = {};
    uint8_t length[256] = {};
};

// Assigns canonical codes: consecutive numbers within a length, doubled on moving to the next. For
// DC_LUMINANCE, symbol 0 gets 00, symbols 1 to 5 get 010 to 110, and symbol 6 gets 1110. A decoder
// rebuilds the codes from counts and symbols in the same way, so the order of symbols matters.
HuffmanCodes make_codes(const HuffmanTableBits& table) {
    HuffmanCodes codes;
    uint32_t code = 0;
    size_t k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < table.counts[length - 1]; ++i, ++k) {
            codes.code[table.symbols[k]] = static_cast<uint16_t>(code++);
            codes.length[table.symbols[k]] = static_cast<uint8_t>(length);
        }
        code <<= 1;
    }
    return codes;
}

// The tables of one component: quantization divisors folded into the DCT's scale factors,
// and its two Huffman tables.
struct ComponentTables {
    // Reciprocal divisors in the order the DCT leaves its coefficients (transposed).
    alignas(16) float reciprocal[64];
    HuffmanCodes dc;
    HuffmanCodes ac;
};

// The DCT below leaves coefficient (u, v) scaled by 8 s(u) s(v), s(0) = 1,
// s(k) = cos(k pi / 16) sqrt 2.
void fold_quantization(const uint8_t (&table)[64], float (&reciprocal)[64]) {
    double scale[8];
    scale[0] = 1.0;
    for (int k = 1; k < 8; ++k) {
        scale[k] = std::cos(k * 3.14159265358979323846 / 16.0) * std::sqrt(2.0);
    }
    for (int v = 0; v < 8; ++v) {
        for (int u = 0; u < 8; ++u) {
            // The standard table is indexed by row v, the result by column u first, to match
            // transform_block's output. For a divisor of 16 the DC factor is 1 / 128: a flat block
            // of 100 sums to 6400 and quantizes to 50, the same as 800 / 16.
            reciprocal[u * 8 + v] =
                static_cast<float>(1.0 / (table[v * 8 + u] * 8.0 * scale[u] * scale[v]));
        }
    }
}

// --- Forward DCT: the Arai-Agui-Nakajima factorisation, on four columns at a time.

template <typename V>
void fdct_1d(V& d0, V& d1, V& d2, V& d3, V& d4, V& d5, V& d6, V& d7, V c707, V c382, V c541,
             V c1306) {
    // Mirrored inputs are paired: the sums feed the even outputs, the differences the odd ones.
    // All eight inputs are read here before any is overwritten, since the results go back into the
    // same variables.
    const V t0 = d0 + d7, t7 = d0 - d7;
    const V t1 = d1 + d6, t6 = d1 - d6;
    const V t2 = d2 + d5, t5 = d2 - d5;
    const V t3 = d3 + d4, t4 = d3 - d4;
    // Even part.
    const V t10 = t0 + t3, t13 = t0 - t3;
    const V t11 = t1 + t2, t12 = t1 - t2;
    d0 = t10 + t11;
    d4 = t10 - t11;
    const V z1 = (t12 + t13) * c707;
    d2 = t13 + z1;
    d6 = t13 - z1;
    // Odd part.
    const V o10 = t4 + t5, o11 = t5 + t6, o12 = t6 + t7;
    // The product z5 is shared by z2 and z4, so this rotation takes three multiplications instead
    // of four.
    const V z5 = (o10 - o12) * c382;
    const V z2 = c541 * o10 + z5;
    const V z4 = c1306 * o12 + z5;
    const V z3 = o11 * c707;
    const V z11 = t7 + z3, z13 = t7 - z3;
    d5 = z13 + z2;
    d3 = z13 - z2;
    d1 = z11 + z4;
    d7 = z11 - z4;
}

// These are cos(pi/4), cos(3pi/8), and the difference and the sum of cos(pi/8) and cos(3pi/8).
// They belong to the scaling that fold_quantization divides out, so neither can change alone.
constexpr float C707 = 0.707106781f;
constexpr float C382 = 0.382683433f;
constexpr float C541 = 0.541196100f;
constexpr float C1306 = 1.306562965f;

#if defined(__SSE2__)
// An 8 x 8 block (rows of `stride` floats) to quantized coefficients in transposed order.
void transform_block(const float* in, size_t stride, const float* reciprocal, int16_t* out) {
    const __m128 k707 = _mm_set1_ps(C707), k382 = _mm_set1_ps(C382), k541 = _mm_set1_ps(C541),
                 k1306 = _mm_set1_ps(C1306);
    // r[y][h] holds four neighbouring samples of row y, from column 4h on.
    __m128 r[8][2];
    for (int y = 0; y < 8; ++y) {
        r[y][0] = _mm_loadu_ps(in + y * stride);
        r[y][1] = _mm_loadu_ps(in + y * stride + 4);
    }
    // Each lane is one column, so this pass transforms vertically, four columns per call.
    for (int h = 0; h < 2; ++h) {
        fdct_1d(r[0][h], r[1][h], r[2][h], r[3][h], r[4][h], r[5][h], r[6][h], r[7][h], k707, k382,
                k541, k1306);
    }
    // Transpose as four 4 x 4 quarters: t[x][half of v].
    __m128 t[8][2];
    for (int qy = 0; qy < 2; ++qy) {
        for (int qx = 0; qx < 2; ++qx) {
            __m128 a = r[qy * 4 + 0][qx], b = r[qy * 4 + 1][qx], c = r[qy * 4 + 2][qx],
                   d = r[qy * 4 + 3][qx];
            _MM_TRANSPOSE4_PS(a, b, c, d);
            // The quarter at (qy, qx) lands at (qx, qy), which together with the 4 x 4 transpose
            // turns the whole block over.
            t[qx * 4 + 0][qy] = a;
            t[qx * 4 + 1][qy] = b;
            t[qx * 4 + 2][qy] = c;
            t[qx * 4 + 3][qy] = d;
        }
    }
    // After the transpose the lanes are rows, so the same routine now does the horizontal pass.
    // Not transposing back saves a step; encode_block allows for it when it reads.
    for (int h = 0; h < 2; ++h) {
        fdct_1d(t[0][h], t[1][h], t[2][h], t[3][h], t[4][h], t[5][h], t[6][h], t[7][h], k707, k382,
                k541, k1306);
    }
    // t[u][v / 4] holds coefficient (u, v); quantize with rounding to nearest.
    for (int u = 0; u < 8; ++u) {
        // The aligned loads rely on reciprocal being alignas(16) and on offsets in steps of four
        // floats. The conversion follows the current rounding mode, by default nearest with ties
        // to even.
        const __m128i lo = _mm_cvtps_epi32(_mm_mul_ps(t[u][0], _mm_load_ps(reciprocal + u * 8)));
        const __m128i hi =
            _mm_cvtps_epi32(_mm_mul_ps(t[u][1], _mm_load_ps(reciprocal + u * 8 + 4)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + u * 8), _mm_packs_epi32(lo, hi));
    }
}
#else
// The portable form of the same steps, leaving its coefficients in the same transposed order, so
// encode_block need not know which one ran.
void transform_block(const float* in, size_t stride, const float* reciprocal, int16_t* out) {
    float b[8][8];
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            b[y][x] = in[y * stride + x];
        }
    }
    for (int x = 0; x < 8; ++x) {
        fdct_1d(b[0][x], b[1][x], b[2][x], b[3][x], b[4][x], b[5][x], b[6][x], b[7][x], C707, C382,
                C541, C1306);
    }
    float t[8][8];
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            t[x][y] = b[y][x];
        }
    }
    for (int v = 0; v < 8; ++v) {
        fdct_1d(t[0][v], t[1][v], t[2][v], t[3][v], t[4][v], t[5][v], t[6][v], t[7][v], C707, C382,
                C541, C1306);
    }
    for (int u = 0; u < 8; ++u) {
        for (int v = 0; v < 8; ++v) {
            // nearbyint follows the current rounding mode like the vector conversion does;
            // std::round would send halves away from zero instead.
            out[u * 8 + v] = static_cast<int16_t>(std::nearbyint(t[u][v] * reciprocal[u * 8 + v]));
        }
    }
}
#endif

// --- Entropy coding

// Bits collected in a 64-bit word and written out four bytes at a time, a 0 byte stuffed
// after every FF.
struct BitWriter {
    // Borrowed, not owned. Its size is the room available, and only the first `used` bytes are
    // output until finish trims it.
    Bytes* out = nullptr;
    size_t used = 0; // bytes of *out written
    // Bits above the valid ones are leftovers already written; they are shifted or masked away,
    // never cleared.
    uint64_t word = 0;
    int bits = 0; // valid low bits of word

    // Makes room for `more` further bytes, at least doubling when it grows so that repeated calls
    // stay cheap. put does not check for room itself, so this must come first.
    void reserve(size_t more) {
        if (out->size() - used < more) {
            out->resize(std::max(out->size() * 2, used + more));
        }
    }

    // value must have no bits set above length, or it would corrupt the bits already waiting. At
    // most 31 bits wait between calls, so even a 27-bit code with its value brings the word to 58
    // bits, within its 64.
    void put(uint32_t value, int length) {
        word = (word << length) | value;
        bits += length;
        if (bits >= 32) {
            // The oldest 32 valid bits; the cast drops the leftovers above them.
            const uint32_t v = static_cast<uint32_t>(word >> (bits - 32));
            bits -= 32;
            uint8_t* p = out->data() + used;
            // Any FF byte among the four? (A zero byte of ~v.)
            const uint32_t n = ~v;
            if (((n - 0x01010101u) & ~n & 0x80808080u) == 0) {
                p[0] = static_cast<uint8_t>(v >> 24);
                p[1] = static_cast<uint8_t>(v >> 16);
                p[2] = static_cast<uint8_t>(v >> 8);
                p[3] = static_cast<uint8_t>(v);
                used += 4;
            } else {
                // An FF in the coded data would read as the start of a marker, so the bytes go out
                // singly here, each FF followed by a 0. Up to eight bytes are written.
                for (int s = 24; s >= 0; s -= 8) {
                    const uint8_t byte = static_cast<uint8_t>(v >> s);
                    out->data()[used++] = byte;
                    if (byte == 0xFF) {
                        out->data()[used++] = 0;
                    }
                }
            }
        }
    }

    // The last partial byte padded with 1 bits, as a restart marker or EOI must follow on a
    // byte boundary.
    void finish() {
        // At most 31 bits are left, which is four bytes, or eight with stuffing.
        reserve(16);
        while (bits >= 8) {
            const uint8_t byte = static_cast<uint8_t>(word >> (bits - 8));
            bits -= 8;
            out->data()[used++] = byte;
            if (byte == 0xFF) {
                out->data()[used++] = 0;
            }
        }
        if (bits > 0) {
            const int pad = 8 - bits;
            // With 3 bits left, pad is 5: they move to the top of the byte and five 1 bits fill
            // the rest.
            const uint8_t byte = static_cast<uint8_t>(((word << pad) | ((1u << pad) - 1)) & 0xFF);
            out->data()[used++] = byte;
            if (byte == 0xFF) {
                out->data()[used++] = 0;
            }
            bits = 0;
        }
        // Drops the unused room, so the buffer's size is the band's true length when the bands are
        // joined.
        out->resize(used);
    }
};

// Magnitude category and the value's bits as JPEG codes them (negative values as v - 1).
inline void magnitude_bits(int v, int& size, uint32_t& bits) {
    const int a = v < 0 ? -v : v;
    // Zero is handled apart because __builtin_clz is undefined for it; it has size 0 and no value
    // bits.
    size = a == 0 ? 0 : 32 - __builtin_clz(static_cast<unsigned>(a));
    // 5 gives size 3 and bits 101; -5 gives size 3 and the low bits of -6, 010. A leading 0 thus
    // tells a decoder that the value is negative.
    bits = static_cast<uint32_t>(v < 0 ? v - 1 : v) & ((1u << size) - 1);
}

// Natural index k of the coefficient left in transposed place (k % 8) * 8 + k / 8.
constexpr uint8_t transposed(uint8_t k) {
    // The coefficient in row 0, column 1 has natural index 1 and lies at place 8.
    return static_cast<uint8_t>((k % 8) * 8 + k / 8);
}

// Writes one quantized block: the DC difference, then the non-zero AC coefficients with the zero
// runs before them. last_dc is the caller's running value for this component and is updated here,
// so blocks must come in scan order. The caller must have reserved room in w.
void encode_block(BitWriter& w, const int16_t* q, int& last_dc, const ComponentTables& t) {
    int16_t zz[64];
    for (int k = 0; k < 64; ++k) {
        // Undoes the transpose and puts the coefficients in zig-zag order in one lookup.
        zz[k] = q[transposed(ZIGZAG[k])];
    }
    int size;
    uint32_t bits;
    const int diff = zz[0] - last_dc;
    last_dc = zz[0];
    magnitude_bits(diff, size, bits);
    // The Huffman code and the value bits go out as one number, the code on top, which saves a
    // second call.
    w.put((uint32_t{t.dc.code[size]} << size) | bits, t.dc.length[size] + size);

    // One bit per non-zero AC coefficient, so the zero runs are skipped in one step.
    uint64_t nonzero = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zz + i * 16));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zz + i * 16 + 8));
        // The comparisons mark zeros, and packing narrows sixteen marks to bytes in order. The
        // inverted byte mask then has bit k set where coefficient k of this group is not zero.
        const __m128i z = _mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero));
        nonzero |= uint64_t{static_cast<uint16_t>(~_mm_movemask_epi8(z))} << (i * 16);
    }
#else
    for (int k = 0; k < 64; ++k) {
        nonzero |= uint64_t{zz[k] != 0} << k;
    }
#endif
    // Position 0 is the DC coefficient, which is already written.
    nonzero &= ~uint64_t{1};
    int k = 0; // last coded position
    while (nonzero != 0) {
        const int next = __builtin_ctzll(nonzero);
        // Clears the lowest set bit, the one just found.
        nonzero &= nonzero - 1;
        int run = next - k - 1;
        // A symbol has room for a run of 15 at most, so each full sixteen zeros takes a 0xF0 code.
        // From position 0 to 20 the run is 19: one 0xF0, then run 3, and with a value of 5 the
        // symbol is 0x33.
        while (run >= 16) {
            w.put(t.ac.code[0xF0], t.ac.length[0xF0]);
            run -= 16;
        }
        magnitude_bits(zz[next], size, bits);
        const int symbol = (run << 4) | size;
        w.put((uint32_t{t.ac.code[symbol]} << size) | bits, t.ac.length[symbol] + size);
        k = next;
    }
    // The end-of-block code stands for all the zeros after the last coded position. When position
    // 63 was coded the block is already full and a decoder expects no such code.
    if (k != 63) {
        w.put(t.ac.code[0x00], t.ac.length[0x00]);
    }
}

// What every band needs to know, filled once by encode_jpeg and only read while the bands run. It
// owns nothing: the pixels and tables must outlive the run.
struct Layout {
    const uint8_t* pixels;
    size_t pixel_bytes; // 3 or 4
    uint32_t width;
    uint32_t height;
    size_t mcus_across;
    size_t mcu_rows;
    // Every band has this many MCU rows except the last, which may have fewer.
    size_t rows_per_band;
    // By component: Y, Cb, Cr. The two chroma entries point to the same tables.
    const ComponentTables* tables[3];
};

// The three level-shifted planes of one MCU row (8 lines), edges repeated to whole blocks.
struct Planes {
    std::vector<float> y, cb, cr;
    // Floats per line, a multiple of 8 and so possibly more than the picture's width.
    size_t stride = 0;
};

// JFIF's conversion, level-shifted by 128 for the DCT.
void convert_pixel(float r, float g, float b, float* y, float* cb, float* cr) {
    *y = 0.299f * r + 0.587f * g + 0.114f * b - 128.0f;
    *cb = -0.168736f * r - 0.331264f * g + 0.5f * b;
    *cr = 0.5f * r - 0.418688f * g - 0.081312f * b;
}

// Four-byte pixels four at a time; returns where it stopped.
size_t convert_rgba_vector(const uint8_t* s, size_t width, float* py, float* pb, float* pr) {
    // Without SSE2 this stays 0 and the caller converts the whole row pixel by pixel.
    size_t x = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(0xFF);
    auto k = [](float v) { return _mm_set1_ps(v); };
    for (; x + 4 <= width; x += 4) {
        // x86 is little-endian, so a pixel's first byte, red, is the lowest of its lane. The
        // fourth byte is never used.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4));
        const __m128 r = _mm_cvtepi32_ps(_mm_and_si128(v, low));
        const __m128 g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 8), low));
        const __m128 b = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 16), low));
        _mm_storeu_ps(py + x, k(0.299f) * r + k(0.587f) * g + k(0.114f) * b - k(128.0f));
        _mm_storeu_ps(pb + x, k(-0.168736f) * r - k(0.331264f) * g + k(0.5f) * b);
        _mm_storeu_ps(pr + x, k(0.5f) * r - k(0.418688f) * g - k(0.081312f) * b);
    }
#else
    (void)s, (void)width, (void)py, (void)pb, (void)pr;
#endif
    // A multiple of four: for a width of 1366 it is 1364, and the caller converts the last two
    // pixels.
    return x;
}

void convert_mcu_row(const Layout& l, size_t mcu_row, Planes& p) {
    const size_t stride = p.stride;
    const size_t n = l.pixel_bytes;
    for (size_t line = 0; line < 8; ++line) {
        const size_t source_y = std::min<size_t>(mcu_row * 8 + line, l.height - 1);
        const uint8_t* s = l.pixels + source_y * l.width * n;
        float* py = p.y.data() + line * stride;
        float* pb = p.cb.data() + line * stride;
        float* pr = p.cr.data() + line * stride;
        size_t x = n == 4 ? convert_rgba_vector(s, l.width, py, pb, pr) : 0;
        for (; x < l.width; ++x) {
            convert_pixel(s[x * n], s[x * n + 1], s[x * n + 2], py + x, pb + x, pr + x);
        }
        // Fills up to the block boundary with the row's last pixel, for the same reason.
        for (x = l.width; x < stride; ++x) {
            py[x] = py[l.width - 1];
            pb[x] = pb[l.width - 1];
            pr[x] = pr[l.width - 1];
        }
    }
}

// Codes one band from start to end into out, replacing its contents. Nothing carries over from
// other bands, which lets them run in any order and on any thread.
void encode_band(const Layout& l, size_t band, Bytes& out) {
    const size_t first = band * l.rows_per_band;
    const size_t end = std::min(l.mcu_rows, first + l.rows_per_band);
    Planes planes;
    planes.stride = l.mcus_across * 8;
    planes.y.resize(planes.stride * 8);
    planes.cb.resize(planes.stride * 8);
    planes.cr.resize(planes.stride * 8);
    // A first guess of 96 bytes per MCU; the writer grows the buffer if the band needs more.
    out.resize((end - first) * l.mcus_across * 96 + 4096);
    BitWriter writer;
    writer.out = &out;
    // A decoder resets its DC predictions at each restart marker, so every band has to start from
    // zero too.
    int last_dc[3] = {0, 0, 0};
    alignas(16) int16_t coefficients[64];
    for (size_t row = first; row < end; ++row) {
        convert_mcu_row(l, row, planes);
        const float* plane[3] = {planes.y.data(), planes.cb.data(), planes.cr.data()};
        for (size_t m = 0; m < l.mcus_across; ++m) {
            // Three blocks of at most 64 codes of 27 bits, doubled for byte stuffing.
            writer.reserve(3 * 2 * 64 * 4 + 64);
            for (int c = 0; c < 3; ++c) {
                transform_block(plane[c] + m * 8, planes.stride, l.tables[c]->reciprocal,
                                coefficients);
                encode_block(writer, coefficients, last_dc[c], *l.tables[c]);
            }
        }
    }
    writer.finish();
}

// JPEG stores its 16-bit numbers with the high byte first.
void put_u16(Bytes& out, size_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void put_marker(Bytes& out, uint8_t marker) {
    out.push_back(0xFF);
    out.push_back(marker);
}

void put_huffman_table(Bytes& out, uint8_t class_and_id, const HuffmanTableBits& table) {
    put_marker(out, 0xC4);
    // A segment's length counts its own two bytes but not the marker: 31 for a DC table, 181 for
    // an AC one.
    put_u16(out, 2 + 1 + 16 + table.symbol_count);
    // The high half is 0 for DC and 1 for AC; the low half is the table number that the scan
    // header refers to.
    out.push_back(class_and_id);
    out.insert(out.end(), table.counts, table.counts + 16);
    out.insert(out.end(), table.symbols, table.symbols + table.symbol_count);
}

// Writes everything before the coded data. quant must be the very tables folded into the
// reciprocals, or a decoder would scale the coefficients back wrongly.
void put_headers(Bytes& out, const Layout& l, const uint8_t (&quant)[2][64], size_t bands) {
    put_marker(out, 0xD8); // SOI
    put_marker(out, 0xE0); // APP0: JFIF 1.01, no density unit, aspect 1:1, no thumbnail
    static constexpr uint8_t JFIF[14] = {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    put_u16(out, 2 + sizeof JFIF);
    out.insert(out.end(), JFIF, JFIF + sizeof JFIF);
    for (uint8_t id = 0; id < 2; ++id) { // DQT, 8-bit entries in zig-zag order
        put_marker(out, 0xDB);
        put_u16(out, 2 + 1 + 64);
        out.push_back(id);
        for (int k = 0; k < 64; ++k) {
            out.push_back(quant[id][ZIGZAG[k]]);
        }
    }
    put_marker(out, 0xC0); // SOF0: baseline, 8 bits, three components sampled 1 x 1
    put_u16(out, 2 + 6 + 3 * 3);
    out.push_back(8);
    put_u16(out, l.height);
    put_u16(out, l.width);
    out.push_back(3);
    for (uint8_t c = 1; c <= 3; ++c) {
        out.push_back(c);
        out.push_back(0x11);
        // Y uses quantization table 0, both chroma components table 1.
        out.push_back(c == 1 ? 0 : 1);
    }
    put_huffman_table(out, 0x00, DC_LUMINANCE);
    put_huffman_table(out, 0x10, AC_LUMINANCE);
    put_huffman_table(out, 0x01, DC_CHROMINANCE);
    put_huffman_table(out, 0x11, AC_CHROMINANCE);
    // A single band has no restart markers, so no interval is announced.
    if (bands > 1) {
        put_marker(out, 0xDD); // DRI
        put_u16(out, 4);
        // Counted in MCUs, not rows. The last band may be shorter, as the scan simply ends there.
        put_u16(out, l.rows_per_band * l.mcus_across);
    }
    put_marker(out, 0xDA); // SOS: one interleaved scan of all coefficients
    put_u16(out, 2 + 1 + 3 * 2 + 3);
    out.push_back(3);
    for (uint8_t c = 1; c <= 3; ++c) {
        out.push_back(c);
        // The high half names the DC table, the low half the AC table.
        out.push_back(c == 1 ? 0x00 : 0x11);
    }
    // Coefficients 0 to 63 with no successive approximation, the values a baseline scan must have.
    out.push_back(0);
    out.push_back(63);
    out.push_back(0);
}

} // namespace

// Scales a standard table (0 luminance, 1 chrominance) by quality: 50 leaves it unchanged, lower
// values coarsen it and higher ones refine it. The result is in natural order.
void quantization_table(int table, unsigned quality, uint8_t (&out)[64]) {
    // Clamping first also keeps a quality of 0 from dividing by zero.
    quality = std::clamp(quality, 1u, 100u);
    const unsigned scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    for (int i = 0; i < 64; ++i) {
        // Rounded to nearest: at quality 90 the scale is 20, so 16 becomes 370 / 100 = 3. Quality
        // 100 has scale 0 and gives 0 throughout, which the clamp lifts to 1; the upper bound
        // keeps entries within the 8 bits the file gives them.
        const unsigned v = (STANDARD_QUANTIZATION[table][i] * scale + 50) / 100;
        out[i] = static_cast<uint8_t>(std::clamp(v, 1u, 255u));
    }
}

// Checks the picture, prepares the shared tables, codes the bands in parallel and joins them.
// Failures come back as an EncodedFile with an error and no bytes; running out of memory is among
// them.
EncodedFile encode_jpeg(const PictureView& picture, unsigned quality, unsigned threads) {
    const uint32_t width = picture.width;
    const uint32_t height = picture.height;
    if (width == 0 || height == 0) {
        return encoding_failed("empty picture");
    }
    if (width > JPEG_MAX_SIDE || height > JPEG_MAX_SIDE) {
        return encoding_failed("picture too large for JPEG (65500 pixels per side at most)");
    }
    // The bands read pixels without bounds checks, so this has to be settled before any starts.
    if (!holds_every_pixel(picture)) {
        return encoding_failed("pixel buffer smaller than the picture");
    }
    EncodedFile result;
    try {
        uint8_t quant[2][64];
        quantization_table(0, quality, quant[0]);
        quantization_table(1, quality, quant[1]);
        ComponentTables luminance, chrominance;
        fold_quantization(quant[0], luminance.reciprocal);
        fold_quantization(quant[1], chrominance.reciprocal);
        luminance.dc = make_codes(DC_LUMINANCE);
        luminance.ac = make_codes(AC_LUMINANCE);
        chrominance.dc = make_codes(DC_CHROMINANCE);
        chrominance.ac = make_codes(AC_CHROMINANCE);

        Layout l{};
        l.pixels = picture.pixels;
        // The layout's numeric value serves as its number of bytes per pixel.
        l.pixel_bytes = static_cast<size_t>(picture.layout);
        l.width = width;
        l.height = height;
        l.mcus_across = (width + 7) / 8;
        l.mcu_rows = (height + 7) / 8;
        // Whole MCU rows reaching at least BAND_MCUS. A width of 1920 has 240 MCUs across, so 9
        // rows of 2160 MCUs; a height of 1080 has 135 rows and so 15 bands.
        l.rows_per_band = std::max<size_t>(1, (BAND_MCUS + l.mcus_across - 1) / l.mcus_across);
        // Even at 65500 pixels, 8188 MCUs across, the quotient is 8, so this never brings the band
        // height down to zero.
        l.rows_per_band = std::min(l.rows_per_band, MAX_RESTART_INTERVAL / l.mcus_across);
        l.tables[0] = &luminance;
        l.tables[1] = &chrominance;
        l.tables[2] = &chrominance;
        const size_t bands = (l.mcu_rows + l.rows_per_band - 1) / l.rows_per_band;

        // One buffer per band, all made before the run, so each piece touches only its own element
        // and needs no lock.
        std::vector<Bytes> coded(bands);
        if (!run_parallel(bands, threads,
                          [&](size_t b, unsigned) { encode_band(l, b, coded[b]); })) {
            // An exception in a band does not reach this thread; run_parallel reports it as false.
            return encoding_failed("out of memory");
        }
        // 1024 bytes cover the headers and the end marker, and each band adds 2 for its restart
        // marker, so the appends below do not reallocate.
        size_t total = 1024;
        for (const Bytes& c : coded) {
            total += c.size() + 2;
        }
        Bytes& out = result.bytes;
        out.reserve(total);
        put_headers(out, l, quant, bands);
        for (size_t b = 0; b < bands; ++b) {
            out.insert(out.end(), coded[b].begin(), coded[b].end());
            if (b + 1 < bands) {
                // Restart markers count from 0 to 7 and start over, so the ninth one is RST0
                // again. None follows the last band.
                put_marker(out, static_cast<uint8_t>(0xD0 + b % 8)); // RSTn
            }
        }
        put_marker(out, 0xD9); // EOI
    } catch (const std::bad_alloc&) {
        // Part of the file may already have been appended; a failed result must carry none of it.
        result.bytes.clear();
        result.error = "out of memory";
    }
    return result;
}

} // namespace zeplar
