// The test files on standard output: created or opened, registered for the
// clean-up, and put in place of the file before.
#include "stdout_file.h"

#include <cerrno>
#include <cstdio>

#include "../interrupt/interrupt.h"
#include "../output/output.h"
#include "../platform/system.h"
#include "held_files.h"
#include "messages.h"

namespace {

struct StandardOutput {
  bool open = true;       // false once standard output has been closed for good
  bool buffered = false;  // whether it has buffer yet
  // Set once before the first file (glibc ignores a size given without a
  // buffer). Static, so it outlives every stream.
  char buffer[1 << 20];
} out;

enum class Attached { ok, failed, not_regular, held, no_memory };  // how open_file ended

// Opens name for writing into fd: a new file created exclusively and
// registered at once, so that the clean-up knows it whatever happens after; an
// existing one, unless it is a file of the run's (*other names it), opened as
// platform::open_existing says, and only then registered. The caller holds an
// interrupt block.
Attached open_file(const char* name, int& fd, const std::string*& other) {
  fd = interrupt::create_file(name, name);
  if (fd >= 0) return Attached::ok;
  if (errno == ENOMEM) return Attached::no_memory;
  if (errno != EEXIST) return Attached::failed;
  if ((other = reached(name, held_files))) return Attached::held;
  platform::Opened how = platform::open_existing(name, fd);
  if (how == platform::Opened::not_regular) return Attached::not_regular;
  if (how == platform::Opened::failed) return Attached::failed;
  bool unknown = false;  // the open file itself checked too: the name may have changed since
  if ((other = reached(fd, held_files, unknown)) || unknown || platform::truncate(fd) != 0) {
    int error = errno;
    platform::close(fd);
    errno = error;
    return other ? Attached::held : Attached::failed;
  }
  if (interrupt::add_path(name)) return Attached::ok;
  platform::close(fd);
  platform::remove_file(name);  // truncated by this run, so it goes
  return Attached::no_memory;
}

// Puts fd on standard output in place of the file there (binary mode stays fd's).
bool attach(int fd) {
  std::fflush(stdout);
  if (fd == 1) return true;  // standard output was closed, and the file took its place
  bool ok = platform::attach_stdout(fd);
  if (ok && !out.buffered)
    std::setvbuf(stdout, out.buffer, _IOFBF, sizeof out.buffer);  // else slower
  out.buffered = out.buffered || ok;
  return ok;
}

}  // namespace

bool close_stdout() {
  bool was_open = out.open;
  out.open = false;
  return !was_open || std::fclose(stdout) == 0;
}

int open_output(int test_no, const char* name) {
  interrupt::block();
  errno = 0;
  int fd = -1;
  const std::string* other = nullptr;
  Attached how = open_file(name, fd, other);
  if (how == Attached::ok && !hold(held_files, fd, name)) {
    platform::close(fd);  // the name stays registered, and goes
    how = Attached::no_memory;
  }
  bool attached = how == Attached::ok && attach(fd);  // if not, the name stays registered
  interrupt::unblock();
  if (how == Attached::no_memory) return stop_run("test %d: out of memory", test_no);
  if (how == Attached::held)
    return stop_run("test %d: %s is another name for %s, which this run has open or has written",
                    test_no, name, other->c_str());
  if (how == Attached::not_regular)
    return stop_run("test %d: %s exists and is not a regular file", test_no, name);
  if (!attached)
    return stop_run("test %d: cannot create %s: %s", test_no, name, platform::error_text(errno));
  return 0;
}

bool closed_cleanly() {
  if (!output::flush() || std::fflush(stdout) != 0 || std::ferror(stdout)) return false;
  return platform::close_stdout_copy();
}
