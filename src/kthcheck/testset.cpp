#include "testset.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "../tool/tool.h"

namespace fs = std::filesystem;
using std::string;

namespace {

// The test number of a name ".N.in" or ".N.out", N plain decimal from 1 on, else "".
string test_number(const string& name, const string& suffix) {
  if (name.size() <= suffix.size() + 1 || name[0] != '.' ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return "";
  string n = name.substr(1, name.size() - suffix.size() - 1);
  if (!std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) return "";
  return n[0] == '0' ? "" : n;
}

// Test numbers are kept as digits, so that any length of them is ordered and counted right.
struct ByNumber {
  bool operator()(const string& a, const string& b) const {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  }
};

string plus_one(string n) {
  int i = static_cast<int>(n.size()) - 1;
  for (; i >= 0 && n[i] == '9'; i--) n[i] = '0';
  if (i < 0) return "1" + n;
  n[i]++;
  return n;
}

string minus_one(string n) {  // n >= 1
  std::size_t i = n.size() - 1;
  for (; n[i] == '0'; i--) n[i] = '9';
  n[i]--;
  return n.size() > 1 && n[0] == '0' ? n.substr(1) : n;
}

// The entry for the numbers strictly between a and b, when there are any.
void add_gap(const string& a, const string& b, std::vector<Entry>& entries) {
  string first = plus_one(a), last = minus_one(b);
  if (ByNumber()(last, first)) return;
  Entry gap;
  gap.label = first == last ? "." + first : "." + first + " .. ." + last;
  gap.missing = "missing (between ." + a + " and ." + b + ")";
  entries.push_back(gap);
}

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
    bool regular = true;
#ifdef _WIN32
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    regular = ec || fs::is_regular_file(status);  // a failed look is the open's to report
    if (regular) f_ = tool::open(path, "rb");
#else
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    regular = fd < 0 || (fstat(fd, &st) == 0 && S_ISREG(st.st_mode));
    if (fd >= 0 && !(regular && (f_ = fdopen(fd, "rb")))) close(fd);
#endif
    if (!regular) return name + " is not a regular file";
    if (f_) return "";
    result = Result::unreadable;
    return "cannot read " + name + ": " + (errno ? std::strerror(errno) : "read error");
  }

  // Appends until bytes holds more than limit bytes or the file ends; "" or the fault.
  string read_on(string& bytes, std::size_t limit, const string& name, Result& result) {
    char buffer[1 << 16];
    errno = 0;
    while (bytes.size() <= limit && !ended_) {
      std::size_t want = std::min(sizeof buffer, limit + 1 - bytes.size());
      std::size_t got = std::fread(buffer, 1, want, f_);
      bytes.append(buffer, got);
      ended_ = got < want;
    }
    if (!std::ferror(f_)) return "";
    result = Result::unreadable;
    return "cannot read " + name + ": " + (errno ? std::strerror(errno) : "read error");
  }

  bool ended() const { return ended_; }

 private:
  std::FILE* f_ = nullptr;
  bool ended_ = false;
};

// Room for the whole file, when it is within limit: the bytes then grow only once.
void make_room(string& bytes, const fs::path& path, std::size_t limit) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(path, ec);
  if (!ec) bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit + 1)));
}

string counts_text(const Script& s) {
  return "n = " + std::to_string(s.n) + ", m = " + std::to_string(s.m);
}

