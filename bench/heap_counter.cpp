/*
 * Replaces the program's global new and delete to measure heap use between a start and a stop
 * call. Allocations and releases each pass through one helper, which updates shared atomic totals
 * only while a flag is on. Starting zeroes the totals, so counts cannot nest.
 */
#include "heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace zeplar::bench {

namespace {

// Worker threads of the code under test allocate too, so everything here is atomic.
std::atomic<bool> COUNTING{false};
std::atomic<size_t> ALLOCATIONS{0};
std::atomic<size_t> BYTES{0};
std::atomic<long long> LIVE{0};
std::atomic<long long> PEAK{0};

void* counted(size_t size) {
    // malloc(0) may return null, which would look like exhaustion below.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) {
        throw std::bad_alloc();
    }
    if (COUNTING.load(std::memory_order_relaxed)) {
        ALLOCATIONS.fetch_add(1, std::memory_order_relaxed);
        BYTES.fetch_add(size, std::memory_order_relaxed);
        // Usable size, since released() gets only the pointer and must subtract the same amount.
        const long long live = LIVE.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                               static_cast<long long>(malloc_usable_size(p));
        long long peak = PEAK.load();
        // A failed exchange reloads peak, so this ends once another thread has stored a higher
        // one.
        while (live > peak && !PEAK.compare_exchange_weak(peak, live)) {
        }
    }
    return p;
}

void released(void* p) {
    if (p && COUNTING.load(std::memory_order_relaxed)) {
        // Freeing a block made before the start can take this below zero, hence the signed type.
        LIVE.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    }
    std::free(p);
}

} // namespace

void start_heap_count() {
    ALLOCATIONS = 0;
    BYTES = 0;
    LIVE = 0;
    PEAK = 0;
    COUNTING = true;
}

HeapCount stop_heap_count() {
    COUNTING = false;
    const long long peak = PEAK.load();
    return HeapCount{ALLOCATIONS.load(), BYTES.load(), peak > 0 ? static_cast<size_t>(peak) : 0};
}

} // namespace zeplar::bench

void* operator new(size_t size) {
    return zeplar::bench::counted(size);
}
void* operator new[](size_t size) {
    return zeplar::bench::counted(size);
}
void operator delete(void* p) noexcept {
    zeplar::bench::released(p);
}
void operator delete[](void* p) noexcept {
    zeplar::bench::released(p);
}
void operator delete(void* p, size_t) noexcept {
    zeplar::bench::released(p);
}
void operator delete[](void* p, size_t) noexcept {
    zeplar::bench::released(p);
}
