// thread.h on Windows: _beginthreadex, the processors of the affinity mask and
// the physical memory that more threads could take, a thread's CPU time.
#include <process.h>
#include <windows.h>

#include <new>

#include "thread.h"

namespace platform {
namespace {

struct Start {
  void (*run)(void*);
  void* arg;
};

unsigned __stdcall trampoline(void* p) {
  Start s = *static_cast<Start*>(p);
  delete static_cast<Start*>(p);
  s.run(s.arg);
  return 0;
}

}  // namespace

bool start_thread(Thread& t, void (*run)(void*), void* arg, std::size_t stack_bytes) {
  Start* s = new (std::nothrow) Start{run, arg};
  if (!s) return false;
  t.handle = _beginthreadex(nullptr, static_cast<unsigned>(stack_bytes), trampoline, s,
                            STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (t.handle == 0) delete s;
  return t.handle != 0;
}

void join_thread(Thread& t) {
  HANDLE h = reinterpret_cast<HANDLE>(t.handle);
  WaitForSingleObject(h, INFINITE);
  CloseHandle(h);
}

int cores() {
  DWORD_PTR process, system;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process) {
    int n = 0;
    for (; process; process &= process - 1) n++;
    return n;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

std::uint64_t threads_that_fit(std::uint64_t bytes, std::size_t stack_bytes) {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  std::uint64_t physical = status.ullAvailPhys / bytes,
                virt = status.ullAvailVirtual / (bytes + stack_bytes);
  return physical < virt ? physical : virt;
}

// GetThreadTimes counts in 100 ns units, advanced at each clock tick (about 16 ms).
double thread_cpu_seconds() {
  FILETIME created, ended, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
  auto ticks = [](const FILETIME& f) {
    return static_cast<double>((static_cast<std::uint64_t>(f.dwHighDateTime) << 32) |
                               f.dwLowDateTime);
  };
  return 1e-7 * (ticks(kernel) + ticks(user));
}

}  // namespace platform
