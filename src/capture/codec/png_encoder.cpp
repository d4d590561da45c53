#include "capture/codec/png_encoder.h"

#include "base/parallel.h"
#include "capture/codec/png_deflate.h"
#include "capture/codec/png_filters.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace zeplar::png {

namespace {

// Filtered rows per band, filtered and compressed on their own. The bounds follow from the
// picture's sides alone, so every thread count cuts the same bands; how a band is filtered
// and compressed depends on its pixels alone. A band's matcher may refer back into the
// 32 KiB of filtered rows before it, the window a decoder has at that point, so bands lose
// almost nothing against one long stream.
constexpr size_t BAND_BYTES = 256 * 1024;
// A picture of at most this many filtered bytes (a snip of a few hundred pixels) is one band,
// whose matcher looks as hard as zlib's default level and indexes every position: the time
// is small beside the file's, and a second band's codes and lost window would cost it up to
// a tenth of its size.
constexpr size_t SMALL_PICTURE_BYTES = 1024 * 1024;
constexpr uint32_t SMALL_PICTURE_CHAIN = 128;
constexpr uint32_t SMALL_PICTURE_ROWS_BACK = 32;
// A small picture's blocks are longer: their codes' share of the file is larger, and a snip
// of one tile repeated keeps the same statistics throughout.
constexpr uint32_t SMALL_PICTURE_BLOCK_SYMBOLS = 2 * BLOCK_SYMBOLS;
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
    bool small;           // one band, compressed thoroughly
};

const uint8_t* row_at(const Picture& p, size_t y) {
    return p.rgba + y * p.row_bytes;
}

