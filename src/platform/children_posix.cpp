// children.h on Linux: fork and exec of /proc/self/exe, with pipes on
// descriptors 0 and 2.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "children.h"
#include "system.h"

namespace platform {
namespace {

struct Child {
  volatile std::sig_atomic_t pid = 0;
  int to = -1, from = -1;  // our ends of its two pipes
  std::string pending;     // read past the last line handed out
};
Child children[MAX_CHILDREN];

// In the forked child: its pipes on 0 and 2, /dev/null on 1, then the program.
[[noreturn]] void become_worker(const char* self, char* const* argv, int in, int err) {
  sigset_t none;  // a mask set around a section must not pass to the child
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int null = ::open("/dev/null", O_WRONLY);
  dup2(in, 0);
  dup2(null, 1);
  dup2(err, 2);
  execv(self, argv);
  _exit(127);
}

}  // namespace

int start_child(const std::vector<std::string>& args, std::string& why) {
  int slot = 0;
  while (slot < MAX_CHILDREN && children[slot].pid) slot++;
  char self[4096];
  ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  int in[2] = {-1, -1}, err[2] = {-1, -1};
  if (slot == MAX_CHILDREN || len <= 0 || pipe2(in, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    why = slot == MAX_CHILDREN ? "too many at once" : platform::error_text(errno);
    for (int fd : {in[0], in[1], err[0], err[1]})
      if (fd >= 0) ::close(fd);
    return -1;
  }
  self[len] = '\0';
  std::vector<char*> argv{self};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) become_worker(self, argv.data(), in[0], err[1]);
  int error = errno;
  ::close(in[0]);
  ::close(err[1]);
  if (pid < 0) {
    ::close(in[1]);
    ::close(err[0]);
    why = platform::error_text(error);
    return -1;
  }
  children[slot].to = in[1];
  children[slot].from = err[0];
  children[slot].pending.clear();
  children[slot].pid = pid;
  return slot;
}

bool send_child(int child, const std::string& text) {
  return write_all(children[child].to, text.data(), text.size());
}

bool read_child(int child, std::string& line) {
  Child& c = children[child];
  for (std::size_t end; (end = c.pending.find('\n')) == std::string::npos;) {
    char buffer[4096];
    ssize_t n = c.from < 0 ? 0 : ::read(c.from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    c.pending.append(buffer, n);
  }
  std::size_t end = c.pending.find('\n');
  line = c.pending.substr(0, end);
  c.pending.erase(0, end + 1);
  return true;
}

void stop_children() {
  for (Child& c : children)
    if (c.pid) kill(c.pid, SIGKILL);
  for (Child& c : children)
    if (c.pid) waitpid(c.pid, nullptr, 0), c.pid = 0;
}

bool detach_stdout() {
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  return null >= 0 && attach_stdout(null);
}

}  // namespace platform
