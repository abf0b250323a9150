#include "lock.h"

#ifdef _WIN32
#include <windows.h>

#include <cwchar>
#include <string>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace folder_lock {

#ifdef _WIN32

namespace {

// "kthgen-SERIAL-INDEX" for the folder, or "" when it cannot be identified.
std::wstring mutex_name(const char* dir) {
  int size = MultiByteToWideChar(CP_UTF8, 0, dir, -1, nullptr, 0);
  if (size <= 0) return L"";
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, dir, -1, wide.data(), size);
  HANDLE folder = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return L"";
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(folder, &info);
  CloseHandle(folder);
  if (!known) return L"";
  wchar_t name[64];
  std::swprintf(name, 64, L"kthgen-%08lx-%08lx%08lx", info.dwVolumeSerialNumber, info.nFileIndexHigh,
                info.nFileIndexLow);
  return name;
}

}  // namespace

State take(const char* dir) {
  std::wstring name = mutex_name(dir);
  if (name.empty()) return State::unavailable;
  // Global\ reaches every session; where it is refused, Local\ still keeps this session's runs apart.
  for (const wchar_t* scope : {L"Global\\", L"Local\\"}) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, (scope + name).c_str());
    if (!mutex) continue;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return State::taken;  // the handle stays open until exit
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

#else

namespace {

// The folder opened for flock, on a descriptor above the standard streams: one
// of them may be closed, and must stay closed rather than become the folder.
int open_folder(const char* dir) {
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || fd > 2) return fd;
  int high = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return high;
}

}  // namespace

State take(const char* dir) {
  int fd = open_folder(dir);
  if (fd < 0) return State::unavailable;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return State::taken;  // fd stays open until exit
  bool held = errno == EWOULDBLOCK;
  close(fd);
  return held ? State::busy : State::unavailable;
}

bool busy(const char* dir) {
  int fd = open_folder(dir);
  if (fd < 0) return false;
  bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);  // drops the shared lock, if it was taken
  return held;
}

#endif

}  // namespace folder_lock
