#pragma once
// The row filters of the PNG encoder: each row's bytes as residues against the bytes left of,
// above and above left of them, which the deflate stream packs smaller than the pixels.
#include <cstddef>
#include <cstdint>

namespace zeplar::png {

// How a band's rows are filtered. Adaptive rows suit photographs and gradients; rendered
// text and flat colours often compress better unfiltered, where a repeated word or glyph
// stays the same bytes wherever it appears; some photographs do best with Up throughout.
enum class RowFilters : uint8_t { adaptive, none, up };

// One row filtered into out[0] (the filter type) and out[1..n]. Adaptive: of the five
// filters, the one whose residues are smallest in sum wins; ties go to the lower type, so
// the choice depends on the pixels alone. prev is the row above (zeros above the first
// row); kept holds 4 x n bytes of scratch. `wide`: the scores are taken with AVX2.
void filter_row(RowFilters mode, const uint8_t* row, const uint8_t* prev, size_t n, uint8_t* out,
                uint8_t* kept, bool wide);

// Whether filter_row may be asked for `wide` scores: the processor has AVX2 (asked once).
bool processor_has_avx2();

} // namespace zeplar::png
