// kthrun on sources (built by the real compilers where they are installed, by a
// stand-in given through the language variables everywhere, also under Wine)
// and on a package's submissions with their folders' expectations.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

bool windows() { return fs::path(program_path("kthrun")).extension() == ".exe"; }
bool installed(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null").c_str()) == 0;
}

// The right answers in Python, and a script that does not parse.
const char* const PYTHON =
    "import sys\n"
    "d = sys.stdin.read().split()\n"
    "n, m, i, ins, out = int(d[0]), int(d[1]), 2, [], []\n"
    "for _ in range(n + m):\n"
    "    if d[i] == '1':\n"
    "        ins.append((int(d[i + 2]), int(d[i + 1]))); i += 3\n"
    "    else:\n"
    "        k = int(d[i + 1]); i += 2; s = sorted(ins, reverse=True)\n"
    "        out.append(str(s[k - 1][1]) if 1 <= k <= len(s) else '0')\n"
    "print('\\n'.join(out))\n";

class KthrunSources : public Batch {
 protected:
  std::string exe;  // ".exe" on Windows
  void SetUp() override {
    Batch::SetUp();
    ASSERT_EQ(run("12\n3 4\n2 3\n").status, 0);
    exe = fs::path(program_path("kthrun")).extension().string();
    fs::copy_file(program_path("kthrun_probe"), dir / ("probe" + exe));
    fs::copy_file(program_path("kthrun_standin"), dir / ("standin" + exe));
    fs::create_directory(root / "tmp");
  }
  // Runs kthrun with these variables (shell words) and arguments, its
  // temporary folder in ../tmp on Linux; under Wine, with the CRs dropped.
  Outcome kthrun(const std::string& variables, const std::string& args) {
    std::string runner =
        foreign_runner() ? std::string(std::getenv("KTHGEN_E2E_RUNNER")) + " " : "";
    std::string temp = foreign_runner() ? "" : "TMPDIR=../tmp ";  // Wine's server uses TMPDIR
    Outcome r = execute("env " + temp + variables + " " + runner +
                        shell_quoted(program_path("kthrun")) + " " + args + " < /dev/null");
    for (std::string* s : {&r.out, &r.err})
      s->erase(std::remove(s->begin(), s->end(), '\r'), s->end());
    return r;
  }
  // A time limit that the stopping probes pass soon: under Wine time is the wall clock's, and
  // a start or a crash there can take a few tenths of a second on a busy machine.
  static std::string short_limit() { return foreign_runner() ? "1" : "0.1"; }
  void copy_example(const std::string& name) {
    fs::copy_file(fs::path(KTHGEN_SOURCE_DIR) / "examples" / name, dir / name);
  }
};

