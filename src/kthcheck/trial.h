#pragma once
// A measured run: a real form on a test's operations in memory, timed by a CPU clock and
// stopped once it has used its budget. The clock is an interface, so that the tests can
// stand in for this machine's speed.
#include "forms.h"

namespace trial {

class Clock {
 public:
  virtual double seconds() = 0;                 // CPU time, from any start
  virtual double start() { return seconds(); }  // the same, read afresh as a run starts

 protected:
  ~Clock() = default;
};
Clock& cpu();  // the calling thread's CPU time

// What one measured run took.
struct Timing {
  double seconds = 0;    // the CPU time it took, or the time when it was stopped
  bool reached = false;  // it used its whole budget: stopped, or ended at the budget or later
  bool near = false;     // within a few percent of the budget either way, by time or by the
                         // share of the operations done when it was stopped
};

// Runs the form (in `variant`) on ops until it ends or has used `budget` seconds.
Timing run(const forms::Form& f, int variant, const forms::Ops& ops, double budget, Clock& clock);

}  // namespace trial
