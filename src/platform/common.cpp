// The system operations that both systems build from their own: write_all, error_text.
#include <cerrno>
#include <cstring>

#include "system.h"

namespace platform {

bool write_all(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    errno = 0;
    int done = write_some(fd, data, static_cast<unsigned>(n < (1u << 30) ? n : 1u << 30));
    if (done <= 0) {
      if (done == 0 || errno == 0) errno = ENOSPC;
      return false;
    }
    data += done, n -= done;
  }
  return true;
}

// Every message's text for an errno value: 0, which a failure that the C runtime did not
// explain leaves, reads "unknown error" and not strerror's "Success".
const char* error_text(int error) { return error ? std::strerror(error) : "unknown error"; }

}  // namespace platform
