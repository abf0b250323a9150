// The folder lock on Windows: a named mutex for the folder's identity, which
// exists exactly while a run holds a handle to it.
#include <windows.h>

#include <cwchar>
#include <string>

#include "../platform/wide_windows.h"
#include "lock.h"

namespace folder_lock {

namespace {

// "kthgen-SERIAL-INDEX" for the folder, or "" when it cannot be identified.
std::wstring mutex_name(const char* dir) {
  std::wstring wide = platform::wide(dir);
  if (wide.empty()) return L"";
  HANDLE folder =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return L"";
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(folder, &info);
  CloseHandle(folder);
  if (!known) return L"";
  wchar_t name[64];
  std::swprintf(name, 64, L"kthgen-%08lx-%08lx%08lx", info.dwVolumeSerialNumber,
                info.nFileIndexHigh, info.nFileIndexLow);
  return name;
}

}  // namespace

State take(const char* dir) {
  std::wstring name = mutex_name(dir);
  if (name.empty()) return State::unavailable;
  // Global\ reaches every session; where it is refused, Local\ still keeps this session's runs
  // apart.
  for (const wchar_t* scope : {L"Global\\", L"Local\\"}) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, (scope + name).c_str());
    if (!mutex) continue;
    if (GetLastError() != ERROR_ALREADY_EXISTS)
      return State::taken;  // the handle stays open until exit
    CloseHandle(mutex);
    return State::busy;
  }
  return State::unavailable;
}

bool busy(const char* dir) {
  std::wstring name = mutex_name(dir);
  if (name.empty()) return false;
  for (const wchar_t* scope : {L"Global\\", L"Local\\"}) {
    // The mutex exists exactly while a run holds a handle to it.
    if (HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, (scope + name).c_str())) {
      CloseHandle(mutex);
      return true;
    }
  }
  return false;
}

// Not shared yet: a probe that the folder is not being written into.
State share(const char* dir) { return busy(dir) ? State::busy : State::taken; }

}  // namespace folder_lock
