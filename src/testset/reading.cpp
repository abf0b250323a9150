// Bounded reading: a regular file read in steps, up to a limit.
#include "reading.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "../platform/system.h"
#include "../tool/tool.h"

namespace fs = std::filesystem;
using std::string;

namespace {

const std::size_t FIRST_PART = 1 << 16;  // read before any limit: line 1 of a valid file is short

// A file read in steps: open() refuses one that, once links are followed, is
// not a regular file (a FIFO would block, a device such as /dev/zero not end).
class Source {
 public:
  ~Source() {
    if (f_) std::fclose(f_);
  }

  // "" once open; else the fault, with result unreadable for a read error.
  string open(const fs::path& path, const string& name, Result& result) {
    errno = 0;
    platform::Opened how = platform::open_regular(path, f_);
    if (how == platform::Opened::not_regular) return name + " is not a regular file";
    if (f_) return "";
    return unreadable(name, result);
  }

  // Appends until bytes holds more than limit bytes or the file ends; "" or the fault.
  string read_on(string& bytes, std::size_t limit, const string& name, Result& result) {
    errno = 0;
    while (bytes.size() <= limit && !ended_) {
      std::size_t want = std::min(BUFFER_BYTES, limit + 1 - bytes.size());
      std::size_t got = std::fread(buffer_.get(), 1, want, f_);
      bytes.append(buffer_.get(), got);
      ended_ = got < want;
    }
    if (!std::ferror(f_)) return "";
    return unreadable(name, result);
  }

  bool ended() const { return ended_; }
  const string& reason() const { return reason_; }  // the system's, after a read error

 private:
  static constexpr std::size_t BUFFER_BYTES = 1 << 16;
  string unreadable(const string& name, Result& result) {
    result = Result::unreadable;
    reason_ = platform::error_text(errno);
    return "cannot read " + name + ": " + reason_;
  }

  std::FILE* f_ = nullptr;
  bool ended_ = false;
  string reason_;
  std::unique_ptr<char[]> buffer_{new char[BUFFER_BYTES]};  // not on the stack: a thread's is small
};

// Room for the whole file, when it is within limit: the bytes then grow only once.
void make_room(string& bytes, const fs::path& path, std::size_t limit) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(path, ec);
  if (!ec) bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit + 1)));
}

// The fault, and for a read error which file and why.
string failed(const string& fault, const Source& f, const string& name, Judgement& j) {
  if (j.result == Result::unreadable) j.unread = name, j.reason = f.reason();
  return fault;
}

}  // namespace

string counts_text(const Script& s) {
  return "n = " + std::to_string(s.n) + ", m = " + std::to_string(s.m);
}

string read_input(const Entry& e, Judgement& j) {
  Source f;
  if (string fault = f.open(e.in, e.in_name, j.result); !fault.empty())
    return failed(fault, f, e.in_name, j);
  make_room(j.in, e.in, FIRST_PART);
  if (string fault = f.read_on(j.in, FIRST_PART, e.in_name, j.result); !fault.empty() || f.ended())
    return failed(fault, f, e.in_name, j);
  if (!first_line_counts(j.in, j.script)) {  // line 1's fault lies in what was read
    if (j.in.find('\n') != string::npos) return "";
    return e.in_name + " line 1: expected \"n m\", found no line end in the first " +
           std::to_string(FIRST_PART) + " bytes";
  }
  std::size_t limit = std::max<std::size_t>(FIRST_PART, input_size_limit(j.script.n, j.script.m));
  make_room(j.in, e.in, limit);
  if (string fault = f.read_on(j.in, limit, e.in_name, j.result); !fault.empty())
    return failed(fault, f, e.in_name, j);
  if (f.ended()) return "";
  return e.in_name + ": larger than a test with " + counts_text(j.script) + " can be";
}

string read_answers(const Entry& e, Judgement& j) {
  Source f;
  if (string fault = f.open(e.out, e.out_name, j.result); !fault.empty())
    return failed(fault, f, e.out_name, j);
  std::size_t limit = std::max<std::size_t>(FIRST_PART, answers_size_limit(j.script.n, j.script.m));
  make_room(j.out, e.out, limit);
  if (string fault = f.read_on(j.out, limit, e.out_name, j.result); !fault.empty())
    return failed(fault, f, e.out_name, j);
  if (f.ended()) return "";
  return e.out_name + ": larger than the answers to a test with " + counts_text(j.script) +
         " can be";
}

bool read_file(const fs::path& path, string& bytes, string& reason) {
  Source f;
  Result result = Result::failed;
  string name = tool::name(path);
  std::size_t limit = input_size_limit(MAX_N, MAX_OPERATIONS - MAX_N);
  bytes.clear();
  if ((reason = f.open(path, name, result)).empty()) {
    make_room(bytes, path, limit);
    reason = f.read_on(bytes, limit, name, result);
  }
  if (reason.empty() && !f.ended()) reason = "larger than any test";
  return reason.empty();
}