// The stand-in "compiles" a built probe, so each variable and placeholder is seen at work.
TEST_F(KthrunSources, TheLanguageVariables) {
  for (const char* name : {"p.cpp", "p.cc", "p.c", "P.java", "p.py", "bad.cpp"})
    fs::copy_file(dir / ("probe" + exe), dir / name);
  std::string copy = "./standin" + exe + " copy {source} ";
  struct Case {
    std::string variables, program;
    int status;
    std::string text;  // in the output, or the whole of standard error with status 2
  } cases[] = {
      {"KTHRUN_CPP='" + copy + "{program}" + exe + "'", "p.cpp", 0, "p.cpp: accepted, 2 of 2"},
      {"KTHRUN_CPP='" + copy + "{program}" + exe + "'", "p.cc", 0, "p.cc: accepted, 2 of 2"},
      {"KTHRUN_C='" + copy + "{program}" + exe + "'", "p.c", 0, "p.c: accepted, 2 of 2"},
      {"KTHRUN_JAVA='" + copy + "{folder}/{class}" + exe + "' KTHRUN_JAVA_RUN='{folder}/{class}" +
           exe + " wrong'",
       "P.java", 0, "P.java: .11 wrong answer"},
      {"KTHRUN_PY='./probe" + exe + " exit3 {source}'", "p.py", 0,
       "p.py: .11 crashed (exit status 3)"},
      {"KTHRUN_CPP='./standin" + exe + " fail {source}'", "bad.cpp", 2,
       "kthrun: cannot build bad.cpp (./standin" + exe +
           " fail bad.cpp): exit status 1\n  bad.cpp:1:1: error: a stand-in failure\n  second "
           "line\n"},
      {"KTHRUN_CPP='nosuch-cc {source}'", "p.cpp", 2,
       "kthrun: cannot build p.cpp (nosuch-cc p.cpp): not in the working folder nor on the PATH\n"},
      {"KTHRUN_PY='nosuch-py {source}'", "p.py", 2,
       "kthrun: cannot run p.py (nosuch-py p.py): not in the working folder nor on the PATH\n"},
  };
  for (const Case& c : cases) {
    Outcome r = kthrun(c.variables, c.program);
    EXPECT_EQ(r.status, c.status) << c.variables << ": " << r.out << r.err;
    std::string seen = c.status == 2 ? r.err : r.out.substr(0, c.text.size());
    EXPECT_EQ(seen, c.text) << c.variables << ": " << r.out << r.err;
    if (!foreign_runner()) {
      EXPECT_TRUE(fs::is_empty(root / "tmp")) << c.variables;
    }
  }

  // --verbose shows both of Java's commands, the run as well as the build.
  Outcome r = kthrun(cases[3].variables, "--verbose P.java");
  EXPECT_EQ(r.out.find("build P.java: ./standin" + exe + " copy P.java "), 0u) << r.out;
  EXPECT_NE(r.out.find("\nrun P.java: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(exe + " wrong\n"), std::string::npos) << r.out;
}

TEST_F(KthrunSources, RealCompilers) {
  if (windows()) GTEST_SKIP() << "no Windows compiler runs here: the stand-in covers Windows";
  if (!installed("g++")) GTEST_SKIP() << "needs g++";
  copy_example("sol.cpp");
  copy_example("wrong.cpp");
  write("bad.cpp", "int main() { return x; }\n");
  Outcome r = kthrun("", "--verbose sol.cpp --rejected wrong.cpp");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("build sol.cpp: g++ -O2 -std=gnu++17 -static -o "), 0u) << r.out;
  EXPECT_NE(r.out.find("\nsol.cpp: accepted, 2 of 2 tests passed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nwrong.cpp: .11 wrong answer"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("; rejected as expected\n"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_empty(root / "tmp"));

  r = kthrun("", "sol.cpp bad.cpp");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find("kthrun: cannot build bad.cpp (g++ -O2 -std=gnu++17 -static -o "), 0u)
      << r.err;
  EXPECT_NE(r.err.find(" bad.cpp): exit status 1\n  bad.cpp:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("error:"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::is_empty(root / "tmp"));

  if (installed("javac") && installed("java")) {
    write(
        "Sol.java",
        "public class Sol { public static void main(String[] a) { System.out.print(\"0\"); } }\n");
    r = kthrun("", "Sol.java");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Sol.java: .11 wrong answer"), std::string::npos) << r.out;
    // A million calls deep, as a judge's 64 MiB stack takes: no StackOverflowError.
    write("Deep.java",
          "public class Deep { static int d(int n) { return n == 0 ? 0 : 1 + d(n - 1); }\n"
          "  public static void main(String[] a) { System.out.print(d(1000000) - 1000000); } }\n");
    r = kthrun("", "Deep.java");
    EXPECT_NE(r.out.find("Deep.java: .11 wrong answer"), std::string::npos) << r.out;
  }
}

TEST_F(KthrunSources, PythonWithItsInterpreterAndWithout) {
  if (windows()) GTEST_SKIP() << "no Windows Python here: the stand-in covers KTHRUN_PY";
  if (!installed("python3")) GTEST_SKIP() << "needs python3";
  write("sol.py", PYTHON);
  write("syntax.py", "def f(:\n");
  Outcome r = kthrun("", "--accepted sol.py --rejected syntax.py");
  EXPECT_EQ(r.status, 1) << r.err;  // a script that does not parse reads no input: it did not run
  EXPECT_NE(r.out.find("sol.py: accepted, 2 of 2 tests passed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("syntax.py: did not run: on every test it exited before reading its input "
                       "(exit status 1): SyntaxError: invalid syntax; expected rejected: FAILED"),
            std::string::npos)
      << r.out;
  r = kthrun("PATH=/nonexistent", "sol.py");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "kthrun: cannot run sol.py (python3 sol.py, else py -3 sol.py): not in the working "
            "folder nor on the PATH\n");
}

// A package by hand, with the probe in each folder under the name of a mode: the line of each
// program and whether its folder's expectation held.
TEST_F(KthrunSources, APackagesSubmissions) {
  fs::create_directories(dir / "pkg/data/secret");
  for (const char* t : {"1", "2"}) {
    fs::copy_file(dir / (std::string(".1") + t + ".in"),
                  dir / "pkg/data/secret" / (std::string(t) + ".in"));
    fs::copy_file(dir / (std::string(".1") + t + ".out"),
                  dir / "pkg/data/secret" / (std::string(t) + ".ans"));
  }
  struct Case {
    std::string program;  // submissions/FOLDER/MODE
    bool held;
    std::string end;  // of its line
  } cases[] = {
      {"accepted/ok", true, "; accepted as expected"},
      {"accepted/wrong", false, "; expected accepted: FAILED"},
      {"run_time_error/exit3", true, "; run_time_error as expected"},
      {"run_time_error/sleep", false,
       "; expected run_time_error: FAILED, its first failure is time limit ("},
      {"time_limit_exceeded/sleep", true, "; time_limit_exceeded as expected"},
      {"time_limit_exceeded/wrong", false,
       "; expected time_limit_exceeded: FAILED, its first failure is wrong answer (line 2: "},
      {"wrong_answer/ok", false, "; expected wrong_answer: FAILED, it passed every test"},
      {"wrong_answer/segv", false,
       "; expected wrong_answer: FAILED, its first failure is crashed ("},
      {"wrong_answer/wrong", true, "; wrong_answer as expected"},
      {"zz_other/missing", true, " tests passed, slowest "},  // no expectation
  };
  for (const Case& c : cases) {
    fs::create_directories((dir / "pkg/submissions" / c.program).parent_path());
    fs::copy_file(dir / ("probe" + exe), dir / "pkg/submissions" / (c.program + exe));
  }
  fs::create_directories(dir / "pkg/submissions/accepted/several");
  write("pkg/submissions/accepted/notes.txt", "not a program\n");
  Outcome r = kthrun("", "--time-limit " + short_limit() + " pkg");
  EXPECT_EQ(r.status, 1) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line,
            "pkg/submissions/accepted/several: passed over, a folder (judges take it as a "
            "submission of several files)");
  for (const Case& c : cases) {  // in this order: the four folders first
    std::getline(lines, line);
    std::string name = "pkg/submissions/" + c.program + exe + ": ";
    EXPECT_EQ(line.substr(0, name.size()), name) << line;
    EXPECT_NE(line.find(c.end), std::string::npos) << line;
    EXPECT_EQ(line.find("FAILED") == std::string::npos, c.held) << line;
  }
  std::getline(lines, line);
  EXPECT_EQ(line.find("time limit " + std::string(foreign_runner() ? "1.00" : "0.10") +
                      " s: the slowest accepted run is pkg/submissions/accepted/ok" + exe +
                      " on data/secret/"),
            0u)
      << line;
  EXPECT_NE(line.find("; a judge that sets twice the slowest accepted run would set "),
            std::string::npos)
      << line;

  // Only the matching ones, and a program from the command line besides.
  for (const Case& c : cases)
    if (!c.held) fs::remove(dir / "pkg/submissions" / (c.program + exe));
  r = kthrun("", "--time-limit " + short_limit() + " pkg --rejected 'probe" + exe + " wrong'");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\nprobe" + exe + " wrong: data/secret/1 wrong answer"), std::string::npos)
      << r.out;
}

// The round trip: kthpack writes the package, the setter adds submissions, kthpack --replace
// writes a new set and leaves them, and kthrun runs them on it.
TEST_F(KthrunSources, ThePackagesRoundTrip) {
  fs::create_directory(root / "problem");
  ASSERT_EQ(tool("kthpack", "kattis . ../problem").status, 0);
  fs::create_directories(root / "problem/submissions/accepted");
  Outcome none = kthrun("", "../problem");  // nothing to run yet
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err.substr(0, 26), "kthrun: no program to run\n") << none.err;
  fs::create_directories(root / "problem/submissions/wrong_answer");
  fs::copy_file(dir / ("probe" + exe), root / "problem/submissions/accepted" / ("ok" + exe));
  fs::copy_file(dir / ("probe" + exe), root / "problem/submissions/wrong_answer" / ("wrong" + exe));
  ASSERT_EQ(run("13\n3 4\n2 3\n5 5\n").status, 0);  // a new set, .11 to .13
  ASSERT_EQ(tool("kthpack", "--replace kattis . ../problem").status, 0);
  EXPECT_TRUE(fs::exists(root / "problem/submissions/accepted" / ("ok" + exe)));
  Outcome r = kthrun("", "../problem");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("ok" + exe + ": accepted, 3 of 3 tests passed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("; wrong_answer as expected\n"), std::string::npos) << r.out;
  r = kthrun("", "../problem/");  // as a shell completes it: the names as without the slash
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("../problem/submissions/accepted/ok" + exe + ": accepted"), 0u) << r.out;
}

// The words of a table's line, split at runs of two or more blanks.
std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells;
  for (std::size_t at = 0; at < line.size();) {
    std::size_t end = line.find("  ", at);
    if (end == std::string::npos) end = line.size();
    cells.push_back(line.substr(at, end - at));
    at = line.find_first_not_of(' ', end);
    if (at == std::string::npos) break;
  }
  return cells;
}

