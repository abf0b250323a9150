// Runs on Windows: each child in a Job object of its own, which caps its
// committed memory, counts the CPU time of every process in it, and ends them
// all when the program ends or kthrun does.
#include "run_windows.h"  // windows.h, before psapi.h

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "process.h"
#include "wide_windows.h"

namespace process {
namespace {

using platform::wide;
using Clock = std::chrono::steady_clock;

// A run under way.
struct Running {
  HANDLE process = nullptr, job = nullptr, input = nullptr;
  Tail* tail = nullptr;
  std::wstring out;
  std::string program;
  Limits limits;
  Clock::time_point started, deadline;
  Ending stopped = Ending::exited;  // the limit that stopped it, if any
  long long peak = 0;  // the most memory seen while it ran (Wine counts none once it ends)
};
Running runs[MAX_RUNS];
CRITICAL_SECTION guard;  // over runs: stop_all comes from the console handler's thread
INIT_ONCE guard_once = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK init_guard(PINIT_ONCE, PVOID, PVOID*) {
  InitializeCriticalSection(&guard);
  return TRUE;
}

// The console handler's thread may get here before any run has started, so whichever thread comes
// first creates the critical section and the other waits for it.
void lock() {
  InitOnceExecuteOnce(&guard_once, init_guard, nullptr, nullptr);
  EnterCriticalSection(&guard);
}
void unlock() { LeaveCriticalSection(&guard); }

// The run's CPU time so far; where the system shows none, its wall time.
double time_of(const Running& r) {
  if (measures_cpu()) return job_cpu(r.job, r.process);
  return std::chrono::duration<double>(Clock::now() - r.started).count();
}

long long peak_of(HANDLE process) {
  PROCESS_MEMORY_COUNTERS m = {};
  m.cb = sizeof m;
  GetProcessMemoryInfo(process, &m, sizeof m);
  return static_cast<long long>(m.PeakWorkingSetSize);
}

long long size_of(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA d;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d)) return 0;
  return static_cast<long long>(d.nFileSizeHigh) << 32 | d.nFileSizeLow;
}

HANDLE open_inherited(const std::wstring& path, DWORD access, DWORD creation) {
  // TRUE makes the handle inheritable, without which the child could not use it as a standard
  // stream.
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &sa, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void close(HANDLE& h) {
  if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  h = nullptr;
}

// The program started suspended in the job with these standard handles; false with why.
bool create(const std::string& program, const std::vector<std::string>& args, HANDLE job,
            HANDLE (&handles)[3], PROCESS_INFORMATION& pi, std::string& why) {
  std::wstring command = wide(quoted_windows(program));
  for (const std::string& a : args) command += L" " + wide(quoted_windows(a));
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = handles[0], si.hStdOutput = handles[1], si.hStdError = handles[2];
  std::wstring app = wide(program);
  if (!CreateProcessW(app.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                      nullptr, nullptr, &si, &pi)) {
    why = platform::system_reason(
        GetLastError());  // "%1 is not a valid Win32 application": the program in place of %1
    if (std::size_t at = why.find("%1"); at != std::string::npos) why.replace(at, 2, program);
    return false;
  }
  if (!pi.hProcess) {
    why = "not a Windows program";  // Wine starts a Linux one itself, with no handle
    return false;
  }
  if (AssignProcessToJobObject(job, pi.hProcess)) return true;
  why = "cannot put it in a job of its own: " + platform::system_reason(GetLastError());
  TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread), CloseHandle(pi.hProcess);
  return false;
}

// The first free slot, or MAX_RUNS.
int free_slot() {
  int slot = 0;
  while (slot < MAX_RUNS && runs[slot].process) slot++;
  return slot;
}

// The run's standard handles (input, output, standard error's pipe), its tail and its job; false
// with why, leaving what it opened for the caller to close.
bool open_handles(const std::string& in, const std::string& out, const Limits& limits,
                  HANDLE (&handles)[3], Tail*& tail, HANDLE& job, std::string& why) {
  handles[0] = open_inherited(wide(in), GENERIC_READ, OPEN_EXISTING);
  if (handles[0] == INVALID_HANDLE_VALUE) {
    why = in + ": " + platform::system_reason(GetLastError());
    handles[0] = nullptr;
    return false;
  }
  handles[1] = open_inherited(wide(out), GENERIC_WRITE, CREATE_ALWAYS);
  if (handles[1] == INVALID_HANDLE_VALUE)
    why = out + ": " + platform::system_reason(GetLastError());
  else if (!(tail = start_tail(handles[2])) || !(job = make_job(limits.memory)))
    why = platform::system_reason(GetLastError());
  return why.empty();
}

}  // namespace

