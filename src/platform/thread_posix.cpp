// thread.h on Linux: pthreads, the processors of the affinity mask, and the memory
// that more threads could take (the physical memory, the address-space limit).
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "thread.h"

namespace platform {
namespace {

struct Start {
  void (*run)(void*);
  void* arg;
};

void* trampoline(void* p) {
  Start s = *static_cast<Start*>(p);
  delete static_cast<Start*>(p);
  s.run(s.arg);
  return nullptr;
}

// A number in kB from a line "NAME: N kB" of a file under /proc, or 0.
std::uint64_t proc_kb(const char* file, const char* name) {
  std::FILE* f = std::fopen(file, "r");
  if (!f) return 0;
  char line[256];
  unsigned long long kb = 0;
  std::size_t n = std::strlen(name);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, name, n) == 0 && std::sscanf(line + n, " %llu", &kb) == 1) break;
  std::fclose(f);
  return kb * 1024;
}

}  // namespace

bool start_thread(Thread& t, void (*run)(void*), void* arg, std::size_t stack_bytes) {
  Start* s = new (std::nothrow) Start{run, arg};
  if (!s) return false;
  pthread_attr_t attr;
  pthread_t id;
  bool ok = pthread_attr_init(&attr) == 0;
  if (ok) {  // without a size of its own a thread takes the stack limit's
    ok = pthread_attr_setstacksize(&attr, stack_bytes) == 0 &&
         pthread_create(&id, &attr, trampoline, s) == 0;
    pthread_attr_destroy(&attr);
  }
  if (!ok) {
    delete s;
    return false;
  }
  t.handle = static_cast<std::uintptr_t>(id);
  return true;
}

void join_thread(Thread& t) { pthread_join(static_cast<pthread_t>(t.handle), nullptr); }

int cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

std::uint64_t threads_that_fit(std::uint64_t bytes, std::size_t stack_bytes) {
  std::uint64_t room = proc_kb("/proc/meminfo", "MemAvailable:");
  if (room == 0)
    room = static_cast<std::uint64_t>(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  std::uint64_t fit = room / bytes;
  struct rlimit as;
  if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) {
    const std::uint64_t ARENA = 64ull << 20;  // glibc's heap per thread, reserved whole
    std::uint64_t used = proc_kb("/proc/self/status", "VmSize:");
    if (as.rlim_cur <= used + bytes) return 0;
    std::uint64_t left = as.rlim_cur - used - bytes;  // once this thread has its bytes
    fit = std::min(fit, 1 + left / (bytes + stack_bytes + ARENA));
  }
  return fit;
}

}  // namespace platform
