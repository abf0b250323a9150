#include "disk.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "../interrupt/interrupt.h"
#include "../platform/file.h"
#include "../tool/tool.h"

namespace fs = std::filesystem;
using std::string;

namespace disk {

bool durable;

namespace {

string reason(int error) { return error ? std::strerror(error) : "unknown error"; }

#ifdef _WIN32
string last_error() { return std::system_category().message(static_cast<int>(GetLastError())); }
#endif

// The body of copy(), with `to` open as fd and its own 3 << 16 bytes of
// buffers (copies run on several threads); false with the reason set.
bool pour(std::FILE* in, int fd, bool crlf, char* buffers, Digest& seen, Copy& result, string& why) {
  char *from = buffers, *to = from + (1 << 16);
  int read_error = 0;  // the reason of a failed read, kept past the writes
  for (std::size_t got; (errno = 0, got = std::fread(from, 1, 1 << 16, in)) > 0 || std::ferror(in);) {
    if (std::ferror(in)) read_error = errno ? errno : EIO;
    seen.add(from, got);
    std::size_t n = 0;
    for (std::size_t i = 0; i < got; i++)  // a checked file has a CR only before an LF
      if (from[i] == '\n') {
        if (crlf) to[n++] = '\r';
        to[n++] = '\n';
      } else if (from[i] != '\r') {
        to[n++] = from[i];
      }
    if (!platform::write_all(fd, to, n)) return why = reason(errno), false;
    result.written += n;
    if (read_error) return result.read = true, why = reason(read_error), false;
  }
  return true;
}

}  // namespace

void Digest::add(const char* data, std::size_t n) {
  size += n;
  for (std::size_t i = 0; i < n; i++) {
    tail[pending++] = static_cast<unsigned char>(data[i]);
    if (pending < 8) continue;
    std::uint64_t word;
    std::memcpy(&word, tail, 8);
    mix = (mix ^ word) * 0x100000001b3ULL;
    mix ^= mix >> 29;
    pending = 0;
  }
}

std::uint64_t Digest::value() const {
  std::uint64_t m = mix;
  for (int i = 0; i < pending; i++) m = (m ^ tail[i]) * 0x100000001b3ULL;
  return m ^ size * 0x9e3779b97f4a7c15ULL;
}

string make_folder(const fs::path& path) {
  interrupt::block();
  string why;
#ifdef _WIN32
  if (!CreateDirectoryW(path.c_str(), nullptr)) why = last_error();
#else
  if (mkdir(path.c_str(), 0777) != 0) why = reason(errno);
#endif
  std::error_code ec;
  if (why.empty() && !interrupt::add_path(tool::name(path).c_str(), true))
    fs::remove(path, ec), why = reason(ENOMEM);
  interrupt::unblock();
  return why;
}

string copy(const fs::path& from, const fs::path& to, bool crlf, std::uint64_t expected, Copy& result) {
  result = Copy();
  errno = 0;
  std::error_code ec;
  if (!fs::is_regular_file(from, ec)) {  // a FIFO put there since the check would block
    result.changed = true;
    return "";
  }
  // Allocated before the block() below: an exception inside it would leave
  // the section open, and an interrupt would then wait for it for ever.
  std::vector<char> buffers(3 << 16);
  string name = tool::name(to);
  std::FILE* in = tool::open(from, "rb");
  if (!in) return result.read = true, reason(errno);
  interrupt::block();
  errno = 0;
  int fd = platform::create_new(to);
  int error = errno;
  string why;
  if (fd < 0) {
    why = reason(error);
  } else if (!interrupt::add_path(name.c_str())) {
    platform::close(fd);
    fs::remove(to, ec);
    why = reason(ENOMEM);
  } else {
    Digest seen;
    bool ok = pour(in, fd, crlf, buffers.data(), seen, result, why);
    errno = 0;
    if (ok && durable && platform::sync(fd) != 0) ok = false, why = reason(errno);
    if (platform::close(fd) != 0 && ok) ok = false, why = reason(errno);
    if (ok && seen.value() != expected) result.changed = true;
  }
  interrupt::unblock();
  std::fclose(in);
  return why;
}

string sync_folder(const fs::path& dir) {
#ifdef _WIN32
  (void)dir;  // NTFS journals its folders' entries itself
#else
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool ok = fd >= 0 && fsync(fd) == 0;
  int error = errno;
  if (fd >= 0) close(fd);
  if (!ok) return reason(error);
#endif
  return "";
}

string move(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
  if (!MoveFileExW(from.c_str(), to.c_str(), 0)) return last_error();
#else
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return "";
  if (errno != EINVAL && errno != ENOSYS) return reason(errno);
  std::error_code ec;  // no RENAME_NOREPLACE here: the folder lock keeps `to` from appearing
  if (fs::exists(fs::symlink_status(to, ec))) return reason(EEXIST);
  if (rename(from.c_str(), to.c_str()) != 0) return reason(errno);
#endif
  return "";
}

string exchange(const fs::path& a, const fs::path& b, bool& unsupported) {
  unsupported = true;
#ifndef _WIN32
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
    return unsupported = false, "";
  unsupported = errno == EINVAL || errno == ENOSYS;
  return reason(errno);
#else
  (void)a, (void)b;
  return "not supported";
#endif
}

}  // namespace disk
