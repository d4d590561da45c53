#include "capture/codec/png_deflate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zeplar::png {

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
                weighted =
                    _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(x, zero), weights_hi));
                weighted =
                    _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), weights_lo));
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

namespace {

constexpr uint32_t WINDOW_MASK = WINDOW - 1;
constexpr int HASH_BITS = 15;
constexpr uint32_t MAX_MATCH = 258;
// Matches of this many bytes or more are checked against the recent distances.
constexpr uint32_t RECENT_FROM = 32;
constexpr int END_OF_BLOCK = 256;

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

// The hash of the `length` (4 to 8) bytes at p; at least eight bytes must be readable when
// length is above 4.
uint32_t hash_at(const uint8_t* p, uint32_t length) {
    if (length == MIN_MATCH) {
        return (load32(p) * 0x9E3779B1u) >> (32 - HASH_BITS);
    }
    return static_cast<uint32_t>(((load64(p) << (64 - 8 * length)) * 0x9E3779B97F4A7C15ull) >>
                                 (64 - HASH_BITS));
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
            if (next_leaf < n &&
                (next_inner >= made || nodes[next_leaf].weight <= nodes[next_inner].weight)) {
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

// Bits to bytes, least significant bit first. Fewer than eight bits wait between puts:
// each put stores the eight bytes held, whole, and moves on by the whole bytes among them,
// without a branch on how full the buffer is.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out), data_(out.data()) {}

    // Room for at least `bytes` more, so put() need not check.
    void reserve(size_t bytes) {
        if (out_.size() < at_ + bytes + 8) {
            out_.resize(std::max(out_.size() * 2, at_ + bytes + 8));
            data_ = out_.data();
        }
    }

    // Up to 32 bits at a time.
    void put(uint32_t bits, int count) {
        buffer_ |= uint64_t{bits} << filled_;
        filled_ += count;
        store_held();
        const int whole = filled_ & ~7;
        at_ += static_cast<size_t>(whole / 8);
        buffer_ >>= whole;
        filled_ -= whole;
    }

    // Pads to a byte boundary with zero bits and writes out what is held.
    void align() {
        if (filled_ > 0) {
            data_[at_++] = static_cast<uint8_t>(buffer_);
        }
        buffer_ = 0;
        filled_ = 0;
    }

    size_t size() const { return at_; }

private:
    void store_held() {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(data_ + at_, &buffer_, 8);
        } else {
            for (int i = 0; i < 8; ++i) {
                data_[at_ + i] = static_cast<uint8_t>(buffer_ >> (8 * i));
            }
        }
    }

    Bytes& out_;
    uint8_t* data_;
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
    static constexpr uint8_t ORDER[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                          11, 4,  12, 3, 13, 2, 14, 1, 15};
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

// From this step on, a compression more than PACE_MARGIN times its rival's size gives up.
constexpr size_t PACE_FIRST_CHECK = 1;
constexpr double PACE_MARGIN = 1.10;

} // namespace

int64_t Offset::begin(size_t span, std::initializer_list<std::vector<uint32_t>*> tables,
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

namespace {

// deflate_band for matches of at least effort.shortest bytes, hashed over that many.
size_t deflate_band_from(const uint8_t* data, size_t start, size_t end, size_t row, bool last,
                         Effort effort, MatchTables& tables, Bytes& out, size_t give_up_after,
                         const Pace* rival, Pace* record) {
    if (tables.prev.size() != WINDOW) {
        tables.prev.assign(WINDOW, 0);
        tables.offset.base = 0;
    }
    const int64_t base =
        tables.offset.begin(end, {&tables.head, &tables.prev}, size_t{1} << HASH_BITS);
    const size_t block_symbols = effort.block_symbols;
    tables.symbols.resize(block_symbols + 2);
    uint32_t* head = tables.head.data();
    uint32_t* prev = tables.prev.data();
    auto stored = [&](size_t pos) {
        return static_cast<uint32_t>(static_cast<int64_t>(pos) + base);
    };
    const CodeTables& codes = code_tables();
    BlockSymbols block{tables.symbols.data()};
    BitWriter bits(out);

    // Positions are hashed over the shortest match's bytes, reading `reach` bytes.
    const uint32_t hashed = effort.shortest;
    const size_t reach = hashed == MIN_MATCH ? MIN_MATCH : 8;
    static_assert(MIN_MATCH == 4, "longer hashes read eight bytes");
    // Every position is indexed at most once, in order: next_index is the first not yet.
    size_t next_index = start > WINDOW ? start - WINDOW : 0;
    auto insert = [&](size_t pos) {
        const uint32_t h = hash_at(data + pos, hashed);
        prev[pos & WINDOW_MASK] = head[h];
        head[h] = stored(pos);
    };
    // The distances of the last two matches, and of the row above.
    uint32_t recent[2] = {0, 0};
    const uint32_t row_distance = row < WINDOW ? static_cast<uint32_t>(row) : 0;
    // The longest earlier match at pos, 0 when shorter than effort.shortest; pos gets indexed.
    // A second look, one byte further on, skips the recent distances. Inlined at both calls:
    // called apart, it reads the band's tables and bounds back from memory at every call.
    auto find = [&](size_t pos, uint32_t chain, bool second_look, uint32_t& distance)
        __attribute__((always_inline)) {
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
        // A longer match needs the four bytes that end at `best` to agree as well: checked
        // first, they turn most candidates away with one load.
        uint32_t tail = load32(here + best - 3);
        const uint32_t nice = effort.nice;
        const uint8_t* const window = data;
        const uint32_t* const links = prev;
        const int64_t offset = base;
        while (candidate >= oldest && chain-- > 0) {
            const uint8_t* there = window + candidate;
            if (load32(there + best - 3) == tail && load32(there) == first) {
                const uint32_t length = common_length(here, there, max);
                if (length > best) {
                    best = length;
                    distance = static_cast<uint32_t>(pos - static_cast<size_t>(candidate));
                    if (length >= nice || length == max) {
                        break;
                    }
                    tail = load32(here + best - 3);
                }
            }
            candidate = int64_t{links[candidate & WINDOW_MASK]} - offset;
        }
        // A long match found, the recent distances nearer than it: a picture's repeats come
        // back at the same distances, where the chain, which stops at the first match of
        // `nice` bytes, may have found a farther copy or a shorter one; and of equal lengths
        // the nearer costs fewer bits. Short matches are left alone: checking every position
        // costs more time than the few bits it gains.
        if (best >= RECENT_FROM && !second_look) {
            for (const uint32_t d : {recent[0], recent[1], row_distance}) {
                if (d == 0 || d >= distance || d > pos) {
                    continue;
                }
                const uint8_t* there = here - d;
                const uint32_t last_byte = std::min(best, max - 1); // the one a longer match needs
                if (there[last_byte] == here[last_byte] && load32(there) == first) {
                    const uint32_t length = common_length(here, there, max);
                    if (length >= best) {
                        best = length;
                        distance = d;
                    }
                }
            }
            // A small tile repeated comes back some rows further up, through the rows' ends,
            // where a copy from the left stops; the chain, stopped at `nice`, seldom reaches it.
            // Rows too long for the window have no row distance (0).
            for (uint32_t k = 2; row_distance > 0 && k <= effort.rows_back && best < max; ++k) {
                const size_t d = size_t{k} * row_distance;
                if (d > pos || d >= WINDOW) {
                    break;
                }
                const uint8_t* there = here - d;
                if (there[best] == here[best] && load32(there) == first) {
                    const uint32_t length = common_length(here, there, max);
                    if (d < distance ? length >= best
                                     : length > best && (length - best) * 3 >=
                                                            uint32_t(__builtin_clz(distance) -
                                                                     __builtin_clzll(d) + 32)) {
                        best = length;
                        distance = static_cast<uint32_t>(d);
                    }
                }
            }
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
            uint32_t length = find(pos, effort.chain, false, distance);
            if (length == 0) {
                block.literal(data[pos++]);
            } else {
                // One position further may start a longer match; then this byte goes alone.
                while (length < effort.lazy && end - (pos + 1) >= reach) {
                    uint32_t next_distance = 0;
                    const uint32_t next = find(pos + 1, effort.chain / 2 + 1, true, next_distance);
                    if (next <= length) {
                        break;
                    }
                    block.literal(data[pos]);
                    ++pos;
                    length = next;
                    distance = next_distance;
                    if (block.count >= block_symbols) {
                        flush_block(false);
                    }
                }
                block.match(length, distance, codes);
                if (distance != recent[0]) {
                    recent[1] = recent[0];
                    recent[0] = distance;
                }
                const size_t match_end = pos + length;
                const size_t index_end = std::min(match_end, end - (reach - 1));
                size_t p =
                    std::max(next_index, length < effort.index_limit ? pos + 1 : match_end - 3);
                for (; p < index_end; ++p) {
                    insert(p);
                }
                next_index = std::max(next_index, p);
                pos = match_end;
            }
        }
        if (block.count >= block_symbols) {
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

} // namespace

size_t deflate_band(const uint8_t* data, size_t start, size_t end, size_t row, bool last,
                    Effort effort, MatchTables& tables, Bytes& out, size_t give_up_after,
                    const Pace* rival, Pace* record) {
    return deflate_band_from(data, start, end, row, last, effort, tables, out, give_up_after, rival,
                             record);
}

double estimate_bits(const uint8_t* data, size_t end, EstimateTable& table, Halfway halfway,
                     ShortMatches short_matches) {
    constexpr int TABLE_BITS = 14;
    const int64_t base = table.offset.begin(end, {&table.slots}, size_t{1} << TABLE_BITS);
    // Four tables, so that a byte that keeps coming back does not wait on its own count.
    uint32_t counts[4][256] = {};
    // The matches' bits are whole numbers, added up as such: a chain of floating-point
    // additions would hold up every match.
    uint64_t match_bits = 0;
    // The bytes of matches shorter than short_matches.from, and those matches' bits.
    uint32_t short_counts[256] = {};
    uint64_t short_bits = 0;
    const uint32_t priced_from = short_matches.from;
    const double weight = short_matches.literal_weight;
    auto priced_bits = [&](bool priced) {
        double total = 0.0;
        uint32_t sum[256];
        for (int v = 0; v < 256; ++v) {
            sum[v] = counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v] +
                     (priced ? short_counts[v] : 0);
            total += sum[v];
        }
        double bits = double(match_bits - (priced ? short_bits : 0));
        for (const uint32_t c : sum) {
            if (c > 0) {
                bits += c * std::log2(total / c);
            }
        }
        return bits;
    };
    auto bits_so_far = [&] {
        const double as_matches = priced_bits(false);
        return weight > 0.0 ? as_matches + weight * (priced_bits(true) - as_matches) : as_matches;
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
                const uint32_t bits = 12 + (31 - __builtin_clz(distance));
                match_bits += bits;
                if (length < priced_from) {
                    short_bits += bits;
                    for (uint32_t i = 0; i < length; ++i) {
                        ++short_counts[data[pos + i]];
                    }
                }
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
        const double half_as_matches = priced_bits(false);
        if (short_matches.half_as_matches != nullptr) {
            *short_matches.half_as_matches = half_as_matches;
        }
        const double bounded = halfway.as_matches ? half_as_matches : half;
        if (bounded < halfway.low || bounded > halfway.high) {
            if (short_matches.as_matches != nullptr) {
                *short_matches.as_matches = priced_bits(false);
            }
            return half;
        }
    }
    parse(end);
    for (; pos < end; ++pos) {
        ++counts[0][data[pos]];
    }
    if (short_matches.as_matches != nullptr) {
        *short_matches.as_matches = priced_bits(false);
    }
    return bits_so_far();
}

} // namespace zeplar::png
