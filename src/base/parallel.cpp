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

// What the caller tells one worker, under the worker's own lock: woken workers then never
// queue for a lock they share, which on a busy machine cost more than the job itself.
struct Mailbox {
    std::mutex lock;
    std::condition_variable wake;
    uint32_t job = 0;         // the latest job this worker is asked to join
    uint32_t call = 0;        // grows by one per call to be ready for a job
    uint32_t ready_after = 0; // the job before the one that call was for
    const Work* work = nullptr;
    size_t count = 0;
};

struct Pool {
    std::mutex job_lock;                  // one job at a time
    std::unique_ptr<Mailbox[]> mailboxes; // one per worker, by worker number
    uint32_t job = 0;                     // the latest job's number, under job_lock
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

// Asks workers 1 to width - 1 to join `job`, or, with work null, to be ready for the job
// after it. The caller wakes each itself: workers waking each other in turn added one
// wake-up's delay per step, several milliseconds in all when the processors had gone idle.
void tell_workers(Pool& pool, unsigned width, uint32_t job, const Work* work, size_t count) {
    for (unsigned id = 1; id < width && id <= pool.workers; ++id) {
        Mailbox& box = pool.mailboxes[id];
        {
            std::lock_guard<std::mutex> hold(box.lock);
            if (work) {
                box.job = job;
                box.work = work;
                box.count = count;
            } else {
                ++box.call;
                box.ready_after = job;
            }
        }
        box.wake.notify_one();
    }
}

void serve(Pool& pool, unsigned id) {
    Mailbox& box = pool.mailboxes[id];
    uint32_t seen = 0;
    uint32_t calls_seen = 0;
    for (;;) {
        const Work* work = nullptr;
        size_t count = 0;
        bool ready = false;
        uint32_t ready_after = 0;
        {
            std::unique_lock<std::mutex> hold(box.lock);
            box.wake.wait(hold, [&] { return box.job != seen || box.call != calls_seen; });
            ready = box.call != calls_seen;
            calls_seen = box.call;
            ready_after = box.ready_after;
            if (box.job != seen) {
                seen = box.job;
                work = box.work;
                count = box.count;
                ready = false;
            }
        }
        if (work) {
            take_pieces(pool, seen, *work, count, id);
            continue;
        }
        if (!ready) {
            continue;
        }
        // Called ready: wait awake for the job, which then finds this worker running.
        const auto until = std::chrono::steady_clock::now() + WAIT_AWAKE;
        while (job_in_claim(pool) == ready_after && std::chrono::steady_clock::now() < until) {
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
        p->mailboxes = std::make_unique<Mailbox[]>(wanted + 1);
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
    // The latest job started, read from the claim: waiting for the job lock would hold this
    // caller until a job running elsewhere ends.
    tell_workers(p, threads == 0 ? default_thread_count() : threads, job_in_claim(p), nullptr, 0);
}

bool run_parallel(size_t count, unsigned threads, const Work& work) {
    const unsigned width = worker_count(count, threads);
    // A piece's index shares the claim with the job's number.
    if (width <= 1 || count >= FAILED) {
        return run_here(count, work);
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> one_job(p.job_lock);
    const uint32_t job = ++p.job;
    p.finished = 0;
    p.claim = uint64_t{job} << 32;
    tell_workers(p, width, job, &work, count);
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