// Reads a test's input file in bounded memory: the first part, then at most
// what a valid file with the counts of its line 1 can hold. "" or the fault.
string read_input(const Entry& e, Judgement& j) {
  Source f;
  if (string fault = f.open(e.in, e.in_name, j.result); !fault.empty()) return fault;
  make_room(j.in, e.in, FIRST_PART);
  if (string fault = f.read_on(j.in, FIRST_PART, e.in_name, j.result); !fault.empty() || f.ended())
    return fault;
  if (!first_line_counts(j.in, j.script)) {  // line 1's fault lies in what was read
    if (j.in.find('\n') != string::npos) return "";
    return e.in_name + " line 1: expected \"n m\", found no line end in the first " +
           std::to_string(FIRST_PART) + " bytes";
  }
  std::size_t limit = std::max<std::size_t>(FIRST_PART, input_size_limit(j.script.n, j.script.m));
  make_room(j.in, e.in, limit);
  if (string fault = f.read_on(j.in, limit, e.in_name, j.result); !fault.empty()) return fault;
  if (f.ended()) return "";
  return e.in_name + ": larger than a test with " + counts_text(j.script) + " can be";
}

// Reads the answer file of a checked input file in bounded memory; "" or the fault.
string read_answers(const Entry& e, Judgement& j) {
  Source f;
  if (string fault = f.open(e.out, e.out_name, j.result); !fault.empty()) return fault;
  std::size_t limit = std::max<std::size_t>(FIRST_PART, answers_size_limit(j.script.n, j.script.m));
  make_room(j.out, e.out, limit);
  if (string fault = f.read_on(j.out, limit, e.out_name, j.result); !fault.empty()) return fault;
  if (f.ended()) return "";
  return e.out_name + ": larger than the answers to a test with " + counts_text(j.script) + " can be";
}

}  // namespace

bool read_file(const fs::path& path, string& bytes, string& reason) {
  Source f;
  Result result = Result::failed;
  string name = tool::name(path);
  std::size_t limit = input_size_limit(N_LIMIT, OPERATIONS_LIMIT - N_LIMIT);
  bytes.clear();
  if ((reason = f.open(path, name, result)).empty()) {
    make_room(bytes, path, limit);
    reason = f.read_on(bytes, limit, name, result);
  }
  if (reason.empty() && !f.ended()) reason = "larger than any test";
  return reason.empty();
}

string list_folder(const fs::path& dir, std::vector<Entry>& entries) {
  std::map<string, int, ByNumber> tests;  // number -> 1 input, 2 answers, 3 both
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    string name = tool::name(it->path().filename());
    if (string n = test_number(name, ".in"); !n.empty()) tests[n] |= 1;
    if (string n = test_number(name, ".out"); !n.empty()) tests[n] |= 2;
  }
  if (ec) return "cannot read folder " + tool::name(dir) + ": " + ec.message();
  if (tests.empty()) return "no test in folder " + tool::name(dir);
  const string* previous = nullptr;
  for (const auto& [n, files] : tests) {
    if (previous) add_gap(*previous, n, entries);
    previous = &n;
    Entry e;
    e.label = "." + n;
    e.number = n;
    e.in_name = e.label + ".in";
    e.out_name = e.label + ".out";
    if (files & 1) e.in = dir / e.in_name;
    if (files & 2) e.out = dir / e.out_name;
    entries.push_back(e);
  }
  return "";
}

Judgement judge(const Entry& e, bool answers_needed) {
  Judgement j;
  if (!e.missing.empty()) return j.verdict = e.missing, j;
  if (e.in.empty()) return j.verdict = e.out_name + " has no " + e.in_name, j;
  if (string fault = read_input(e, j); !fault.empty()) return j.verdict = fault, j;
  if (string fault = check_input(j.in, e.in_name, j.script); !fault.empty())
    return j.verdict = fault, j;
  string counts = "(" + counts_text(j.script) + ")";
  if (e.out.empty()) {
    if (answers_needed) return j.verdict = "no answer file", j;
    j.result = Result::passed;
    return j.verdict = "ok, no answer file " + counts, j;
  }
  if (string fault = read_answers(e, j); !fault.empty()) return j.verdict = fault, j;
  if (string fault = check_answers(j.out, e.out_name, j.script); !fault.empty())
    return j.verdict = fault, j;
  j.result = Result::passed;
  return j.verdict = "ok " + counts, j;
}
