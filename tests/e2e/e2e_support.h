#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Runs the built kthgen (or the one that KTHGEN_E2E_EXE names, through the
// command that KTHGEN_E2E_RUNNER names, such as wine) in a fresh folder.
// With KTHGEN_E2E_CRLF=1 every file must have CR LF line ends, which
// file() checks and then folds to LF, so that expectations hold for both.
struct Outcome {
  int status;
  std::string out, err;
};

bool crlf_mode();
bool foreign_runner();  // true when the program runs through a runner such as wine

class Batch : public testing::Test {
 protected:
  std::filesystem::path root, dir;
  void SetUp() override;
  void TearDown() override;

  // Runs with the control stream and KTHGEN_SEED (nullptr: unset); a native
  // program given as exe runs in place of the one under test.
  Outcome run(const std::string& control, const char* seed = "42", const std::string& exe = "");
  // Runs the native kthcheck in the folder with these shell words as arguments.
  Outcome check(const std::string& args = "");
  // Runs a program of the build under test ("kthgen", "kthcheck", ...) in the
  // folder, through the runner, with these shell words as arguments and input
  // on standard input (by default none: /dev/null); its output is folded as
  // run() folds it.
  Outcome tool(const std::string& program, const std::string& args = "",
               const std::string& input = "");
  // Runs the native program under test under strace with these options
  // (shell words) and seed 1, one test at a time (--jobs 1: the system calls
  // of one process in test order); the lines that strace logged go to trace.
  Outcome traced(const std::string& control, const std::string& options,
                 std::vector<std::string>* trace = nullptr);
  // Runs a shell command in the folder, collecting its output and status.
  Outcome execute(const std::string& command);
  void write(const std::string& name, const std::string& bytes);
  void clear();  // empties the working folder
  std::string file(const std::string& name) const;
  std::vector<std::string> files() const;  // names in the folder, sorted
};

std::string read_bytes(const std::filesystem::path& path);
// Every file below a folder with its bytes, and every folder as "/".
std::map<std::string, std::string> snapshot(const std::filesystem::path& top);
// Whether strace can trace a program here (ptrace may be forbidden).
bool strace_works();
// Whether script(1) can make a pseudo-terminal here (a chroot may have none).
bool terminal_works();
std::string shell_quoted(const std::string& s);
// The path of a program of the build under test: beside KTHGEN_E2E_EXE (with
// its ending, such as .exe) when that is set, else beside the native kthgen.
std::string program_path(const std::string& program);

// kthcheck --report's output with its measured figures (", S s here" and whether a run was
// near the threshold) set aside: they differ from run to run.
std::string without_figures(const std::string& out);
