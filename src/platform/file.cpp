#include "file.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef _WIN32
// msvcrt.dll ignores the x of "wx": _O_EXCL it honours.
int create_new(const std::filesystem::path& path) {
  int fd = -1;
  errno = _wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                    _S_IREAD | _S_IWRITE);
  return fd;
}
static int put(int fd, const char* data, unsigned n) { return _write(fd, data, n); }
int sync(int fd) { return _commit(fd); }
int close(int fd) { return _close(fd); }
#else
int create_new(const std::filesystem::path& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
static int put(int fd, const char* data, unsigned n) { return static_cast<int>(write(fd, data, n)); }
int sync(int fd) { return fsync(fd); }
int close(int fd) { return ::close(fd); }
#endif

bool write_all(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    errno = 0;
    int done = put(fd, data, static_cast<unsigned>(n < (1u << 30) ? n : 1u << 30));
    if (done <= 0) {
      if (done == 0 || errno == 0) errno = ENOSPC;
      return false;
    }
    data += done, n -= done;
  }
  return true;
}

}  // namespace platform
