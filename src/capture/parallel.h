#pragma once
// Runs independent pieces of work on several threads. The encoders cut their pictures into
// pieces whose bounds depend on the picture alone, so the result is the same whatever the
// number of threads.
#include <cstddef>
#include <functional>

namespace zeplar {

// The number of threads to use when the caller does not say: one per hardware thread.
unsigned default_thread_count();

// Calls work(i) once for every i in [0, count), on up to `threads` threads (0: the default
// count), the calling thread among them, and returns when all calls have returned. Calls
// for different i may run at the same time; each must touch only what is its own. False
// when a call threw (std::bad_alloc, say): the remaining pieces are then skipped.
bool run_parallel(size_t count, unsigned threads, const std::function<void(size_t)>& work);

} // namespace zeplar
