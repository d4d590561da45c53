#include "base/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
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
    run_in_parallel(count, [&](uint32_t i) { runs[i].fetch_add(1); });
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(runs[i].load(), 1) << i;
    }
    EXPECT_EQ(runs[count].load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, EveryTaskOnce, ::testing::Values(0u, 1u, 2u, 7u, 8u, 9u, 300u));

TEST(RunInParallel, JobsFollowingEachOtherNeitherLoseNorRepeatTasks) {
    // Workers that wake late must not take tasks of a job that has ended, nor miss tasks of
    // the next one.
    for (int job = 0; job < 2000; ++job) {
        std::atomic<int> sum{0};
        const uint32_t count = 1 + job % 23;
        run_in_parallel(count, [&](uint32_t i) { sum.fetch_add(static_cast<int>(i) + 1); });
        ASSERT_EQ(sum.load(), static_cast<int>(count * (count + 1) / 2)) << job;
    }
}

TEST(RunInParallel, ATaskMayWaitForALowerOne) {
    // Tasks start in order, so waiting on the one before never waits for a task nobody runs.
    constexpr uint32_t COUNT = 40;
    auto done = std::make_unique<std::atomic<bool>[]>(COUNT);
    for (uint32_t i = 0; i < COUNT; ++i) {
        done[i] = false;
    }
    run_in_parallel(COUNT, [&](uint32_t i) {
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

TEST(RunInParallel, WorkersCalledReadyRunTheNextJobAndLaterOnesAlike) {
    // Ready with a job at once, ready with none for longer than the workers wait awake, and
    // ready twice in a row: every job still runs each task once.
    for (const int pause_ms : {0, 80, 0}) {
        get_ready_for_parallel_work();
        get_ready_for_parallel_work();
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
        std::atomic<int> sum{0};
        run_in_parallel(12, [&](uint32_t i) { sum.fetch_add(static_cast<int>(i)); });
        EXPECT_EQ(sum.load(), 66) << pause_ms;
    }
}

TEST(RunInParallel, ReturnsOnlyWhenEveryTaskHasFinished) {
    std::atomic<int> finished{0};
    run_in_parallel(16, [&](uint32_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        finished.fetch_add(1);
    });
    EXPECT_EQ(finished.load(), 16);
    EXPECT_GE(parallel_width(), 1u);
}

} // namespace
} // namespace zeplar
