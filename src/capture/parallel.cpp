#include "capture/parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace zeplar {

unsigned default_thread_count() {
    return std::max(1u, std::thread::hardware_concurrency());
}

bool run_parallel(size_t count, unsigned threads, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto worker = [&] {
        for (;;) {
            const size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count || failed.load(std::memory_order_relaxed)) {
                return;
            }
            try {
                work(i);
            } catch (...) {
                failed = true;
            }
        }
    };
    const size_t wanted = std::min<size_t>(threads == 0 ? default_thread_count() : threads, count);
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < wanted; ++t) {
        try {
            helpers.emplace_back(worker);
        } catch (...) {
            break; // fewer threads than asked for still do all the work
        }
    }
    worker();
    for (std::thread& h : helpers) {
        h.join();
    }
    return !failed;
}

} // namespace zeplar
