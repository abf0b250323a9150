// kthcheck: validates kthgen's test sets, input files and answers alike.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "check.h"

namespace fs = std::filesystem;

namespace {

int status = 0;  // 0 all passed, 1 a test failed, 2 a usage or read error

void error(const std::string& what) {
  std::fprintf(stderr, "kthcheck: %s\n", what.c_str());
  status = 2;
}

// The whole file as bytes, or false after reporting why it cannot be read.
bool read_file(const fs::path& path, const std::string& name, std::string& bytes) {
  errno = 0;
  std::FILE* f = std::fopen(path.string().c_str(), "rb");
  bool ok = f != nullptr;
  bytes.clear();
  char buffer[1 << 16];
  for (std::size_t got; ok && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
    bytes.append(buffer, got);
  if (ok && std::ferror(f)) ok = false;
  int reason = errno;
  if (f) std::fclose(f);
  if (!ok) error("cannot read " + name + ": " + (reason ? std::strerror(reason) : "read error"));
  return ok;
}

void verdict(const std::string& label, const std::string& what, bool passed) {
  std::printf("%s: %s\n", label.c_str(), what.c_str());
  if (!passed && status == 0) status = 1;
}

// Judges one test: its input file, then its answer file when there is one.
void check_test(const std::string& label, const fs::path& in, const std::string& in_name,
                const fs::path* out, const std::string& out_name) {
  std::string bytes;
  Script script;
  if (!read_file(in, in_name, bytes)) return;
  if (std::string fault = check_input(bytes, in_name, script); !fault.empty())
    return verdict(label, fault, false);
  std::string counts = "(n = " + std::to_string(script.n) + ", m = " + std::to_string(script.m) + ")";
  if (!out) return verdict(label, "ok, no answer file " + counts, true);
  if (!read_file(*out, out_name, bytes)) return;
  if (std::string fault = check_answers(bytes, out_name, script); !fault.empty())
    return verdict(label, fault, false);
  verdict(label, "ok " + counts, true);
}

// The test number of a name ".N.in" or ".N.out", N plain decimal, else "".
std::string test_number(const std::string& name, const std::string& suffix) {
  if (name.size() <= suffix.size() + 1 || name[0] != '.' ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return "";
  std::string n = name.substr(1, name.size() - suffix.size() - 1);
  if (!std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) return "";
  return n.size() > 1 && n[0] == '0' ? "" : n;
}

struct ByNumber {
  bool operator()(const std::string& a, const std::string& b) const {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  }
};

void check_folder(const fs::path& dir) {
  std::map<std::string, int, ByNumber> tests;  // number -> 1 input, 2 answers, 3 both
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (std::string n = test_number(name, ".in"); !n.empty()) tests[n] |= 1;
    if (std::string n = test_number(name, ".out"); !n.empty()) tests[n] |= 2;
  }
  if (ec) return error("cannot read folder " + dir.string() + ": " + ec.message());
  if (tests.empty()) return error("no test in folder " + dir.string());
  for (auto [n, files] : tests) {
    std::string label = "." + n, in = label + ".in", out = label + ".out";
    fs::path out_path = dir / out;
    if (files == 2) verdict(label, out + " has no " + in, false);
    else check_test(label, dir / in, in, files == 3 ? &out_path : nullptr, out);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3) {
    error("usage: kthcheck [FOLDER] | kthcheck FILE.in [FILE.out]");
    return status;
  }
  std::string first = argc > 1 ? argv[1] : ".";
  std::error_code ec;
  if (argc <= 2 && fs::is_directory(first, ec)) {
    check_folder(first);
  } else {
    std::string label = first;
    if (label.size() > 3 && label.compare(label.size() - 3, 3, ".in") == 0) label.resize(label.size() - 3);
    fs::path out = argc > 2 ? argv[2] : "";
    check_test(label, first, first, argc > 2 ? &out : nullptr, out.string());
  }
  if (std::fflush(stdout) != 0) error("cannot write the verdicts");
  return status;
}
