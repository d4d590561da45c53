#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace zeplar {

namespace {

// How long workers woken ahead of a job wait for it awake before they sleep again.
constexpr auto WAIT_AWAKE = std::chrono::milliseconds(50);

using Work = std::function<void(size_t, unsigned)>;

struct Pool {
    std::mutex job_lock; // one job at a time
    std::mutex lock;     // guards job, work, count, width, call and ready_width
    // One per worker, so that a job wakes only the workers it uses: worker i wakes 2i and
    // 2i + 1, which wakes them all sooner than one thread could.
    std::unique_ptr<std::condition_variable[]> wakes;
    uint32_t job = 0;
    uint32_t call = 0;        // grows by one per call to be ready for a job
    unsigned ready_width = 0; // the threads of the job that call was for
    const Work* work = nullptr;
    size_t count = 0;
    unsigned width = 0; // the job's threads: the caller is 0, workers below this join in
    // The job's number in the high half and the next piece's index in the low half, claimed
    // together: a worker that wakes after its job has ended claims nothing, and never reads
    // work that has gone. FAILED in the low half stops the claims.
    std::atomic<uint64_t> claim{0};
    std::atomic<size_t> finished{0};
    unsigned workers = 0; // numbered 1 to workers
};

// A piece threw: no piece is handed out after it. Being part of the claim, it tells every
// piece apart as handed out before (it runs) or never handed out, so a piece that waits for
// a lower one never waits for one that is skipped.
constexpr uint64_t FAILED = uint64_t{1} << 31;

uint32_t index_in_claim(uint64_t claim) {
    return static_cast<uint32_t>(claim & (FAILED - 1));
}

// Claims and runs pieces of job until none is left or one has thrown.
void take_pieces(Pool& pool, uint32_t job, const Work& work, size_t count, unsigned worker) {
    uint64_t c = pool.claim.load();
    for (;;) {
        if (static_cast<uint32_t>(c >> 32) != job || (c & FAILED) != 0 ||
            index_in_claim(c) >= count) {
            return;
        }
        if (pool.claim.compare_exchange_weak(c, c + 1)) {
            try {
                work(index_in_claim(c), worker);
            } catch (...) {
                pool.claim.fetch_or(FAILED);
            }
            pool.finished.fetch_add(1, std::memory_order_release);
            c = pool.claim.load();
        }
    }
}

uint32_t job_in_claim(const Pool& pool) {
    return static_cast<uint32_t>(pool.claim.load() >> 32);
}

// Wakes the workers below `width` that `id` passes the wake on to.
void wake_next(Pool& pool, unsigned id, unsigned width) {
    for (const unsigned next : {2 * id, 2 * id + 1}) {
        if (next > id && next < width && next <= pool.workers) {
            pool.wakes[next].notify_one();
        }
    }
}

void serve(Pool& pool, unsigned id) {
    uint32_t seen = 0;
    uint32_t calls_seen = 0;
    for (;;) {
        const Work* work = nullptr;
        size_t count = 0;
        bool ready = false;
        unsigned width = 0;
        {
            std::unique_lock<std::mutex> hold(pool.lock);
            pool.wakes[id].wait(hold, [&] { return pool.job != seen || pool.call != calls_seen; });
            if (pool.call != calls_seen) {
                calls_seen = pool.call;
                width = pool.ready_width;
                ready = id < width;
            }
            if (pool.job != seen) {
                seen = pool.job;
                width = pool.width;
                ready = false;
                if (id < width) {
                    work = pool.work;
                    count = pool.count;
                }
            }
        }
        // The caller wakes one worker and gets on; the workers wake each other, which can
        // take longer than the job itself.
        wake_next(pool, id, width);
        if (work) {
            take_pieces(pool, seen, *work, count, id);
            continue;
        }
        if (!ready) {
            continue;
        }
        // Called ready: wait awake for the job, which will not have to wake anybody.
        const auto until = std::chrono::steady_clock::now() + WAIT_AWAKE;
        while (job_in_claim(pool) == seen && std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
        }
    }
}

// Made on first use and never destroyed: its workers sleep between jobs and end with the
// process, which may end without running destructors.
Pool& pool() {
    static Pool* const made = [] {
        auto* p = new Pool;
        const unsigned wanted = default_thread_count() - 1;
        p->wakes = std::make_unique<std::condition_variable[]>(wanted + 1);
        for (unsigned i = 0; i < wanted; ++i) {
            try {
                std::thread(serve, std::ref(*p), p->workers + 1).detach();
                ++p->workers;
            } catch (...) {
                break; // fewer workers: the calling thread does the rest
            }
        }
        return p;
    }();
    return *made;
}

bool run_here(size_t count, const Work& work) {
    for (size_t i = 0; i < count; ++i) {
        try {
            work(i, 0);
        } catch (...) {
            return false;
        }
    }
    return true;
}

} // namespace

unsigned default_thread_count() {
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned worker_count(size_t count, unsigned threads) {
    const size_t asked = threads == 0 ? default_thread_count() : threads;
    const size_t width = std::min({asked, count, size_t{pool().workers} + 1});
    return static_cast<unsigned>(std::max<size_t>(width, 1));
}

void get_ready_for_parallel_work(unsigned threads) {
    Pool& p = pool();
    if (p.workers == 0) {
        return;
    }
    const unsigned width = threads == 0 ? default_thread_count() : threads;
    {
        std::lock_guard<std::mutex> hold(p.lock);
        ++p.call;
        p.ready_width = width;
    }
    wake_next(p, 0, width);
}

bool run_parallel(size_t count, unsigned threads, const Work& work) {
    const unsigned width = worker_count(count, threads);
    // A piece's index shares the claim with the job's number.
    if (width <= 1 || count >= FAILED) {
        return run_here(count, work);
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> one_job(p.job_lock);
    uint32_t job = 0;
    {
        std::lock_guard<std::mutex> hold(p.lock);
        job = ++p.job;
        p.work = &work;
        p.count = count;
        p.width = width;
        p.finished = 0;
        p.claim = uint64_t{job} << 32;
    }
    wake_next(p, 0, width);
    take_pieces(p, job, work, count, 0);
    // No piece is handed out any more: all were, or one threw. The last ones handed out may
    // still run on workers; they are short, so wait awake.
    const size_t handed_out = std::min<size_t>(count, index_in_claim(p.claim.load()));
    while (p.finished.load(std::memory_order_acquire) < handed_out) {
        std::this_thread::yield();
    }
    return (p.claim.load() & FAILED) == 0;
}

} // namespace zeplar
