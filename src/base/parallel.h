#pragma once
// Work over whole pictures shared out to several threads: the encoders' bands and the blur.
// Creating threads for each job would cost more than the work they share on some systems, so
// the workers are made once, on first use, and wait asleep between jobs. Callers cut their
// work into pieces whose bounds depend on the picture alone, so the result is the same
// whatever the number of threads.
#include <cstddef>
#include <functional>

namespace zeplar {

// One per hardware thread: the most a job runs on, and what it gets when it does not say.
unsigned default_thread_count();

// Work that does little per byte of a picture (the blur) is paced by the memory bus, not the
// processor, beyond this many threads.
inline constexpr unsigned MEMORY_BOUND_THREADS = 8;

// The number of threads run_parallel uses for `count` pieces on up to `threads` threads (0:
// the default count): never more than there are pieces or workers, at least one.
unsigned worker_count(size_t count, unsigned threads);

// Wakes the workers of a job on up to `threads` threads that follows soon (a picture being
// copied now is blurred next), so that they are awake when it comes; they wait for it awake a
// few tens of milliseconds, then sleep again.
void get_ready_for_parallel_work(unsigned threads);

// Calls work(piece, worker) once for every piece in [0, count), on worker_count threads (the
// calling thread among them), and returns when all calls have returned. `worker` is below
// worker_count and a worker runs one piece at a time, so what is kept per worker (scratch
// buffers) needs no lock; pieces must otherwise touch only what is their own. Pieces start in
// index order, so a piece may wait for a lower-numbered one to finish, never for a higher
// one. False when a call threw (std::bad_alloc, say): no piece starts after that, and those
// started before finish first, so the pieces that ran are always the first ones. One job runs
// at a time; a piece must not start a job itself.
bool run_parallel(size_t count, unsigned threads,
                  const std::function<void(size_t piece, unsigned worker)>& work);

} // namespace zeplar
