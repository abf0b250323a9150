// The Job object of a run on Windows and its CPU time, and whether the system
// shows the CPU time of another process at all: Wine answers for any process
// with the caller's own time and keeps no account of a job.
#include "process.h"
#include "run_windows.h"

namespace process {

namespace {

bool shown = true;

double seconds(const FILETIME& t) {
  return (static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
}

double process_cpu(HANDLE process) {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
  return seconds(kernel) + seconds(user);
}

}  // namespace

HANDLE make_job(long long memory) {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION info = {};
  info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
                                          JOB_OBJECT_LIMIT_PROCESS_MEMORY |
                                          JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  info.ProcessMemoryLimit = static_cast<SIZE_T>(2 * memory + (1LL << 30));
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info)) {
    DWORD error = GetLastError();
    CloseHandle(job);
    SetLastError(error);
    return nullptr;
  }
  return job;
}

double job_cpu(HANDLE job, HANDLE process) {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION a;
  if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &a, sizeof a, nullptr))
    return process_cpu(process);
  return (a.TotalUserTime.QuadPart + a.TotalKernelTime.QuadPart) / 1e7;
}

bool measures_cpu() { return shown; }

// A child held suspended uses no CPU time: where the figure that the system gives for it grows
// while kthrun computes, it is kthrun's own, and no run's time can be measured.
bool prepare(std::string&) {
  wchar_t self[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  std::wstring command = L"\"" + std::wstring(self, n) + L"\" --version";
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  if (n == 0 || n >= MAX_PATH * 4 ||
      !CreateProcessW(self, command.data(), nullptr, nullptr, FALSE,
                      CREATE_SUSPENDED | DETACHED_PROCESS, nullptr, nullptr, &si, &pi))
    return true;             // nothing to tell by: the system's figures are taken as they come
  HANDLE job = make_job(0);  // so that it goes with kthrun, should kthrun end here
  if (job) AssignProcessToJobObject(job, pi.hProcess);
  double child = process_cpu(pi.hProcess), own = process_cpu(GetCurrentProcess());
  for (ULONGLONG until = GetTickCount64() + 1000;
       process_cpu(GetCurrentProcess()) < own + 0.05 && GetTickCount64() < until;) {
  }
  shown = process_cpu(pi.hProcess) < child + 0.025;
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hThread), CloseHandle(pi.hProcess);
  if (job) CloseHandle(job);
  return true;
}

}  // namespace process
