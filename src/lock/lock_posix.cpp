// The folder lock on Linux: flock on the folder itself.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "lock.h"

namespace folder_lock {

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

}  // namespace folder_lock
