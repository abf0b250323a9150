#include "output.h"

#include <cerrno>
#include <charconv>
#include <cstdio>

#include "../platform/system.h"

namespace output {
namespace {

constexpr int SIZE = 1 << 16;
constexpr int ROOM = 13;  // the longest put: "-2147483648" and its end, CR LF at most
char buffer[SIZE];
int used;
int failed_errno;  // the errno of a failed write not yet reported, else 0
const bool crlf = platform::LINE_END[0] == '\r';  // Windows' line end, CR LF

// Hands the buffer to standard output; after a failure the rest of the file is dropped.
void write_out() {
  std::size_t size = used;
  used = 0;
  if (failed_errno || size == 0) return;
  errno = 0;
  if (std::fwrite(buffer, 1, size, stdout) != size) failed_errno = errno ? errno : EIO;
}

}  // namespace

void put(int x, char end) {
  if (used > SIZE - ROOM) write_out();
  char* p = std::to_chars(buffer + used, buffer + SIZE, x).ptr;
  if (end == '\n' && crlf) *p++ = '\r';  // the files are binary: the line end is written here
  *p++ = end;
  used = static_cast<int>(p - buffer);
}

bool flush() {
  write_out();
  int e = failed_errno;
  failed_errno = 0;
  if (e) errno = e;
  return e == 0;
}

void discard() {
  used = 0;
  failed_errno = 0;
}

}  // namespace output
