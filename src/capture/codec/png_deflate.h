#pragma once
// A raw deflate writer for filtered rows. zlib's levels trade ratio for time through how
// many earlier strings each position is checked against; on screen pictures most of the
// input sits in long runs and repeats, where a matcher that hashes whole pixels, looks one
// position ahead (lazy matching) and does not index the inside of long matches finds the
// same matches as zlib's thorough levels at a fraction of their time. The PNG encoder runs
// it band by band, with tables each worker keeps from band to band.
#include "capture/codec/bytes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace zeplar::png {

// How far back a match may reach: the bytes before a band that its matcher may refer to.
inline constexpr uint32_t WINDOW = 32768;
inline constexpr uint32_t MIN_MATCH = 4; // one pixel: the hash covers four bytes
// Matches at least this long are taken without looking one byte further.
inline constexpr uint32_t LAZY_LIMIT = 32;
// Inside a match this long or longer only its last bytes are indexed: a run's middle
// offers little its ends do not, and indexing it costs time on long runs.
inline constexpr uint32_t INDEX_LIMIT = 32;
// Every position indexed: a small tile repeated comes back at distances that only the
// inside of earlier matches holds.
inline constexpr uint32_t INDEX_ALL = 259;
// Symbols per block: each block gets its own codes, so they follow the picture's regions.
inline constexpr uint32_t BLOCK_SYMBOLS = 16384;

// How hard the matcher looks, and the shortest match it takes: in photographs a match of
// one pixel's four bytes costs about what the literals do, and looking for them costs time.
struct Effort {
    uint32_t chain;
    uint32_t nice;
    uint32_t lazy = LAZY_LIMIT;    // matches shorter than this are checked one byte further on
    uint32_t shortest = MIN_MATCH; // 4, 5 or 6
    uint32_t index_limit = INDEX_LIMIT;
    // A long match is also tried this many rows up, each row's distance in turn (1: the row
    // above alone).
    uint32_t rows_back = 1;
    uint32_t block_symbols = BLOCK_SYMBOLS;
};

// The Adler-32 checksum (RFC 1950) of n more bytes, sixteen at a time.
uint32_t adler32_update(uint32_t adler, const uint8_t* p, size_t n);

// Positions in a table are kept plus an offset that moves past every use, so what an
// earlier use left reads as out of reach and the tables never need clearing.
struct Offset {
    uint32_t base = 0;

    // The offset for a use over positions [0, span), span at most 2^31; the tables of
    // `slots` entries are cleared only when the offset is used up.
    int64_t begin(size_t span, std::initializer_list<std::vector<uint32_t>*> tables, size_t slots);
};

// The matcher's tables, kept by a worker from band to band.
struct MatchTables {
    std::vector<uint32_t> head; // the latest position of each hash
    std::vector<uint32_t> prev; // the position before it with the same hash, by position
    Offset offset;
    std::vector<uint32_t> symbols;
};

// How a compression's output grew: about how many bits it had made after each eighth of its
// input. Two ways of filtering the same rows are compared along the way by it, so that the
// one that falls well behind stops early.
inline constexpr size_t PACE_STEPS = 8;
struct Pace {
    double bits[PACE_STEPS - 1] = {};
};

// Compresses data[start, end) as raw deflate blocks, with data[0, start) as the window it
// may refer back to (at most WINDOW bytes); `row` is the filtered rows' length, a distance
// where matches are likely. The last band ends the stream; every other one
// ends on a byte boundary with an empty stored block, so the bands can be joined as they are.
// Returns the bytes written to out, or GAVE_UP once more than give_up_after are written or
// once it falls behind the rival's pace. Its own pace goes to `record`.
inline constexpr size_t GAVE_UP = SIZE_MAX;

size_t deflate_band(const uint8_t* data, size_t start, size_t end, size_t row, bool last,
                    Effort effort, MatchTables& tables, Bytes& out, size_t give_up_after = GAVE_UP,
                    const Pace* rival = nullptr, Pace* record = nullptr);

// The table estimate_bits hashes into, kept by a worker from band to band.
struct EstimateTable {
    std::vector<uint32_t> slots;
    Offset offset;
};

// Where an estimate may stop half way: with the estimate of the first half of its bytes
// when that falls outside [low, high]; `half` gets it either way. `as_matches`: the bounds
// are for the first half's estimate with every match priced as one.
struct Halfway {
    double* half = nullptr;
    double low = -1.0;
    double high = HUGE_VAL;
    bool as_matches = false;
};

// A quick guess at the size in bits that data[0, end) deflates to: a greedy parse that
// looks for a match at every pixel's distance from the start, checking one earlier string,
// with literals priced by their entropy. Only good for comparing ways of filtering the same
// rows.
// How the estimate prices matches shorter than `from` bytes: as matches (literal_weight 0),
// as the literals they stand for (1), as a matcher that takes none of them pays, or in
// between. The estimate with every match priced as one, over the same bytes, goes to
// as_matches, and that of the first half to half_as_matches.
struct ShortMatches {
    uint32_t from = MIN_MATCH;
    double literal_weight = 0.0;
    double* as_matches = nullptr;
    double* half_as_matches = nullptr;
};

double estimate_bits(const uint8_t* data, size_t end, EstimateTable& table, Halfway halfway = {},
                     ShortMatches short_matches = {});

} // namespace zeplar::png
