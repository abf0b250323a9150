// Runs on Windows: each child in a Job object of its own, which caps its
// committed memory and ends everything in it when kthrun closes it or ends.
#include "process.h"
#include "wide_windows.h"

#ifndef NOMINMAX
#define NOMINMAX  // std::max, not the macro
#endif
#include <windows.h>
#include <io.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace process {
namespace {

using Clock = std::chrono::steady_clock;

// Starts child programs with their standard streams redirected, watches them against time, memory
// and output limits, and reports how each ended. start fills a slot of runs and returns its index;
// wait_any polls the filled slots, stops a run that passes a limit, and on a later pass, once the
// process handle is signalled, builds the Result and frees the slot. A slot is free while its
// process handle is null. Slots are chosen and read without the guard, so start and wait_any
// belong on one thread; the guard keeps stop_all, on another, from meeting a half-filled slot or a
// closed handle.
struct Run {
  HANDLE process = nullptr, job = nullptr;
  std::wstring out;
  Limits limits;
  Clock::time_point deadline;
  Result::End stopped = Result::exited;  // the limit that stopped it, if any
  long long peak = 0;  // the most memory seen while it ran (Wine counts none once it ends)
};
Run runs[MAX_RUNS];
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

const char* exception_name(DWORD code) {
  switch (code) {
    case 0xC0000005: return "access violation";
    case 0xC00000FD: return "stack overflow";
    case 0xC0000094: return "integer division by zero";
    case 0xC0000095: return "integer overflow";
    case 0xC000008C: return "array bounds exceeded";
    case 0xC000008E: return "floating-point division by zero";
    case 0xC0000090: return "floating-point invalid operation";
    case 0xC000001D: return "illegal instruction";
    case 0xC0000096: return "privileged instruction";
    case 0x80000003: return "breakpoint";
    case 0xC0000409: return "stack buffer overrun";
    case 0xC0000374: return "heap corruption";
    case 0xC0000017: return "out of memory";
    case 0xC000013A: return "Ctrl-C";
    case 0xC0000135: return "a DLL was not found";
    case 0xC0000139: return "an entry point was not found";
    case 0xC0000142: return "a DLL failed to initialize";
  }
  // Null tells result_of that the code is an ordinary exit status: 3 gives null, while an unlisted
  // code such as 0xC0000006 is still called an exception.
  return code >= 0xC0000000 ? "exception" : nullptr;
}

// One argument as the C runtime splits a command line: quoted when it holds
// blanks or quotes, with the backslashes before a quote doubled.
std::wstring quoted(const std::wstring& a) {
  // An empty argument must be quoted too, or it would vanish from the command line.
  if (!a.empty() && a.find_first_of(L" \t\"") == std::wstring::npos) return a;
  std::wstring q = L"\"";
  int slashes = 0;
  for (wchar_t c : a) {
    if (c == L'\\') {
      slashes++;
      continue;
    }
    // Backslashes count as escapes only before a quote, so they are held back until the next
    // character is known: in x\"y the one backslash becomes 2 * 1 + 1 = 3, the last of them
    // escaping the quote, while in "a\b c" it stays single.
    q.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    q += c;
  }
  // The closing quote follows these, so they are doubled as well: "a b\" with one backslash at its
  // end gets two, and the quote still closes the argument.
  q.append(2 * slashes, L'\\');
  return q + L"\"";
}

double seconds(const FILETIME& t) {
  // A FILETIME counts units of 100 ns in two 32-bit halves: high 1 and low 0 make 4294967296
  // units, about 429.5 s.
  return (static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
}

double cpu_of(HANDLE process) {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
  return seconds(kernel) + seconds(user);
}

PROCESS_MEMORY_COUNTERS memory_of(HANDLE process) {
  // Zeroed first, so that a failed query reads as a peak of 0 and std::max keeps the peak seen
  // earlier.
  PROCESS_MEMORY_COUNTERS m = {};
  m.cb = sizeof m;
  GetProcessMemoryInfo(process, &m, sizeof m);
  return m;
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

}  // namespace

int start(const std::string& program, const std::vector<std::string>& args, const std::string& in,
          const std::string& out, const Limits& limits, std::string& why) {
  SetErrorMode(SEM_FAILCRITICALERRORS |
               SEM_NOGPFAULTERRORBOX);  // no dialog box: the children inherit it
  int slot = 0;
  while (slot < MAX_RUNS && runs[slot].process) slot++;
  if (slot == MAX_RUNS) {
    why = "too many runs at once";
    return -1;
  }
  std::wstring command = quoted(platform::wide(program));
  for (const std::string& a : args) command += L" " + quoted(platform::wide(a));
  HANDLE input = open_inherited(platform::wide(in), GENERIC_READ, OPEN_EXISTING);
  if (input == INVALID_HANDLE_VALUE) {
    why = in + ": " + platform::system_reason(GetLastError());
    return -1;
  }
  HANDLE output = open_inherited(platform::wide(out), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE null = open_inherited(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  // close skips null and invalid handles, so this serves at whatever stage start gives up, and
  // also at its successful end.
  auto release = [&] { close(input), close(output), close(null), close(job); };
  auto fail = [&](const std::string& text) {
    release();
    why = text;
    return -1;
  };
  if (output == INVALID_HANDLE_VALUE)
    return fail(out + ": " + platform::system_reason(GetLastError()));
  if (null == INVALID_HANDLE_VALUE || !job) return fail(platform::system_reason(GetLastError()));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION info = {};
  info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
                                          JOB_OBJECT_LIMIT_PROCESS_MEMORY |
                                          JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  // A backstop for each process, well above the limit itself, which wait_any enforces by the
  // working set: with limits.memory at 256 MiB the cap is 2 * 256 MiB + 1 GiB = 1.5 GiB of
  // committed memory. It holds even when a child grows quickly between two polls.
  info.ProcessMemoryLimit = static_cast<SIZE_T>(2 * limits.memory + (1LL << 30));
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = input, si.hStdOutput = output, si.hStdError = null;
  PROCESS_INFORMATION pi;
  std::wstring app = platform::wide(program);
  // Suspended, so that the child runs no instruction before it is in the job and its slot is
  // filled; otherwise it could start processes outside the job. The job handle was created without
  // inheritance, so the child holds no copy that would keep the job open after kthrun ends.
  if (!CreateProcessW(app.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                      nullptr, nullptr, &si, &pi)) {
    std::string text = platform::system_reason(
        GetLastError());  // "%1 is not a valid Win32 application": the program in place of %1
    if (std::size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, program);
    return fail(text);
  }
  if (!pi.hProcess)
    return fail("not a Windows program");  // Wine starts a Linux one itself, with no handle
  AssignProcessToJobObject(job, pi.hProcess);
  lock();
  Run& r = runs[slot];
  r.process = pi.hProcess, r.job = job;
  r.out = platform::wide(out);
  r.limits = limits;
  // The wall time counts from here, just before the child is resumed.
  r.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(limits.wall));
  r.stopped = Result::exited;
  r.peak = 0;
  unlock();
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);
  job = nullptr;  // the run's own now
  // Closes this process's copies of the stream handles; the child keeps those it inherited.
  release();
  return slot;
}

// How the run ended, from its process once it has.
static Result result_of(const Run& r) {
  Result result;
  result.cpu = cpu_of(r.process);
  // Both sources are needed: the peak gathered while polling covers a system that reports none
  // after the end, and the last query covers growth since the last poll.
  result.peak = std::max(r.peak, static_cast<long long>(memory_of(r.process).PeakWorkingSetSize));
  DWORD code = 0;
  GetExitCodeProcess(r.process, &code);
  result.status = static_cast<int>(code);
  result.end = r.stopped;
  if (r.stopped == Result::crashed) result.cause = "stopped at the CPU limit";
  // A run stopped at a limit has exit code 1 from TerminateJobObject; testing for Result::exited
  // first keeps that from being reported as a crash of its own. A code of 0xC0000005 gives the
  // cause "0xC0000005 access violation", a code of 3 gives "exit status 3".
  if (result.end == Result::exited && code != 0) {
    result.end = Result::crashed;
    char text[80];
    if (const char* name = exception_name(code))
      std::snprintf(text, sizeof text, "0x%08lX %s", static_cast<unsigned long>(code), name);
    else
      std::snprintf(text, sizeof text, "exit status %lu", static_cast<unsigned long>(code));
    result.cause = text;
  }
  return result;
}

int wait_any(Result& result) {
  for (;;) {
    HANDLE handles[MAX_RUNS];
    int slots[MAX_RUNS], count = 0;
    for (int s = 0; s < MAX_RUNS; s++)
      if (runs[s].process) handles[count] = runs[s].process, slots[count++] = s;
    if (count == 0) return -1;
    // Wakes as soon as a process ends, or after 5 ms to check the limits. The call takes at most
    // 64 handles, so MAX_RUNS must not exceed that. When several have ended, the lowest index is
    // served and the others wait for the next call.
    DWORD w = WaitForMultipleObjects(count, handles, FALSE, 5);
    if (w >= WAIT_OBJECT_0 && w < WAIT_OBJECT_0 + static_cast<DWORD>(count)) {
      Run& r = runs[slots[w - WAIT_OBJECT_0]];
      result = result_of(r);
      // The result is taken before this, while the process handle is still open. Closing under the
      // guard keeps stop_all from using a handle that has just been closed, and the null left in
      // process frees the slot.
      lock();
      TerminateJobObject(r.job, 1);  // whatever it started and left behind
      close(r.job), close(r.process);
      unlock();
      return slots[w - WAIT_OBJECT_0];
    }
    for (int i = 0; i < count; i++) {
      Run& r = runs[slots[i]];
      Result::End stop = Result::exited;
      // The first limit passed in this order names the end: wall time, CPU time, memory, output.
      // CPU time is allowed up to the next whole second above the limit's floor, so a limit of 2.5
      // stops the run beyond 3 s, and so does a limit of 2.
      if (Clock::now() >= r.deadline)
        stop = Result::wall;
      else if (cpu_of(r.process) > std::floor(r.limits.cpu) + 1)
        stop = Result::crashed;  // judged by its time
      else if ((r.peak = std::max(
                    r.peak, static_cast<long long>(memory_of(r.process).PeakWorkingSetSize))) >
               r.limits.memory)
        stop = Result::memory;
      else if (size_of(r.out) > r.limits.output)
        stop = Result::output;
      if (stop == Result::exited) continue;
      r.stopped = stop;
      // The slot stays filled: the process handle becomes signalled once the termination is done,
      // and a later pass of the outer loop collects the run with the reason kept in stopped.
      TerminateJobObject(r.job, 1);
    }
  }
}

void stop_all() {
  // With the guard never released, start cannot resume another child, and wait_any cannot return a
  // killed run as if it had crashed.
  lock();  // held for good: the program ends next
  for (Run& r : runs)
    if (r.job) TerminateJobObject(r.job, 1);
  // Termination is asked of every job before the first wait, so the processes end side by side;
  // each wait gives up after 5 s.
  for (Run& r : runs)
    if (r.process) WaitForSingleObject(r.process, 5000);
}

int cores() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

}  // namespace process
