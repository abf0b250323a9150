#include "shell.h"

#ifdef _WIN32
#include <windows.h>

#include <tlhelp32.h>
#include <wchar.h>

namespace {

// The entry of process id in a snapshot of every process, or false.
bool find_process(HANDLE snapshot, DWORD id, PROCESSENTRY32W& entry) {
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (entry.th32ProcessID == id) return true;
  return false;
}

}  // namespace

Shell parent_shell() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return Shell::unknown;
  PROCESSENTRY32W self, parent;
  Shell shell = Shell::unknown;
  if (find_process(snapshot, GetCurrentProcessId(), self) &&
      find_process(snapshot, self.th32ParentProcessID, parent)) {
    const wchar_t* name = parent.szExeFile;
    if (_wcsicmp(name, L"cmd.exe") == 0) shell = Shell::cmd;
    if (_wcsicmp(name, L"powershell.exe") == 0 || _wcsicmp(name, L"pwsh.exe") == 0)
      shell = Shell::powershell;
  }
  CloseHandle(snapshot);
  return shell;
}

#else

Shell parent_shell() { return Shell::posix; }

#endif
