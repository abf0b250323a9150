// The folder lock on Linux: flock on the folder itself, whole (LOCK_EX) or shared (LOCK_SH).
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

// Takes the lock as how asks (LOCK_EX or LOCK_SH), held on a descriptor left open until exit.
State lock(const char* dir, int how) {
  int fd = open_folder(dir);
  if (fd < 0) return State::unavailable;
  if (flock(fd, how | LOCK_NB) == 0) return State::taken;
  State state = State::unavailable;
  if (errno == EWOULDBLOCK)  // held: whole by a writer unless a share can be had
    state = how == LOCK_EX && flock(fd, LOCK_SH | LOCK_NB) == 0 ? State::reading : State::busy;
  close(fd);  // drops the share just taken, if any
  return state;
}

}  // namespace

State take(const char* dir) { return lock(dir, LOCK_EX); }

State share(const char* dir) { return lock(dir, LOCK_SH); }

bool busy(const char* dir) {
  int fd = open_folder(dir);
  if (fd < 0) return false;
  bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);  // drops the shared lock, if it was taken
  return held;
}

}  // namespace folder_lock