// What the table's cell of a --verbose line must be: "WA 0.01" from "wrong answer (...), 0.01 s,
// ...".
std::string expected_cell(const std::string& verdict) {
  const char* const forms[][2] = {
      {"accepted", "OK"},   {"wrong answer", "WA"}, {"time limit (wall", "TL*"},
      {"time limit", "TL"}, {"memory limit", "ML"}, {"output limit", "OL"},
      {"crashed", "RE"}};
  std::string cell = "?";
  for (const auto& f : forms)
    if (verdict.rfind(f[0], 0) == 0 && cell == "?") cell = f[1];
  std::size_t s = verdict.rfind(" s, ");
  std::size_t from = verdict.rfind(", ", s - 1);
  return cell + " " + verdict.substr(from + 2, s - from - 2);
}

TEST_F(KthrunSources, TheTable) {
  const char* const modes[] = {"ok", "wrong", "exit3", "sleep", "alloc", "flood"};
  std::string programs;
  for (const char* m : modes) programs += " 'probe" + exe + " " + m + "'";
  std::string options = "--time-limit " + short_limit() + " --memory-limit 64 --jobs 4 --verbose";
  Outcome r = kthrun("COLUMNS=1000", options + " --table" + programs);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "colour in a pipe";
  std::istringstream in(r.out);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> head = cells_of(line);
  ASSERT_EQ(head.size(), 9u) << line;
  EXPECT_EQ(head[0] + head[1] + head[2], "testnm");
  std::map<std::string, std::string> cells;  // "probe wrong .11" -> "WA 0.00"
  for (int row = 0; row < 2 && std::getline(in, line); row++) {
    std::vector<std::string> c = cells_of(line);
    ASSERT_EQ(c.size(), 9u) << line;
    EXPECT_EQ(c[1] + " " + c[2], row ? "2 3" : "3 4") << line;  // the counts of .11 and .12
    for (int p = 0; p < 6; p++) cells[head[3 + p] + " " + c[0]] = c[3 + p];
  }
  int compared = 0;
  while (std::getline(in, line)) {  // the --verbose lines: "probe wrong .11: wrong answer ..."
    std::size_t colon = line.find(": ");
    if (colon == std::string::npos || !cells.count(line.substr(0, colon))) continue;
    std::string cell = cells[line.substr(0, colon)];
    if (!cell.empty() && cell.back() == '<') cell.pop_back();  // the slowest accepted, marked
    std::string want = expected_cell(line.substr(colon + 2));
    if (cell.substr(cell.size() - 1) == "?") want = want.substr(0, want.find(' ')) + " ?";
    EXPECT_EQ(cell, want) << line;
    compared++;
  }
  EXPECT_EQ(compared, 12) << r.out;
  const std::string& ok11 = cells["probe" + exe + " ok .11"];
  const std::string& ok12 = cells["probe" + exe + " ok .12"];
  if (ok11.find('?') == std::string::npos)  // one of its runs the slowest accepted
    EXPECT_EQ(ok11.back() == '<', ok12.back() != '<');
  else  // no CPU time to compare (Wine)
    EXPECT_TRUE(ok11.back() != '<' && ok12.back() != '<') << ok11 << " " << ok12;

  // Folded at 40 columns: each block starts with the labels, each program is in one block, no
  // line is cut.
  r = kthrun("COLUMNS=40", options + " --table" + programs);
  std::string table = r.out.substr(0, r.out.find("\n<"));
  int blocks = 0;
  std::string heads;
  for (std::istringstream t(table); std::getline(t, line);) {
    if (line.rfind("test  ", 0) == 0) {
      blocks++;
      for (std::size_t i = 3; i < cells_of(line).size(); i++) heads += cells_of(line)[i] + ",";
    }
    EXPECT_TRUE(line.size() <= 40 || cells_of(line).size() == 4) << line;
  }
  EXPECT_GE(blocks, 3) << table;
  std::string all;
  for (const char* m : modes) all += "probe" + exe + " " + m + ",";
  EXPECT_EQ(heads, all) << table;

  // Not asked for, in a pipe: no table.
  r = kthrun("", options + programs);
  EXPECT_EQ(r.out.find("test  n  m"), std::string::npos) << r.out;
}

