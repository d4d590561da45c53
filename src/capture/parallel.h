#pragma once
// Runs independent pieces of work on several threads. The encoders cut their pictures into
// pieces whose bounds depend on the picture alone, so the result is the same whatever the
// number of threads.
#include <cstddef>
#include <functional>

namespace zeplar {

// The number of threads to use when the caller does not say: one per hardware thread.
unsigned default_thread_count();

// The number of workers run_parallel uses for `count` pieces on up to `threads` threads (0:
// the default count): never more than there are pieces, at least one.
unsigned worker_count(size_t count, unsigned threads);

// Calls work(piece, worker) once for every piece in [0, count), on worker_count workers (the
// calling thread among them), and returns when all calls have returned. A worker runs one
// piece at a time, so what is kept per worker (scratch buffers) needs no lock; pieces must
// otherwise touch only what is their own. False when a call threw (std::bad_alloc, say):
// the remaining pieces are then skipped.
bool run_parallel(size_t count, unsigned threads,
                  const std::function<void(size_t piece, unsigned worker)>& work);

} // namespace zeplar
