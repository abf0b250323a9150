// The launcher on Linux: it takes kthrun's requests on a socket and forks a
// keeper for each run (keeper_posix.cpp). Forked before kthrun reads a set,
// it is small, and so is every process that it forks.
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "launcher_posix.h"

namespace process {
namespace {

// One request and its three descriptors; the message's size, 0 at the end of kthrun, or -1.
ssize_t receive(int socket, char* buffer, std::size_t size, int fds[3]) {
  char control[CMSG_SPACE(3 * sizeof(int))];
  iovec io = {buffer, size};
  msghdr m = {};
  m.msg_iov = &io, m.msg_iovlen = 1;
  m.msg_control = control, m.msg_controllen = sizeof control;
  ssize_t n = recvmsg(socket, &m, MSG_CMSG_CLOEXEC);
  cmsghdr* c = n > 0 ? CMSG_FIRSTHDR(&m) : nullptr;
  if (n > 0 && (!c || c->cmsg_type != SCM_RIGHTS || c->cmsg_len != CMSG_LEN(3 * sizeof(int)))) {
    errno = EPROTO;
    return -1;
  }
  if (c) std::memcpy(fds, CMSG_DATA(c), 3 * sizeof(int));
  return n;
}

// Signals as a process apart needs them: Ctrl-C and a hang-up are kthrun's to handle, a write to
// kthrun once gone is an error, and its keepers need no reaping.
void quiet_signals() {
  struct sigaction plain = {};
  plain.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; s++) sigaction(s, &plain, nullptr);
  for (int s : {SIGINT, SIGQUIT, SIGHUP, SIGPIPE, SIGCHLD}) std::signal(s, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

void launch(int socket, pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(0);
  setpgid(0, 0);  // out of the terminal's reach: kthrun stops the runs itself
  quiet_signals();
  static char buffer[1 << 16];
  for (;;) {
    int fds[3];
    ssize_t n = receive(socket, buffer, sizeof buffer, fds);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (static_cast<std::size_t>(n) < sizeof(Request)) continue;
    pid_t pid = fork();
    if (pid == 0) {
      close(socket);
      keep(buffer, static_cast<std::size_t>(n), fds);
    }
    if (pid < 0) {
      Started s{errno};
      if (write(fds[2], &s, sizeof s) < 0) {
      }
    }
    for (int fd : fds) close(fd);
  }
  while (wait(nullptr) > 0 || errno == EINTR) {  // the keepers that still end their runs
  }
  _exit(0);
}

}  // namespace process
