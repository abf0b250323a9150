#pragma once
// Threads through the system's own interface (pthreads, or Windows' threads
// with the C runtime's _beginthreadex), so that no thread library ships
// beside the Windows programs, what the machine offers them, and a thread's CPU time.
#include <cstddef>
#include <cstdint>

namespace platform {

struct Thread {
  std::uintptr_t handle = 0;
};

// The stack of a thread that start_thread starts, unless told otherwise: its
// own size, never the stack limit (ulimit -s), which may be a few KiB or unlimited.
constexpr std::size_t THREAD_STACK_BYTES = 4 << 20;

// Starts run(arg) on a new thread with a stack of stack_bytes; false when the
// system cannot start one, or not with that stack.
bool start_thread(Thread& t, void (*run)(void*), void* arg,
                  std::size_t stack_bytes = THREAD_STACK_BYTES);
// Waits for the thread to end.
void join_thread(Thread& t);

// The processors that this process may run on (1 at least): its affinity mask on
// both systems, such as taskset or start /affinity set it. The one count of
// processors for every program (kthgen's workers, the set's checks, kthrun's runs).
int cores();
// How many threads (this one among them) the memory holds when each may take
// `bytes` and each new one has a stack of stack_bytes: by the physical memory
// available, and on Linux by the room under the address-space limit, where a
// new thread also reserves a malloc arena of its own.
std::uint64_t threads_that_fit(std::uint64_t bytes, std::size_t stack_bytes);

// The CPU time that the calling thread has used, in seconds (user and system).
double thread_cpu_seconds();

}  // namespace platform