int start(const std::string& program, const std::vector<std::string>& args, const std::string& in,
          const std::string& out, const Limits& limits, std::string& why) {
  SetErrorMode(SEM_FAILCRITICALERRORS |
               SEM_NOGPFAULTERRORBOX);  // no dialog box: the children inherit it
  int slot = free_slot();
  if (slot == MAX_RUNS) {
    why = "too many runs at once";
    return -1;
  }
  HANDLE handles[3] = {nullptr, nullptr, nullptr}, job = nullptr;
  Tail* tail = nullptr;
  PROCESS_INFORMATION pi;
  bool created = open_handles(in, out, limits, handles, tail, job, why) &&
                 create(program, args, job, handles, pi, why);
  close(handles[1]), close(handles[2]);  // the child's now, or no one's
  if (handles[0]) SetHandleInformation(handles[0], HANDLE_FLAG_INHERIT, 0);  // kept: was it read?
  if (!created) {
    close(handles[0]), close(job);
    finish_tail(tail);
    return -1;
  }
  lock();
  Running& r = runs[slot];
  r = Running{};
  r.process = pi.hProcess, r.job = job, r.input = handles[0], r.tail = tail;
  r.out = wide(out), r.program = program, r.limits = limits, r.started = Clock::now();
  r.deadline = r.started + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(limits.wall));
  unlock();
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);
  return slot;
}

namespace {

// How the run ended, from its process once it has, and with every process of its job ended.
Outcome outcome_of(Running& r) {
  Outcome outcome;
  outcome.cpu = time_of(r);
  outcome.cpu_measured = measures_cpu();
  outcome.peak = std::max(r.peak, peak_of(r.process));
  LARGE_INTEGER at = {}, zero = {};
  outcome.read_input = !SetFilePointerEx(r.input, zero, &at, FILE_CURRENT) || at.QuadPart > 0;
  DWORD code = 0;
  GetExitCodeProcess(r.process, &code);
  outcome.ending = r.stopped;
  if (r.stopped == Ending::exited) read_exit(code, r.program, outcome);
  TerminateJobObject(r.job, 1);  // whatever it started and left behind
  outcome.error_line = finish_tail(r.tail);
  return outcome;
}

// The limit that the run has passed, or exited while it is within them.
Ending passed(Running& r) {
  if (Clock::now() >= r.deadline) return Ending::wall_clock;
  if (time_of(r) > std::floor(r.limits.cpu) + 1) return Ending::cpu_limit;
  if ((r.peak = std::max(r.peak, peak_of(r.process))) > r.limits.memory)
    return Ending::memory_limit;
  if (size_of(r.out) > r.limits.output) return Ending::output_limit;
  return Ending::exited;
}

}  // namespace

int wait_any(Outcome& outcome) {
  for (;;) {
    HANDLE handles[MAX_RUNS];
    int slots[MAX_RUNS], count = 0;
    for (int s = 0; s < MAX_RUNS; s++)
      if (runs[s].process) handles[count] = runs[s].process, slots[count++] = s;
    if (count == 0) return -1;
    DWORD w = WaitForMultipleObjects(count, handles, FALSE, 5);
    if (w >= WAIT_OBJECT_0 && w < WAIT_OBJECT_0 + static_cast<DWORD>(count)) {
      Running& r = runs[slots[w - WAIT_OBJECT_0]];
      outcome = outcome_of(r);
      lock();
      close(r.job), close(r.process), close(r.input);
      unlock();
      return slots[w - WAIT_OBJECT_0];
    }
    for (int i = 0; i < count; i++) {
      Running& r = runs[slots[i]];
      if (r.stopped != Ending::exited) continue;
      if ((r.stopped = passed(r)) != Ending::exited) TerminateJobObject(r.job, 1);
    }
  }
}

void stop_all() {
  lock();  // held for good: the program ends next
  for (Running& r : runs)
    if (r.job) TerminateJobObject(r.job, 1);
  for (Running& r : runs)
    if (r.process) WaitForSingleObject(r.process, 5000);
}

}  // namespace process
