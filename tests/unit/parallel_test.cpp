#include "base/parallel.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace zeplar {
namespace {

class EveryTaskOnce : public ::testing::TestWithParam<uint32_t> {};

TEST_P(EveryTaskOnce, RunsEachIndexExactlyOnce) {
    const uint32_t count = GetParam();
    auto runs = std::make_unique<std::atomic<int>[]>(count + 1);
    for (uint32_t i = 0; i <= count; ++i) {
        runs[i] = 0;
    }
    run_parallel(count, 0, [&](size_t i, unsigned) { runs[i].fetch_add(1); });
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(runs[i].load(), 1) << i;
    }
    EXPECT_EQ(runs[count].load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, EveryTaskOnce, ::testing::Values(0u, 1u, 2u, 7u, 8u, 9u, 300u));

TEST(RunParallel, JobsFollowingEachOtherNeitherLoseNorRepeatTasks) {
    // Workers that wake late must not take tasks of a job that has ended, nor miss tasks of
    // the next one.
    for (int job = 0; job < 2000; ++job) {
        std::atomic<int> sum{0};
        const uint32_t count = 1 + job % 23;
        run_parallel(count, 0, [&](size_t i, unsigned) { sum.fetch_add(static_cast<int>(i) + 1); });
        ASSERT_EQ(sum.load(), static_cast<int>(count * (count + 1) / 2)) << job;
    }
}

TEST(RunParallel, ATaskMayWaitForALowerOne) {
    // Tasks start in order, so waiting on the one before never waits for a task nobody runs.
    constexpr uint32_t COUNT = 40;
    auto done = std::make_unique<std::atomic<bool>[]>(COUNT);
    for (uint32_t i = 0; i < COUNT; ++i) {
        done[i] = false;
    }
    run_parallel(COUNT, 0, [&](size_t i, unsigned) {
        if (i > 0) {
            while (!done[i - 1].load()) {
                std::this_thread::yield();
            }
        }
        done[i] = true;
    });
    for (uint32_t i = 0; i < COUNT; ++i) {
        EXPECT_TRUE(done[i].load()) << i;
    }
}

TEST(RunParallel, APieceWaitingForTheOneBeforeEndsWhenALowerOneThrew) {
    // Each piece tells it is done even when it throws; the pieces after the one that threw
    // either run, and find the one before them done, or never start.
    constexpr uint32_t COUNT = 64;
    for (int job = 0; job < 300; ++job) {
        auto done = std::make_unique<std::atomic<bool>[]>(COUNT);
        for (uint32_t i = 0; i < COUNT; ++i) {
            done[i] = false;
        }
        const size_t throwing = 1 + job % (COUNT - 1);
        const bool whole = run_parallel(COUNT, 0, [&](size_t i, unsigned) {
            struct Tell {
                std::atomic<bool>& flag;
                ~Tell() { flag = true; }
            } tell{done[i]};
            if (i > 0) {
                while (!done[i - 1].load()) {
                    std::this_thread::yield();
                }
            }
            if (i == throwing) {
                throw std::bad_alloc();
            }
        });
        ASSERT_FALSE(whole) << job;
    }
}

TEST(RunParallel, WorkersCalledReadyRunTheNextJobAndLaterOnesAlike) {
    // Ready with a job at once, ready with none for longer than the workers wait awake, and
    // ready twice in a row: every job still runs each task once.
    for (const int pause_ms : {0, 80, 0}) {
        get_ready_for_parallel_work(0);
        get_ready_for_parallel_work(MEMORY_BOUND_THREADS);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
        std::atomic<int> sum{0};
        run_parallel(12, 0, [&](size_t i, unsigned) { sum.fetch_add(static_cast<int>(i)); });
        EXPECT_EQ(sum.load(), 66) << pause_ms;
    }
}

TEST(RunParallel, ReturnsOnlyWhenEveryTaskHasFinished) {
    std::atomic<int> finished{0};
    run_parallel(16, 0, [&](size_t, unsigned) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        finished.fetch_add(1);
    });
    EXPECT_EQ(finished.load(), 16);
    EXPECT_GE(worker_count(16, 0), 1u);
}

// Scratch kept per worker needs no lock: every worker number is below worker_count, no number
// runs two pieces at once, and no more threads run than were asked for.
struct WidthCase {
    const char* name;
    size_t count;
    unsigned threads;
};

class WorkerNumbers : public ::testing::TestWithParam<WidthCase> {};

TEST_P(WorkerNumbers, StayBelowTheCountAndRunOnePieceAtATime) {
    const WidthCase& c = GetParam();
    const unsigned width = worker_count(c.count, c.threads);
    ASSERT_GE(width, 1u);
    EXPECT_LE(width, std::max<size_t>(c.count, 1));
    EXPECT_LE(width, c.threads == 0 ? default_thread_count() : c.threads);
    auto busy = std::make_unique<std::atomic<int>[]>(width);
    for (unsigned w = 0; w < width; ++w) {
        busy[w] = 0;
    }
    std::atomic<int> running{0}, most{0}, wrong{0}, runs{0};
    run_parallel(c.count, c.threads, [&](size_t, unsigned worker) {
        if (worker >= width || busy[worker].fetch_add(1) != 0) {
            wrong.fetch_add(1);
            return;
        }
        const int now = running.fetch_add(1) + 1;
        for (int m = most.load(); now > m && !most.compare_exchange_weak(m, now);) {
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        running.fetch_sub(1);
        busy[worker].fetch_sub(1);
        runs.fetch_add(1);
    });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(runs.load(), static_cast<int>(c.count));
    EXPECT_LE(most.load(), static_cast<int>(width));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerNumbers,
    ::testing::Values(WidthCase{"one_piece", 1, 0}, WidthCase{"two_threads", 40, 2},
                      WidthCase{"three_threads", 300, 3}, WidthCase{"every_thread", 300, 0},
                      WidthCase{"more_threads_than_pieces", 5, 64}, WidthCase{"one_thread", 30, 1}),
    test::CaseName());

// A piece that throws (memory running out, say) fails the job: the pieces not yet started are
// skipped, the caller learns of it, and the next job runs whole.
TEST_P(WorkerNumbers, AThrowingPieceFailsTheJobAndSkipsThoseNotStarted) {
    const WidthCase& c = GetParam();
    std::atomic<int> runs{0};
    std::atomic<bool> thrown{false};
    auto ran = std::make_unique<std::atomic<bool>[]>(c.count);
    for (size_t i = 0; i < c.count; ++i) {
        ran[i] = false;
    }
    const bool done = run_parallel(c.count, c.threads, [&](size_t i, unsigned) {
        ran[i] = true;
        runs.fetch_add(1);
        if (i == 0) {
            thrown = true;
            throw std::bad_alloc();
        }
        while (!thrown.load()) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    EXPECT_FALSE(done);
    // Piece 0 starts first; by the time it has thrown, every other thread has one piece going
    // at most, and none starts another.
    EXPECT_LE(runs.load(), static_cast<int>(worker_count(c.count, c.threads)));
    // The pieces that ran are the first ones, so a piece waiting for the one before it never
    // waits for one that was skipped.
    for (size_t i = 0; i < c.count; ++i) {
        EXPECT_EQ(ran[i].load(), i < static_cast<size_t>(runs.load())) << i;
    }
    std::atomic<int> after{0};
    EXPECT_TRUE(run_parallel(c.count, c.threads, [&](size_t, unsigned) { after.fetch_add(1); }));
    EXPECT_EQ(after.load(), static_cast<int>(c.count));
}

} // namespace
} // namespace zeplar
