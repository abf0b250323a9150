#include "parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <vector>

#include "../interrupt/interrupt.h"
#include "../platform/thread.h"

namespace parallel {
namespace {

struct Shared {
  std::size_t count;
  const std::function<void(std::size_t)>* work;
  std::atomic<std::size_t> next{0};  // the next i to take up
  std::atomic<std::size_t> end;      // no work begins at or after it
  std::unique_ptr<std::atomic<bool>[]> done;
  std::vector<std::exception_ptr> failed;  // by i: what work(i) threw
};

// Works on the next i; false when none is left.
bool work_one(Shared& s) {
  std::size_t i = s.next.fetch_add(1);
  if (i >= s.count || i >= s.end.load()) return false;
  try {
    (*s.work)(i);
  } catch (...) {
    s.failed[i] = std::current_exception();
  }
  s.done[i].store(true, std::memory_order_release);
  return true;
}

void worker(void* arg) {
  interrupt::enter_worker();
  while (work_one(*static_cast<Shared*>(arg))) {
  }
}

// The calling thread's side: the results taken in order so far.
struct Taking {
  std::size_t taken = 0;
  bool stopped = false;
  std::exception_ptr thrown;  // what work or take threw
};

// Takes the results that are ready, in order; what work or take threw stops them.
void take_ready(Shared& s, const std::function<bool(std::size_t)>& take, Taking& t) {
  while (!t.stopped && t.taken < s.count && s.done[t.taken].load(std::memory_order_acquire)) {
    std::size_t i = t.taken++;
    try {
      if (s.failed[i]) std::rethrow_exception(s.failed[i]);
      if (take(i)) continue;
    } catch (...) {
      t.thrown = std::current_exception();
    }
    t.stopped = true;
    s.end = i + 1;
  }
}

}  // namespace

int threads(int jobs, std::size_t count) {
  std::uint64_t n = jobs > 0 ? jobs : platform::cores();
  n = std::min<std::uint64_t>(
      {n, count, platform::threads_that_fit(WORKER_BYTES, platform::THREAD_STACK_BYTES)});
  return static_cast<int>(std::max<std::uint64_t>(n, 1));
}

void run(std::size_t count, int threads, const std::function<void(std::size_t)>& work,
         const std::function<bool(std::size_t)>& take) {
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; i++) {
      work(i);
      if (!take(i)) return;
    }
    return;
  }
  Shared s;
  s.count = count;
  s.work = &work;
  s.end = count;
  s.done.reset(new std::atomic<bool>[count]());
  s.failed.resize(count);
  std::vector<platform::Thread> started;
  started.reserve(threads);
  for (int k = 1; k < threads; k++) {
    platform::Thread t;
    if (!platform::start_thread(t, worker, &s)) break;
    started.push_back(t);
  }
  Taking t;
  while (!t.stopped && work_one(s)) take_ready(s, take, t);
  for (platform::Thread& thread : started) platform::join_thread(thread);
  take_ready(s, take, t);
  if (t.thrown) std::rethrow_exception(t.thrown);
}

}  // namespace parallel