// Two programs of the same file name in different folders: each column is headed by the
// program as given, so that the two can be told apart.
TEST_F(KthrunSources, TheTableTellsSameNamesApart) {
  for (const char* folder : {"a", "b"}) {
    fs::create_directory(dir / folder);
    fs::copy_file(dir / ("probe" + exe), dir / folder / ("ok" + exe));
  }
  Outcome r = kthrun("COLUMNS=1000", "--table a/ok" + exe + " b/ok" + exe);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string head = r.out.substr(0, r.out.find('\n'));
  std::vector<std::string> cells = cells_of(head);
  ASSERT_EQ(cells.size(), 5u) << head;
  EXPECT_EQ(cells[3], "a/ok" + exe) << head;
  EXPECT_EQ(cells[4], "b/ok" + exe) << head;
}

// On a terminal the table comes unasked for several programs where it fits, coloured unless
// NO_COLOR is set.
TEST_F(KthrunSources, TheTableOnATerminal) {
  if (foreign_runner()) GTEST_SKIP() << "Wine's console is no terminal of script(1)";
  if (!terminal_works()) GTEST_SKIP() << "script(1) cannot make a pseudo-terminal here";
  auto on_terminal = [&](const std::string& variables) {
    std::string command = "env TERM=xterm " + variables + " " +
                          shell_quoted(program_path("kthrun")) + " 'probe ok' 'probe wrong'";
    return execute("script -qec " + shell_quoted(command) + " /dev/null < /dev/null").out;
  };
  std::string out = on_terminal("COLUMNS=200");
  EXPECT_NE(out.find("test  n  m  probe ok"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[31mWA "), std::string::npos) << out;
  out = on_terminal("COLUMNS=200 NO_COLOR=1");
  EXPECT_NE(out.find("test  n  m  probe ok"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  out = on_terminal("COLUMNS=30");  // it would fold
  EXPECT_EQ(out.find("test  n  m"), std::string::npos) << out;
  EXPECT_NE(out.find("probe wrong: .11 wrong answer"), std::string::npos) << out;
}

}  // namespace
