#pragma once
// A few worker threads for work over whole pictures (the blurred copy made at every show).
// Creating threads for each show would cost more than the work they share on some systems,
// so the workers are made once, on first use, and wait asleep between jobs.
#include <cstdint>
#include <functional>

namespace zeplar {

// How many tasks of one job run at once at most: the workers and the calling thread.
unsigned parallel_width();

// Wakes the workers ahead of a job that follows soon (a picture being copied now is blurred
// next), so that they are awake when it comes; they wait for it awake a few tens of
// milliseconds, then sleep again.
void get_ready_for_parallel_work();

// Runs task(0) to task(count - 1), each exactly once, on the calling thread and whichever
// workers join in, and returns when all have finished. Tasks start in index order, so a task
// may wait for a lower-numbered one to finish (it is running or done by then), never for a
// higher one. The caller never waits for a worker that has not started a task: a slow wake
// only means fewer helpers. One job runs at a time; a task must not start a job itself.
void run_in_parallel(uint32_t count, const std::function<void(uint32_t)>& task);

} // namespace zeplar
