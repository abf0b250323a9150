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

// Starts run(arg) on a new thread with a stack of stack_bytes; false when the
// system cannot start one.
bool start_thread(Thread& t, void (*run)(void*), void* arg, std::size_t stack_bytes);
// Waits for the thread to end.
void join_thread(Thread& t);

// The processors that this process may run on (1 at least).
int cores();
// The memory that more threads could still take: the physical memory available,
// and on Linux the room left under the address-space limit, whichever is less.
std::uint64_t memory_room();

}  // namespace platform
