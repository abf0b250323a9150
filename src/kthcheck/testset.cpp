#include "testset.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>

#include "../tool/tool.h"

namespace fs = std::filesystem;
using std::string;

namespace {

// The test number of a name ".N.in" or ".N.out", N plain decimal, else "".
string test_number(const string& name, const string& suffix) {
  if (name.size() <= suffix.size() + 1 || name[0] != '.' ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return "";
  string n = name.substr(1, name.size() - suffix.size() - 1);
  if (!std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) return "";
  return n.size() > 1 && n[0] == '0' ? "" : n;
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

bool readable(const fs::path& path, const string& name, string& bytes, Judgement& j) {
  string reason;
  if (read_file(path, bytes, reason)) return true;
  j.result = Result::unreadable;
  j.verdict = "cannot read " + name + ": " + reason;
  return false;
}

}  // namespace

bool read_file(const fs::path& path, string& bytes, string& reason) {
  errno = 0;
  std::FILE* f = tool::open(path, "rb");
  bool ok = f != nullptr;
  bytes.clear();
  char buffer[1 << 16];
  for (std::size_t got; ok && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    bytes.append(buffer, got);
  if (ok && std::ferror(f)) ok = false;
  int error = errno;
  if (f) std::fclose(f);
  if (!ok) reason = error ? std::strerror(error) : "read error";
  return ok;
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
  if (!readable(e.in, e.in_name, j.in, j)) return j;
  if (string fault = check_input(j.in, e.in_name, j.script); !fault.empty())
    return j.verdict = fault, j;
  string counts = "(n = " + std::to_string(j.script.n) + ", m = " + std::to_string(j.script.m) + ")";
  if (e.out.empty()) {
    if (answers_needed) return j.verdict = "no answer file", j;
    j.result = Result::passed;
    return j.verdict = "ok, no answer file " + counts, j;
  }
  if (!readable(e.out, e.out_name, j.out, j)) return j;
  if (string fault = check_answers(j.out, e.out_name, j.script); !fault.empty())
    return j.verdict = fault, j;
  j.result = Result::passed;
  return j.verdict = "ok " + counts, j;
}