// What one worker keeps from band to band: its matcher's tables and scratch buffers, so
// the bands do not pay for fresh memory each.
struct Worker {
    MatchTables tables;
    EstimateTable trial_table;
    Bytes trial;         // a band filtered another way
    Bytes best_filtered; // of a small picture, the rows that packed smallest so far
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

// In photographs matches are short and rare, and looking further rarely pays.
constexpr uint32_t PHOTO_LAZY_LIMIT = 8;
// The matcher's effort for adaptively filtered rows; for rows of text and flat colours,
// mostly long runs and repeats found at once; and for photograph-like rows, where the
// literals' codes do most of the work.
constexpr Effort EFFORT{16, 128};
constexpr Effort UNFILTERED_EFFORT{4, 128};
// In photographs matches of five bytes cost about what their literals do and crowd out the
// literals' codes, the more so the grainier the rows; in rows of windows over one they pay.
constexpr Effort PHOTO_EFFORT{16, 128, PHOTO_LAZY_LIMIT, MIN_MATCH + 1};
constexpr Effort GRAINY_EFFORT{16, 128, PHOTO_LAZY_LIMIT, MIN_MATCH + 2};
// Unfiltered rows are tried for real when their estimate is below this many times the
// filtered rows': the estimate favours them on dark text, but misses what they gain on
// light text.
constexpr double NONE_TRIAL_MARGIN = 1.05;
// Filtered rows estimated above this are photograph-like.
constexpr double PHOTO_BITS_PER_BYTE = 0.75;
// Rows whose first half is estimated above this are photograph-like, judged by that half
// alone, Up's rows too: over the benchmark's photographs, wallpapers and desktops the files
// grew by 0.07 % and took a tenth less time. At 1.0 a page whose band began with a picture
// and went on with text lost a tenth of that band.
constexpr double SURELY_PHOTO_BITS_PER_BYTE = 1.25;
// Rows estimated above this are mostly photograph, windows over a wallpaper say: the
// photograph's matcher effort packs them smaller, and sooner, than the one for text.
constexpr double MOSTLY_PHOTO_BITS_PER_BYTE = 0.40;
// Rows estimated above this take matches of six bytes or more: adaptively filtered rows
// from here, Up's, whose residues repeat more often, from higher up. Measured band by band
// over the photographs, wallpapers and desktops of the benchmark: adaptive rows pack smaller
// with six from about 1.25 bits a byte on, Up's from about 2 to 2.5.
constexpr double ADAPTIVE_SIX_FROM_BITS_PER_BYTE = 1.25;
constexpr double UP_SIX_FROM_BITS_PER_BYTE = 2.0;
// How the estimates that choose between Up and adaptive filters price matches of four bytes.
// The photograph's matcher takes none, so priced as matches they lead rows to Up where it
// packs larger; priced wholly as literals they mislead smoother ones. At half their
// literals' cost the choice, over the same bands, came within 0.4 % of the best of both ways
// compressed for real; at 0.3 it was 0.4 % further off, priced as matches 1 %.
constexpr ShortMatches UP_SHORT_MATCHES{MIN_MATCH + 1, 0.5};
// Up and adaptive filters whose estimates over the first half of a band differ by more than
// this share do not change places over the second (at 3 % some bands did).
constexpr double UP_HALFWAY_MARGIN = 0.05;

// A small picture's effort: the same matcher, looking harder.
Effort for_picture(const Picture& p, Effort effort) {
    if (p.small) {
        effort.chain = std::max(effort.chain, SMALL_PICTURE_CHAIN);
        effort.index_limit = INDEX_ALL;
        effort.rows_back = SMALL_PICTURE_ROWS_BACK;
        effort.lazy = std::max(effort.lazy, LAZY_LIMIT);
        effort.block_symbols = SMALL_PICTURE_BLOCK_SYMBOLS;
    }
    return effort;
}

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

// A small picture, one band, compressed for real with its rows filtered adaptively, with Up
// and unfiltered, and the smallest kept: the time is small, and on one small tile repeated the
// estimates miss what the tile's repeats do (the filter they chose packed up to a third larger
// than the best). Each way after the first gives up once it falls behind the smallest so far.
struct Way {
    RowFilters filters;
    Effort effort;
};

void compress_every_way(const Picture& p, Worker& worker, Band& band, size_t bytes,
                        std::initializer_list<Way> ways) {
    const size_t line = p.row_bytes + 1;
    size_t best = GAVE_UP;
    Pace best_pace;
    const uint8_t* best_rows = nullptr;
    grow(worker.best_filtered, bytes);
    for (const Way& way : ways) {
        // The adaptive rows are in their place already.
        const bool adaptive = way.filters == RowFilters::adaptive;
        if (!adaptive) {
            filter_rows(p, 0, p.height, way.filters, worker.trial.data(), worker);
        }
        const uint8_t* rows = adaptive ? p.filtered : worker.trial.data();
        Pace pace;
        const size_t size =
            deflate_band(rows, 0, bytes, line, true, for_picture(p, way.effort), worker.tables,
                         worker.trial_compressed, best, best_rows ? &best_pace : nullptr, &pace);
        if (size < best) {
            best = size;
            best_pace = pace;
            std::swap(worker.compressed, worker.trial_compressed);
            if (adaptive) {
                best_rows = p.filtered;
            } else {
                std::memcpy(worker.best_filtered.data(), rows, bytes);
                best_rows = worker.best_filtered.data();
            }
        }
    }
    frame_band(0, 1, worker.compressed.data(), best, best_rows, bytes, band);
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
    // The band's kind and effort follow from the plain estimate; photograph-like rows compare
    // Up and adaptive filters with short matches priced partly as literals.
    double adaptive = 0.0, adaptive_half = 0.0, adaptive_priced_half = 0.0;
    ShortMatches short_matches = UP_SHORT_MATCHES;
    short_matches.as_matches = &adaptive;
    short_matches.half_as_matches = &adaptive_half;
    const double half_bytes = double(bytes / 2);
    const double adaptive_priced =
        estimate_bits(place, bytes, worker.trial_table,
                      {&adaptive_priced_half, -1.0, SURELY_PHOTO_BITS_PER_BYTE * half_bytes, true},
                      short_matches);
    const bool by_halves = adaptive_half > SURELY_PHOTO_BITS_PER_BYTE * half_bytes;
    const double judged_bytes = by_halves ? half_bytes : double(bytes);
    const double judged = by_halves ? adaptive_half : adaptive;
    const auto above = [&](double bits_per_byte) { return judged > bits_per_byte * judged_bytes; };
    Effort& effort = p.efforts[index];
    effort = above(MOSTLY_PHOTO_BITS_PER_BYTE) ? PHOTO_EFFORT : EFFORT;
    if (p.small) {
        const Effort adaptive_effort =
            above(ADAPTIVE_SIX_FROM_BITS_PER_BYTE) ? GRAINY_EFFORT : effort;
        const Effort up_effort = above(UP_SIX_FROM_BITS_PER_BYTE) ? GRAINY_EFFORT : PHOTO_EFFORT;
        // Photograph-like rows try matches of six bytes too, whatever their estimate says.
        const Effort adaptive_six = above(PHOTO_BITS_PER_BYTE) ? GRAINY_EFFORT : adaptive_effort;
        if (adaptive_six.shortest != adaptive_effort.shortest) {
            compress_every_way(p, worker, band, bytes,
                               {{RowFilters::adaptive, adaptive_effort},
                                {RowFilters::adaptive, adaptive_six},
                                {RowFilters::up, up_effort},
                                {RowFilters::none, UNFILTERED_EFFORT}});
        } else {
            compress_every_way(p, worker, band, bytes,
                               {{RowFilters::adaptive, adaptive_effort},
                                {RowFilters::up, up_effort},
                                {RowFilters::none, UNFILTERED_EFFORT}});
        }
        return;
    }
    if (above(PHOTO_BITS_PER_BYTE)) {
        filter_rows(p, first, end, RowFilters::up, worker.trial.data(), worker);
        // Otherwise Up's estimate stops half way when it is already clearly ahead or behind.
        const double low = by_halves ? HUGE_VAL : adaptive_priced_half * (1.0 - UP_HALFWAY_MARGIN);
        const double high = by_halves ? HUGE_VAL : adaptive_priced_half * (1.0 + UP_HALFWAY_MARGIN);
        double up_half = 0.0;
        const double up = estimate_bits(worker.trial.data(), bytes, worker.trial_table,
                                        {&up_half, low, high}, UP_SHORT_MATCHES);
        const bool up_wins = by_halves ? up_half < adaptive_priced_half
                                       : up_half < low || (up_half <= high && up < adaptive_priced);
        if (up_wins) {
            std::memcpy(place, worker.trial.data(), bytes); // Up throughout
        }
        if (above(up_wins ? UP_SIX_FROM_BITS_PER_BYTE : ADAPTIVE_SIX_FROM_BITS_PER_BYTE)) {
            effort = GRAINY_EFFORT;
        }
        return;
    }
    // Unfiltered rows are the picture's own, one after the other.
    const double none =
        estimate_bits(row_at(p, first), (end - first) * p.row_bytes, worker.trial_table);
    if (none < adaptive * NONE_TRIAL_MARGIN) {
        const bool last = index + 1 == band_count;
        filter_rows(p, first, end, RowFilters::none, worker.trial.data(), worker);
        // The likelier winner first: the other gives up once it is larger.
        size_t adaptive_size = GAVE_UP, none_size = GAVE_UP;
        const Effort trial_effort = for_picture(p, UNFILTERED_EFFORT);
        Pace pace;
        if (none < adaptive) {
            none_size =
                deflate_band(worker.trial.data(), 0, bytes, line, last, trial_effort, worker.tables,
                             worker.trial_compressed, GAVE_UP, nullptr, &pace);
            adaptive_size = deflate_band(place, 0, bytes, line, last, trial_effort, worker.tables,
                                         worker.compressed, none_size, &pace);
        } else {
            adaptive_size = deflate_band(place, 0, bytes, line, last, trial_effort, worker.tables,
                                         worker.compressed, GAVE_UP, nullptr, &pace);
            none_size = deflate_band(worker.trial.data(), 0, bytes, line, last, trial_effort,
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
    ~FilteredRowsTold() { filtered.store(true, std::memory_order_release); }
};

void compress_band(const Picture& p, size_t index, size_t band_count, Worker& worker, Band& band) {
    const size_t first = index * p.rows_per_band;
    const size_t end = std::min<size_t>(p.height, first + p.rows_per_band);
    const size_t line = p.row_bytes + 1;
    const size_t start = first * line;
    const size_t input_bytes = (end - first) * line;
    // From the window on, so that positions stay small whatever the picture's size.
    const size_t window = std::min<size_t>(start, WINDOW);
    const size_t written = deflate_band(
        p.filtered + start - window, window, window + input_bytes, line, index + 1 == band_count,
        for_picture(p, p.efforts[index]), worker.tables, worker.compressed);
    frame_band(index, band_count, worker.compressed.data(), written, p.filtered + start,
               input_bytes, band);
}

} // namespace

} // namespace zeplar::png

namespace zeplar {

bool png_has_wider_vectors() {
    return png::processor_has_avx2();
}

namespace {

bool valid_extra(const PngChunk& chunk) {
    return chunk.data.size() <= 0x7FFFFFFFu &&
           std::all_of(chunk.type.begin(), chunk.type.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

EncodedFile encode_file(const PictureView& view, unsigned threads, PngVectors vectors,
                        const std::vector<PngChunk>& extra) {
    using namespace png;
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
        const bool small = size_t{height} * (row_bytes + 1) <= SMALL_PICTURE_BYTES;
        const size_t rows_per_band =
            small ? height : std::max<size_t>(1, BAND_BYTES / (row_bytes + 1));
        const size_t band_count = (height + rows_per_band - 1) / rows_per_band;
        // Every byte is written by the band filters before it is read.
        const std::unique_ptr<uint8_t[]> filtered(new uint8_t[size_t{height} * (row_bytes + 1)]);
        std::vector<Effort> efforts(band_count, EFFORT);
        const Picture picture{
            rgba,           width,          height,
            row_bytes,      rows_per_band,  zeros.data(),
            filtered.get(), efforts.data(), vectors == PngVectors::widest && processor_has_avx2(),
            small};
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
        for (const PngChunk& chunk : extra) {
            total += 12 + chunk.data.size();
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
        // The program's own chunks after the image data, where a reader that does not know
        // them has already read the picture.
        for (const PngChunk& chunk : extra) {
            const char type[5] = {chunk.type[0], chunk.type[1], chunk.type[2], chunk.type[3], '\0'};
            append_chunk(out, type, chunk.data.data(), static_cast<uint32_t>(chunk.data.size()));
        }
        append_chunk(out, "IEND", nullptr, 0);
        return EncodedFile{std::move(out), std::string()};
    } catch (const std::bad_alloc&) {
        return encoding_failed("out of memory");
    }
}

} // namespace

EncodedFile encode_png(const PictureView& view, unsigned threads, PngVectors vectors) {
    return encode_file(view, threads, vectors, {});
}

EncodedFile encode_png(const PictureView& view, const std::vector<PngChunk>& extra,
                       unsigned threads) {
    if (!std::all_of(extra.begin(), extra.end(), valid_extra)) {
        return encoding_failed("a chunk of the program's own is not valid");
    }
    return encode_file(view, threads, PngVectors::widest, extra);
}

} // namespace zeplar
