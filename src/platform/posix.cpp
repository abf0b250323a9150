// The system operations of system.h on Linux and other POSIX systems.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "system.h"

namespace fs = std::filesystem;

namespace platform {

const char* const LINE_END = "\n";

bool is_system_help_word(const std::string&) { return false; }
std::string native(std::string text) { return text; }

bool is_console(std::FILE* stream) { return isatty(fileno(stream)) != 0; }
void print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

Shell parent_shell() { return Shell::posix; }

std::FILE* open(const fs::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

int create_new(const fs::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

std::FILE* create_new_stream(const fs::path& path) {
  int fd = create_new(path);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, "wb");
  if (!f) ::close(fd);
  return f;
}

// Closes fd after a failure, keeping that failure's errno; gives `how`.
static Opened drop(int& fd, Opened how) {
  int error = errno;
  ::close(fd);
  fd = -1;
  errno = error;
  return how;
}

// A failed fstat is a failure to open, with its reason: what the file is stays unknown.
Opened open_existing(const fs::path& path, int& fd) {
  fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  int error = errno;
  struct stat st;
  if (fd < 0) {
    bool odd = stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    errno = error;
    return odd ? Opened::not_regular : Opened::failed;
  }
  if (fstat(fd, &st) != 0) return drop(fd, Opened::failed);
  if (!S_ISREG(st.st_mode)) return drop(fd, Opened::not_regular);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return Opened::ok;
}

int truncate(int fd) { return ftruncate(fd, 0); }

Opened open_regular(const fs::path& path, std::FILE*& file) {
  file = nullptr;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd < 0) return Opened::failed;
  if (fstat(fd, &st) != 0) return drop(fd, Opened::failed);
  if (!S_ISREG(st.st_mode)) return drop(fd, Opened::not_regular);
  if (!(file = fdopen(fd, "rb"))) return drop(fd, Opened::failed);
  return Opened::ok;
}

bool reopen_stdin(const fs::path& path) {
  struct stat st;
  if (!std::freopen(path.c_str(), "r", stdin)) return false;
  if (fstat(fileno(stdin), &st) != 0 || !S_ISDIR(st.st_mode)) return true;
  errno = EISDIR;
  return false;
}

bool identity_of_fd(int fd, FileId& id) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return true;
}

bool identity_of(const fs::path& path, FileId& id) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return true;
}

bool attach_stdout(int fd) {
  bool ok = dup2(fd, 1) >= 0;
  int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

bool close_stdout_copy() {
  int copy = dup(fileno(stdout));
  return copy >= 0 && ::close(copy) == 0;
}

int write_some(int fd, const char* data, unsigned n) {
  return static_cast<int>(write(fd, data, n));
}

int sync(int fd) { return fsync(fd); }
int close(int fd) { return ::close(fd); }
int remove_file(const fs::path& path) { return unlink(path.c_str()); }

void remove_now(const fs::path& path, bool folder) {
  if (folder)
    rmdir(path.c_str());
  else
    unlink(path.c_str());
}

std::string replace_file(const fs::path& from, const fs::path& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? "" : platform::error_text(errno);
}
int process_id() { return getpid(); }

void nap(bool briefly) {
  struct timespec pause = {0, briefly ? 50000 : 1000000};
  nanosleep(&pause, nullptr);
}

std::string make_folder(const fs::path& path) {
  return mkdir(path.c_str(), 0777) == 0 ? "" : error_text(errno);
}

std::string sync_folder(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool ok = fd >= 0 && fsync(fd) == 0;
  int error = errno;
  if (fd >= 0) ::close(fd);
  return ok ? "" : error_text(error);
}

std::string move(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return "";
  if (errno != EINVAL && errno != ENOSYS) return error_text(errno);
  std::error_code ec;  // no RENAME_NOREPLACE here: the folder lock keeps `to` from appearing
  if (fs::exists(fs::symlink_status(to, ec))) return error_text(EEXIST);
  if (rename(from.c_str(), to.c_str()) != 0) return error_text(errno);
  return "";
}

std::string exchange(const fs::path& a, const fs::path& b, bool& unsupported) {
  unsupported = false;
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return "";
  unsupported = errno == EINVAL || errno == ENOSYS;
  return error_text(errno);
}

bool is_link(const fs::path& dir) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(dir, ec));
}

bool same_name(const fs::path& a, const fs::path& b) { return a == b; }

}  // namespace platform
