// trial::run: the watch that reads the clock between a form's operations, seldom enough that
// reading it costs the run next to nothing.
#include "trial.h"

#include "../platform/thread.h"

namespace trial {
namespace {

class Cpu : public Clock {
 public:
  double seconds() override { return platform::thread_cpu_seconds(); }
};

// Reads the clock every `stride_` calls (a call every 16 operations), the stride doubled
// while reads come less than a millisecond apart and halved when they come further apart.
class Stopwatch : public forms::Watch {
 public:
  Stopwatch(Clock& clock, double budget) : clock_(clock), budget_(budget) {
    start_ = clock_.seconds();
  }
  bool over() override {
    calls_++;
    if (--left_ > 0) return false;
    double t = clock_.seconds() - start_;
    if (t >= budget_) return stopped_ = true;
    if (t - last_ < 1e-3 && stride_ < (1 << 16))
      stride_ *= 2;
    else if (t - last_ >= 1e-3 && stride_ > 1)
      stride_ /= 2;
    last_ = t, left_ = stride_;
    return false;
  }
  double elapsed() { return clock_.seconds() - start_; }
  bool stopped() const { return stopped_; }
  long long calls() const { return calls_; }

 private:
  Clock& clock_;
  double budget_, start_, last_ = 0;
  long long calls_ = 0;
  int stride_ = 1, left_ = 1;
  bool stopped_ = false;
};

}  // namespace

Clock& cpu() {
  static Cpu c;
  return c;
}

Run run(const forms::Form& f, int variant, const forms::Ops& ops, double budget, Clock& clock) {
  Stopwatch w(clock, budget);
  f.run(ops, variant, w);
  Run r;
  r.seconds = w.elapsed();
  r.reached = w.stopped() || r.seconds >= budget;
  double done = 16.0 * static_cast<double>(w.calls()) / static_cast<double>(ops.size() + 1);
  r.near = w.stopped() ? done > 0.95 : r.seconds > 0.95 * budget;
  return r;
}

}  // namespace trial
