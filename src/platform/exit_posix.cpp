// How a run ended on Linux, from its keeper's report: the wait status read as an
// ending (a limit's signal, a crash named by its signal, an exit status) and the last line of
// its standard error.
#include <sys/wait.h>

#include <csignal>

#include "launcher_posix.h"

namespace process {
namespace {

const char* signal_name(int s) {
  switch (s) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGKILL: return "SIGKILL";
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    case SIGPIPE: return "SIGPIPE";
    case SIGXCPU: return "SIGXCPU";
    case SIGXFSZ: return "SIGXFSZ";
    case SIGTRAP: return "SIGTRAP";
    case SIGSYS: return "SIGSYS";
    case SIGALRM: return "SIGALRM";
    case SIGUSR1: return "SIGUSR1";
    case SIGUSR2: return "SIGUSR2";
  }
  return nullptr;
}

// The last line of standard error's kept bytes, its control characters as blanks.
std::string last_line(const Ended& e) {
  std::string text(e.tail, static_cast<std::size_t>(e.tail_size));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::size_t end = text.rfind('\n');
  text = text.substr(end == std::string::npos ? 0 : end + 1);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return text.size() > 300 ? text.substr(0, 300) + "..." : text;
}

}  // namespace

// How the run ended, from the keeper's report.
Outcome outcome_of(const Ended& e, const Limits& l) {
  Outcome r;
  r.cpu = e.cpu, r.peak = e.peak, r.read_input = e.read_input, r.error_line = last_line(e);
  int signal = WIFSIGNALED(e.status) ? WTERMSIG(e.status) : 0;
  const char* name = signal_name(signal);
  if (signal) r.cause = name ? name : "signal " + std::to_string(signal);
  if (e.stopped != Ending::exited)
    r.ending = e.stopped;  // by the keeper: the wall clock, the memory limit or kthrun's stop
  else if (signal == SIGXFSZ)
    r.ending = Ending::output_limit;
  else if (signal == SIGXCPU || (signal == SIGKILL && e.cpu >= 0.75 * cpu_cap(l)))
    r.ending = Ending::cpu_limit;  // the soft limit's signal, or the hard one's SIGKILL (its time
                                   // read short: up to a tenth and more on a busy machine)
  else if (signal)
    r.ending = Ending::crashed, r.cause += crash_note(signal, l);
  else
    r.status = WEXITSTATUS(e.status);
  return r;
}

}  // namespace process
