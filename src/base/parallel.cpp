#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zeplar {

namespace {

// Beyond this the memory bus, not the processor, sets the pace of picture-sized work.
constexpr unsigned MOST_THREADS = 8;
// How long workers woken ahead of a job wait for it awake before they sleep again.
constexpr auto WAIT_AWAKE = std::chrono::milliseconds(50);

using Task = std::function<void(uint32_t)>;

struct Pool {
    std::mutex job_lock; // one job at a time
    std::mutex lock;     // guards job, task, count and call
    std::condition_variable wake;
    uint32_t job = 0;
    uint32_t call = 0; // grows by one per call to be ready for a job
    const Task* task = nullptr;
    uint32_t count = 0;
    // The job's number in the high half and the next task's index in the low half, claimed
    // together: a worker that wakes after its job has ended claims nothing, and never reads
    // a task that has gone.
    std::atomic<uint64_t> claim{0};
    std::atomic<uint32_t> finished{0};
    unsigned workers = 0;
};

// Claims and runs tasks of job until none is left.
void take_tasks(Pool& pool, uint32_t job, const Task& task, uint32_t count) {
    uint64_t c = pool.claim.load();
    for (;;) {
        const uint32_t index = static_cast<uint32_t>(c);
        if (static_cast<uint32_t>(c >> 32) != job || index >= count) {
            return;
        }
        if (pool.claim.compare_exchange_weak(c, c + 1)) {
            task(index);
            pool.finished.fetch_add(1, std::memory_order_release);
            c = pool.claim.load();
        }
    }
}

uint32_t job_in_claim(const Pool& pool) {
    return static_cast<uint32_t>(pool.claim.load() >> 32);
}

void work(Pool& pool) {
    uint32_t seen = 0;
    uint32_t calls_seen = 0;
    for (;;) {
        const Task* task = nullptr;
        uint32_t count = 0;
        {
            std::unique_lock<std::mutex> hold(pool.lock);
            pool.wake.wait(hold, [&] { return pool.job != seen || pool.call != calls_seen; });
            calls_seen = pool.call;
            if (pool.job != seen) {
                seen = pool.job;
                task = pool.task;
                count = pool.count;
            }
        }
        // The caller wakes one worker and gets on; that worker wakes the rest, which can take
        // longer than the job itself.
        pool.wake.notify_all();
        if (task) {
            take_tasks(pool, seen, *task, count);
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
        const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
        const unsigned wanted = std::min(hardware, MOST_THREADS) - 1;
        for (unsigned i = 0; i < wanted; ++i) {
            try {
                std::thread(work, std::ref(*p)).detach();
                ++p->workers;
            } catch (...) {
                break; // fewer workers: the calling thread does the rest
            }
        }
        return p;
    }();
    return *made;
}

} // namespace

unsigned parallel_width() {
    return pool().workers + 1;
}

void get_ready_for_parallel_work() {
    Pool& p = pool();
    if (p.workers == 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> hold(p.lock);
        ++p.call;
    }
    p.wake.notify_one();
}

void run_in_parallel(uint32_t count, const std::function<void(uint32_t)>& task) {
    Pool& p = pool();
    if (count <= 1 || p.workers == 0) {
        for (uint32_t i = 0; i < count; ++i) {
            task(i);
        }
        return;
    }
    std::lock_guard<std::mutex> one_job(p.job_lock);
    uint32_t job = 0;
    {
        std::lock_guard<std::mutex> hold(p.lock);
        job = ++p.job;
        p.task = &task;
        p.count = count;
        p.finished = 0;
        p.claim = uint64_t{job} << 32;
    }
    p.wake.notify_one();
    take_tasks(p, job, task, count);
    // The last tasks may still run on workers; they are short, so wait awake.
    while (p.finished.load(std::memory_order_acquire) < count) {
        std::this_thread::yield();
    }
}

} // namespace zeplar
