/*
 * Workers draw piece numbers from one shared atomic counter until it passes the count or a shared
 * flag reports that a call threw.
 */
#include "capture/parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace zeplar {

unsigned default_thread_count() {
    // hardware_concurrency may return 0 when the number is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned worker_count(size_t count, unsigned threads) {
    const size_t wanted = std::min<size_t>(threads == 0 ? default_thread_count() : threads, count);
    // 8 threads for 3 pieces give 3 workers; 0 pieces still give 1, the caller.
    return static_cast<unsigned>(std::max<size_t>(wanted, 1));
}

bool run_parallel(size_t count, unsigned threads,
                  const std::function<void(size_t piece, unsigned worker)>& work) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto worker = [&](unsigned id) {
        for (;;) {
            // Relaxed order is enough: the increment alone makes each number unique, and the joins
            // publish the results.
            const size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count || failed.load(std::memory_order_relaxed)) {
                return;
            }
            try {
                work(i, id);
            } catch (...) {
                // An exception leaving a helper thread would end the process.
                failed = true;
            }
        }
    };
    const unsigned workers = worker_count(count, threads);
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < workers; ++t) {
        try {
            helpers.emplace_back(worker, t);
        } catch (...) {
            break; // fewer threads than asked for still do all the work
        }
    }
    worker(0);
    // Helpers use this call's locals by reference, so they must finish before it returns.
    for (std::thread& h : helpers) {
        h.join();
    }
    return !failed;
}

} // namespace zeplar
