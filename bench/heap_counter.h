#pragma once
// Counts what the heap hands out while counting is on: every operator new of the benchmark
// program goes through here, on any thread. Live bytes are followed with the allocator's own
// block sizes, so the peak is the most the counted code held at once beyond what was live when
// counting began.
#include <cstddef>

namespace zeplar::bench {

struct HeapCount {
    size_t allocations = 0;
    size_t bytes = 0;      // asked for, in all
    size_t peak_bytes = 0; // most held at once above the starting level
};

// Starts counting from zero.
void start_heap_count();
// Stops counting and gives the figures since the start.
HeapCount stop_heap_count();

} // namespace zeplar::bench
