#pragma once
// What kthrun's end-to-end tests share: a small set of kthgen's with the probe
// solution beside it, kthrun run on it, and the lines' patterns.
#include <regex.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "e2e_support.h"

namespace fs = std::filesystem;

// Whether text holds a match of the POSIX extended regular expression.
inline bool found(const std::string& text, const std::string& pattern) {
  regex_t re;
  if (regcomp(&re, pattern.c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
    ADD_FAILURE() << "a bad pattern: " << pattern;
    return false;
  }
  bool hit = regexec(&re, text.c_str(), 0, nullptr, 0) == 0;
  regfree(&re);
  return hit;
}

inline std::string dots_escaped(const std::string& s) {
  std::string e;
  for (char c : s) e += c == '.' ? std::string("\\.") : std::string(1, c);
  return e;
}

inline bool windows() { return fs::path(program_path("kthrun")).extension() == ".exe"; }

class Kthrun : public Batch {
 protected:
  std::string probe;  // the probe's name in the working folder
  void SetUp() override {
    Batch::SetUp();
    ASSERT_EQ(run("12\n3 4\n2 3\n").status, 0);  // .11 with four queries, .12 with three
    probe = "probe" + fs::path(program_path("kthrun")).extension().string();
    fs::copy_file(program_path("kthrun_probe"), dir / probe);
  }
  // The line of the second answer of .11, as the answer file has it.
  std::string second_answer() {
    std::istringstream in(file(".11.out"));
    std::string a, b;
    in >> a >> b;
    return b;
  }
  // Runs kthrun; under Wine, with the CRs of its output dropped, the lines
  // that Wine itself writes on a crashed program's behalf let through, and
  // the note that Wine shows no CPU time of another process taken out
  // (KthrunUnderWine tests it).
  Outcome kthrun(const std::string& args) {
    if (!foreign_runner()) return tool("kthrun", args);
    Outcome r = execute(std::string(std::getenv("KTHGEN_E2E_RUNNER")) + " " +
                        shell_quoted(program_path("kthrun")) + " " + args + " < /dev/null");
    for (std::string* s : {&r.out, &r.err})
      s->erase(std::remove(s->begin(), s->end(), '\r'), s->end());
    std::string note = "kthrun: this system shows no CPU time of another process";
    if (std::size_t at = r.err.find(note); at != std::string::npos)
      r.err.erase(at, r.err.find('\n', at) + 1 - at);
    return r;
  }
  // The line of output that begins with the program's command, or "".
  static std::string line_of(const std::string& out, const std::string& command) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
      if (line.compare(0, command.size() + 2, command + ": ") == 0) return line;
    return "";
  }
};
