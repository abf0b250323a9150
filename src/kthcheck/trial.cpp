// trial::run: the watch that reads the clock between a form's operations, and the CPU clock,
// read seldom enough that reading it costs the run next to nothing.
#include "trial.h"

#include <chrono>

#include "../platform/thread.h"

namespace trial {
namespace {

// The thread's CPU time, read again only once a millisecond of wall time has passed since
// the last read: a read of the steady clock costs far less. Between reads it gives the last
// one, which is never more than the time used, so that a run is never stopped early.
class Cpu : public Clock {
 public:
  double start() override {
    read_ = std::chrono::steady_clock::now();
    return last_ = platform::thread_cpu_seconds();
  }
  double seconds() override {
    auto now = std::chrono::steady_clock::now();
    if (now - read_ >= std::chrono::milliseconds(1))
      last_ = platform::thread_cpu_seconds(), read_ = now;
    return last_;
  }

 private:
  std::chrono::steady_clock::time_point read_{};
  double last_ = 0;
};

// Reads the clock at each call (a call every 16 operations).
class Stopwatch : public forms::Watch {
 public:
  Stopwatch(Clock& clock, double budget) : clock_(clock), budget_(budget) {
    start_ = clock_.start();
  }
  bool over() override {
    calls_++;
    return stopped_ = stopped_ || clock_.seconds() - start_ >= budget_;
  }
  double elapsed() { return clock_.seconds() - start_; }
  bool stopped() const { return stopped_; }
  long long calls() const { return calls_; }

 private:
  Clock& clock_;
  double budget_, start_;
  long long calls_ = 0;
  bool stopped_ = false;
};

}  // namespace

Clock& cpu() {
  static Cpu c;
  return c;
}

Timing run(const forms::Form& f, int variant, const forms::Ops& ops, double budget, Clock& clock) {
  Stopwatch w(clock, budget);
  f.run(ops, variant, w);
  Timing r;
  r.seconds = w.elapsed();
  r.reached = w.stopped() || r.seconds >= budget;
  double done = 16.0 * static_cast<double>(w.calls()) / static_cast<double>(ops.size() + 1);
  r.near = w.stopped() ? done > 0.95 : r.seconds > 0.95 * budget;
  return r;
}

}  // namespace trial
