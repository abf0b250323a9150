#pragma once
// Threads through the system's own interface (pthreads, or Windows' threads
// with the C runtime's _beginthreadex), so that no thread library ships
// beside the Windows programs, and what the machine offers them.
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

// The processors that this process may run on (1 at least).
int cores();
// How many threads (this one among them) the memory holds when each may take
// `bytes` and each new one has a stack of stack_bytes: by the physical memory
// available, and on Linux by the room under the address-space limit, where a
// new thread also reserves a malloc arena of its own.
std::uint64_t threads_that_fit(std::uint64_t bytes, std::size_t stack_bytes);

}  // namespace platform
