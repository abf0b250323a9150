/*
 * Builds shell command lines, runs them in a temporary folder and hands back status, output and
 * files for tests to compare. run(), tool(), check() and traced() all end in execute(), which
 * works in dir, while the control stream, captured output and trace lie one level up in root and
 * so stay out of what files() lists. SetUp() must have made both folders first, and each execution
 * overwrites the captures of the one before. Environment variables choose the program, its runner
 * and whether CR LF line ends are checked and folded.
 */
#include "e2e_support.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A variable that is set but empty counts as unset and gives the fallback.
std::string env_or(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

void write_bytes(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Checks that every line ends with CR LF and gives the text with LF line ends.
std::string fold_crlf(const std::string& text, const std::string& what) {
  std::string folded;
  for (std::size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\n') {
      // EXPECT, since ASSERT cannot be used in a function that returns a value: a wrong line end
      // fails the test, but folding goes on. "a\r\nb" gives "a\nb".
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << what << ": a line end without CR at byte " << i;
    } else if (text[i] == '\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << what << ": a lone CR";
      continue;
    }
    folded += text[i];
  }
  return folded;
}

}  // namespace

std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and opens
  // it again: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string program_path(const std::string& program) {
  fs::path exe = env_or("KTHGEN_E2E_EXE", KTHGEN_EXE);
  return (exe.parent_path() / (program + exe.extension().string())).string();
}

bool crlf_mode() { return env_or("KTHGEN_E2E_CRLF", "0") == "1"; }
bool foreign_runner() { return !env_or("KTHGEN_E2E_RUNNER", "").empty(); }

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Batch::SetUp() {
  std::string base = (fs::temp_directory_path() / "kthgen-e2e-XXXXXX").string();
  // mkdtemp replaces the X's in base itself, so base holds the real name only after this call.
  ASSERT_NE(mkdtemp(base.data()), nullptr);
  root = base;
  dir = root / "work";
  fs::create_directory(dir);
}

Outcome Batch::execute(const std::string& command) {
  // The redirections bind to the last command of a list such as "a && b"; a caller that wants the
  // output of more than that must group it in braces.
  std::string cmd =
      "cd " + shell_quoted(dir.string()) + " && " + command + " > ../stdout 2> ../stderr";
  int raw = std::system(cmd.c_str());
  // -1 means that the shell itself did not exit normally. A program killed under a shell that
  // lives on gives 128 plus the signal number, such as 137 for SIGKILL.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_bytes(root / "stdout"),
          read_bytes(root / "stderr")};
}

Outcome Batch::check(const std::string& args) {
  return execute(shell_quoted(KTHCHECK_EXE) + " " + args);
}

Outcome Batch::tool(const std::string& program, const std::string& args, const std::string& input) {
  if (!input.empty()) write_bytes(root / "control", input);
  Outcome r = execute(env_or("KTHGEN_E2E_RUNNER", "") + " " + shell_quoted(program_path(program)) +
                      " " + args + (input.empty() ? " < /dev/null" : " < ../control"));
  if (crlf_mode()) {
    r.out = fold_crlf(r.out, "standard output");
    r.err = fold_crlf(r.err, "standard error");
  }
  return r;
}

void Batch::write(const std::string& name, const std::string& bytes) {
  write_bytes(dir / name, bytes);
}

void Batch::clear() {
  fs::remove_all(dir);
  fs::create_directory(dir);
}

void Batch::TearDown() {
  // The error code keeps a failed removal from throwing out of the clean-up.
  std::error_code ec;
  fs::remove_all(root, ec);
}

Outcome Batch::run(const std::string& control, const char* seed, const std::string& native) {
  write_bytes(root / "control", control);
  std::string exe = env_or("KTHGEN_E2E_EXE", KTHGEN_EXE);
  std::string runner = env_or("KTHGEN_E2E_RUNNER", "");
  if (!native.empty()) exe = native, runner = "";
  // -u drops a seed inherited from the caller's environment, so that nullptr really means unset.
  Outcome r = execute("env " +
                      (seed ? "KTHGEN_SEED=" + shell_quoted(seed) : std::string("-u KTHGEN_SEED")) +
                      " " + runner + " " + shell_quoted(exe) + " < ../control");
  if (crlf_mode() && native.empty()) {
    r.out = fold_crlf(r.out, "standard output");
    r.err = fold_crlf(r.err, "standard error");
  }
  return r;
}

std::map<std::string, std::string> snapshot(const fs::path& top) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(top))
    files[entry.path().lexically_relative(top).generic_string()] =
        entry.is_directory() ? "/" : read_bytes(entry.path());
  return files;
}

bool strace_works() { return std::system("strace -o /dev/null true > /dev/null 2>&1") == 0; }

bool terminal_works() {
  return std::system("script -qec true /dev/null < /dev/null > /dev/null 2>&1") == 0;
}

Outcome Batch::traced(const std::string& control, const std::string& options,
                      std::vector<std::string>* trace) {
  write_bytes(root / "control", control);
  // LeakSanitizer cannot work under ptrace.
  Outcome r = execute("env KTHGEN_SEED=1 ASAN_OPTIONS=detect_leaks=0 strace -f -o ../trace " +
                      options + " " + shell_quoted(KTHGEN_EXE) + " --jobs 1 < ../control");
  if (trace) {
    std::istringstream lines(read_bytes(root / "trace"));
    trace->clear();
    for (std::string line; std::getline(lines, line);) trace->push_back(line);
  }
  return r;
}

std::string Batch::file(const std::string& name) const {
  return crlf_mode() ? fold_crlf(read_bytes(dir / name), name) : read_bytes(dir / name);
}

std::vector<std::string> Batch::files() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  // Directory iteration has no fixed order, so tests could not compare the names unsorted.
  std::sort(names.begin(), names.end());
  return names;
}

// Each ", [under ]FIGURE s here[, near the threshold]" becomes ", S s here" (by hand: g++ 12
// warns inside std::regex in the sanitizer build).
std::string without_figures(const std::string& out) {
  const std::string here = " s here", near = ", near the threshold";
  std::string text;
  std::size_t from = 0;
  for (std::size_t at; (at = out.find(here, from)) != std::string::npos; from = at) {
    std::size_t start = at;
    while (start > from && std::strchr("0123456789.e+-", out[start - 1])) start--;
    if (out.compare(start >= 6 ? start - 6 : 0, 6, "under ") == 0) start -= 6;
    at += here.size();
    // Only a figure that follows ", " in text not yet copied is replaced: "ok, under 0.5 s here,
    // near the threshold" becomes "ok, S s here". Anything else is copied as it stands.
    if (start < at - here.size() && start >= from + 2 && out.compare(start - 2, 2, ", ") == 0) {
      text += out.substr(from, start - from) + "S s here";
      if (out.compare(at, near.size(), near) == 0) at += near.size();
    } else {
      text += out.substr(from, at - from);
    }
  }
  return text + out.substr(from);
}
