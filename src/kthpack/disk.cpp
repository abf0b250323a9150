#include "disk.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../interrupt/interrupt.h"
#include "../platform/system.h"
#include "../tool/tool.h"

namespace fs = std::filesystem;
using std::string;

namespace disk {

bool durable;

namespace {

// The body of copy(), with `to` open as fd and its own 3 << 16 bytes of
// buffers (copies run on several threads); false with the reason set.
bool pour(std::FILE* in, int fd, bool crlf, char* buffers, Digest& seen, Copy& result,
          string& why) {
  char *from = buffers, *to = from + (1 << 16);
  int read_error = 0;  // the reason of a failed read, kept past the writes
  for (std::size_t got;
       (errno = 0, got = std::fread(from, 1, 1 << 16, in)) > 0 || std::ferror(in);) {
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
    if (!platform::write_all(fd, to, n)) {
      why = platform::error_text(errno);
      return false;
    }
    result.written += n;
    if (!interrupt::keep_going()) {  // the handler waits for this file to be closed
      result.interrupted = true;
      why = "interrupted";
      return false;
    }
    if (read_error) {
      result.read = true;
      why = platform::error_text(read_error);
      return false;
    }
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
  string why = platform::make_folder(path);
  std::error_code ec;
  if (why.empty() && !interrupt::add_path(tool::name(path).c_str(), true))
    fs::remove(path, ec), why = platform::error_text(ENOMEM);
  interrupt::unblock();
  return why;
}

string copy(const fs::path& from, const fs::path& to, bool crlf, std::uint64_t expected,
            Copy& result) {
  result = Copy();
  errno = 0;
  std::error_code ec;
  fs::file_status status = fs::status(from, ec);
  if (ec && status.type() != fs::file_type::not_found) {  // what it is cannot be learned
    result.read = true;
    return ec.message();
  }
  if (!fs::is_regular_file(status)) {  // a FIFO put there since the check would block
    result.changed = true;
    return "";
  }
  // Allocated before the block() below: an exception inside it would leave
  // the section open, and an interrupt would then wait for it for ever.
  std::vector<char> buffers(3 << 16);
  string name = tool::name(to);
  std::FILE* in = platform::open(from, "rb");
  if (!in) {
    result.read = true;
    return platform::error_text(errno);
  }
  interrupt::block();
  errno = 0;
  int fd = interrupt::create_file(to, name.c_str());
  string why;
  if (fd < 0) {
    why = platform::error_text(errno);
  } else {
    Digest seen;
    bool ok = pour(in, fd, crlf, buffers.data(), seen, result, why);
    errno = 0;
    if (ok && durable && platform::sync(fd) != 0) ok = false, why = platform::error_text(errno);
    if (platform::close(fd) != 0 && ok) ok = false, why = platform::error_text(errno);
    if (ok && seen.value() != expected) result.changed = true;
  }
  interrupt::unblock();
  std::fclose(in);
  return why;
}

}  // namespace disk
