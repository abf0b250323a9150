#pragma once
// Work on the tests of a set on several threads, with the results taken in
// set order on the calling thread, so that what is printed is the same for
// any number of threads.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace parallel {

// What one worker may need on the largest test: its bytes, its script, the
// tables of its check, and the thread's stack.
constexpr std::uint64_t WORKER_BYTES = 65ull << 20;

// The threads for count tests: jobs (0: one per core), fewer where memory
// would not hold them, never more than the tests, 1 at least.
int threads(int jobs, std::size_t count);

// Calls work(i) for each i in 0 .. count - 1 on up to `threads` threads (this
// one among them) and take(i) on this thread for each i in order once work(i)
// has returned. When take returns false, work begins on no later i and take
// is called for none. A thread that cannot be started leaves the work to the
// others. Returns once every thread has ended; an exception of work(i) is
// thrown from here in take(i)'s place.
void run(std::size_t count, int threads, const std::function<void(std::size_t)>& work,
         const std::function<bool(std::size_t)>& take);

}  // namespace parallel
