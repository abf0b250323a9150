// The interrupts of Linux: SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGXCPU, held
// back by each thread's signal mask inside block().
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "interrupt.h"
#include "state.h"

namespace interrupt {

using namespace shared;

namespace {

const int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU};
sigset_t caught;              // the signals that this run handles
thread_local sigset_t saved;  // this thread's mask before its outermost block()
thread_local int depth;

void on_signal(int signal) {
  // No core file in the set's folder: neither from this SIGQUIT or SIGXCPU
  // nor from one that comes during the clean-up.
  struct rlimit none = {0, 0};
  setrlimit(RLIMIT_CORE, &none);
  // One that came together with this one is dropped (ignoring a pending signal
  // discards it), so that the clean-up runs; from here on each ends the program at once.
  struct sigaction drop = {}, plain = {};
  drop.sa_handler = SIG_IGN;
  plain.sa_handler = SIG_DFL;
  for (int s : SIGNALS)
    if (sigismember(&caught, s)) sigaction(s, &drop, nullptr), sigaction(s, &plain, nullptr);
  pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
  if (stop_hook) stop_hook();
  stop_workers();
  remove_all();
  if (write(STDERR_FILENO, message_text, message_length) < 0) {
  }
  raise(signal);
}
}  // namespace

void shared::park() {
  for (;;) pause();
}

void install(void (*close_output)()) {
  close_hook = close_output;
  sigemptyset(&caught);
  for (int s : SIGNALS) {
    struct sigaction old;
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) sigaddset(&caught, s);
  }
  struct sigaction action = {};
  action.sa_handler = on_signal;
  action.sa_mask = caught;
  for (int s : SIGNALS)
    if (sigismember(&caught, s)) sigaction(s, &action, nullptr);
}

void ignore_write_signals(bool keep_sigpipe) {
  if (!keep_sigpipe) std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void block() {
  if (depth++ > 0) return;
  pthread_sigmask(SIG_BLOCK, &caught, &saved);
  open_section();  // the handler may run on another thread
}

void unblock() {
  if (--depth > 0) return;
  open_sections--;
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

// Only the outermost section lets the signal in: an inner one must not be split.
bool keep_going() {
  if (depth != 1) return true;
  unblock();  // a pending signal is handled here, on this thread
  block();    // or, handled on another thread, parks this one
  return true;
}

void settle() {
  while (depth > 0) unblock();
}

void wait_begins() {}
void wait_ends(bool) {}
}  // namespace interrupt
