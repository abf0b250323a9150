// The folder lock on Windows: LockFileEx on a lock file in the temporary
// folder named after the folder's identity, exclusive for a writer and shared
// for a reader. The lock goes with the handle, which stays open until exit.
#include <windows.h>

#include <cwchar>
#include <string>

#include "../platform/wide_windows.h"
#include "lock.h"

namespace folder_lock {

namespace {

// "TEMP\kthgen-lock-SERIAL-INDEX" for the folder, or "" when it cannot be identified.
std::wstring lock_name(const char* dir) {
  std::wstring wide = platform::wide(dir);
  if (wide.empty()) return L"";
  HANDLE folder =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return L"";
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(folder, &info);
  CloseHandle(folder);
  wchar_t temp[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (!known || n == 0 || n > MAX_PATH) return L"";
  wchar_t name[64];
  std::swprintf(name, 64, L"kthgen-lock-%08lx-%08lx%08lx", info.dwVolumeSerialNumber,
                info.nFileIndexHigh, info.nFileIndexLow);
  return temp + std::wstring(name);
}

// The lock file opened, not inherited by the programs that kthrun starts; or
// INVALID_HANDLE_VALUE.
HANDLE open_lock(const char* dir) {
  std::wstring name = lock_name(dir);
  if (name.empty()) return INVALID_HANDLE_VALUE;
  return CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Locks the file's first byte, whole or shared, without waiting: 1 taken, 0 held by
// another, -1 cannot be locked.
int try_lock(HANDLE file, bool whole) {
  OVERLAPPED at = {};
  DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (whole ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (LockFileEx(file, flags, 0, 1, 0, &at)) return 1;
  return GetLastError() == ERROR_LOCK_VIOLATION ? 0 : -1;
}

State lock(const char* dir, bool whole) {
  HANDLE file = open_lock(dir);
  if (file == INVALID_HANDLE_VALUE) return State::unavailable;
  int got = try_lock(file, whole);
  if (got == 1) return State::taken;  // the handle stays open until exit
  State state = State::unavailable;
  if (got == 0)  // held: whole by a writer unless a share can be had
    state = whole && try_lock(file, false) == 1 ? State::reading : State::busy;
  CloseHandle(file);  // drops the share just taken, if any
  return state;
}

}  // namespace

State take(const char* dir) { return lock(dir, true); }

State share(const char* dir) { return lock(dir, false); }

bool busy(const char* dir) {
  HANDLE file = open_lock(dir);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool held = try_lock(file, false) == 0;
  CloseHandle(file);  // drops the share, if it was taken
  return held;
}

}  // namespace folder_lock
