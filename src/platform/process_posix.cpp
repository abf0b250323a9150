// Runs on Linux, kthrun's side: each run asked of the launcher
// (launcher_posix.cpp) on a socket, with the run's input, output and link;
// the link brings the keeper's report, and shutting it stops the run.
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "launcher_posix.h"
#include "system.h"
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace process {
namespace {

int launcher_socket = -1;
pid_t launcher = 0;
// The link of each run under way, -1 for none: read by stop_all in a signal handler.
volatile std::sig_atomic_t links[MAX_RUNS] = {};
Limits limits_of[MAX_RUNS];

// Reads size bytes whole; false at an early end.
bool read_whole(int fd, void* to, std::size_t size) {
  char* at = static_cast<char*>(to);
  while (size > 0) {
    ssize_t n = read(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n, size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Sends a request with its three descriptors; false with errno.
bool send_request(const std::string& message, const int fds[3]) {
  char control[CMSG_SPACE(3 * sizeof(int))] = {};
  iovec io = {const_cast<char*>(message.data()), message.size()};
  msghdr m = {};
  m.msg_iov = &io, m.msg_iovlen = 1;
  m.msg_control = control, m.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&m);
  c->cmsg_level = SOL_SOCKET, c->cmsg_type = SCM_RIGHTS, c->cmsg_len = CMSG_LEN(3 * sizeof(int));
  std::memcpy(CMSG_DATA(c), fds, 3 * sizeof(int));
  ssize_t n;
  while ((n = sendmsg(launcher_socket, &m, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
  }
  return n == static_cast<ssize_t>(message.size());
}

// At kthrun's end: the launcher, told by the socket's end, ends once its keepers have.
void finish() {
  close(launcher_socket);
  while (waitpid(launcher, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool prepare(std::string& why) {
  for (int fd = 0; fd < 3; fd++)  // a closed standard stream held, so that no descriptor becomes it
    if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", O_RDONLY) < 0) break;
  for (auto& l : links) l = -1;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
    why = platform::error_text(errno);
    return false;
  }
  pid_t parent = getpid(), pid = fork();
  if (pid == 0) {
    close(ends[0]);
    launch(ends[1], parent);
  }
  close(ends[1]);
  if (pid < 0) {
    why = platform::error_text(errno);
    close(ends[0]);
    return false;
  }
  launcher_socket = ends[0], launcher = pid;
  std::atexit(finish);
  return true;
}

namespace {

// A request's bytes: its header, then the program and its arguments, each ending in '\0'.
std::string request_of(const std::string& program, const std::vector<std::string>& args,
                       const Limits& limits) {
  Request r{limits, static_cast<int>(args.size()) + 1};
  std::string message(reinterpret_cast<const char*>(&r), sizeof r);
  message += program + '\0';
  for (const std::string& a : args) message += a + '\0';
  return message;
}

}  // namespace

namespace {

// The first free slot, or MAX_RUNS.
int free_slot() {
  int slot = 0;
  while (slot < MAX_RUNS && links[slot] >= 0) slot++;
  return slot;
}

// Hands a run to the launcher with its input, output and link, and waits for the keeper's first
// word: kthrun's end of the link, or -1 with why.
int hand_over(const std::string& message, const std::string& in, const std::string& out,
              std::string& why) {
  int fds[3] = {open(in.c_str(), O_RDONLY | O_CLOEXEC), -1, -1}, link[2] = {-1, -1};
  if (fds[0] < 0) {
    why = in + ": " + platform::error_text(errno);
    return -1;
  }
  fds[1] = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool sent = false;
  if (fds[1] >= 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, link) == 0) {
    fds[2] = link[1];
    sent = send_request(message, fds);
  }
  std::string reason = sent ? "" : platform::error_text(errno);
  for (int fd : fds)
    if (fd >= 0) close(fd);
  Started s;
  if (sent && !read_whole(link[0], &s, sizeof s)) reason = "kthrun's launcher has ended";
  if (reason.empty() && s.error) reason = platform::error_text(s.error);
  if (reason.empty()) return link[0];
  if (link[0] >= 0) close(link[0]);
  why = reason;
  return -1;
}

}  // namespace

int start(const std::string& program, const std::vector<std::string>& args, const std::string& in,
          const std::string& out, const Limits& limits, std::string& why) {
  int slot = free_slot();
  std::string message = request_of(program, args, limits);
  if (slot == MAX_RUNS || launcher_socket < 0 || message.size() > (1 << 16)) {
    why = slot == MAX_RUNS      ? "too many runs at once"
          : launcher_socket < 0 ? "kthrun's launcher did not start"
                                : "its command line is longer than 64 KiB";
    return -1;
  }
#ifdef __GLIBC__
  malloc_trim(0);  // what kthrun freed (the set's check, the last run's answers) goes back
#endif
  int link = hand_over(message, in, out, why);
  if (link < 0) return -1;
  limits_of[slot] = limits;
  links[slot] = link;
  return slot;
}

int wait_any(Outcome& outcome) {
  pollfd p[MAX_RUNS];
  int slots[MAX_RUNS], count = 0;
  for (int slot = 0; slot < MAX_RUNS; slot++)
    if (links[slot] >= 0) p[count] = {links[slot], POLLIN, 0}, slots[count++] = slot;
  if (count == 0) return -1;
  while (poll(p, count, -1) < 0 && errno == EINTR) {
  }
  int i = 0;
  while (i + 1 < count && !p[i].revents) i++;
  int slot = slots[i], fd = links[slot];
  static Ended e;  // 4 KiB of standard error: not on the stack
  e = Ended();
  bool whole = read_whole(fd, &e, sizeof e);
  links[slot] = -1;
  close(fd);
  outcome = outcome_of(e, limits_of[slot]);
  if (!whole) outcome.ending = Ending::crashed, outcome.cause = "its keeper was killed";
  return slot;
}

void stop_all() {
  for (int slot = 0; slot < MAX_RUNS; slot++)
    if (links[slot] >= 0) shutdown(links[slot], SHUT_WR);
  for (int slot = 0; slot < MAX_RUNS; slot++) {
    char bytes[512];
    ssize_t n;
    if (int fd = links[slot]; fd >= 0)
      while ((n = read(fd, bytes, sizeof bytes)) > 0 || (n < 0 && errno == EINTR)) {
      }
  }
}

bool measures_cpu() { return true; }

}  // namespace process
