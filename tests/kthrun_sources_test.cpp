// kthrun on sources (built by the real compilers where they are installed, by a
// stand-in given through the language variables everywhere, also under Wine)
// and on a package's submissions with their folders' expectations.
#include <algorithm>
#include <cstdlib>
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
  }
}

TEST_F(KthrunSources, PythonWithItsInterpreterAndWithout) {
  if (windows()) GTEST_SKIP() << "no Windows Python here: the stand-in covers KTHRUN_PY";
  if (!installed("python3")) GTEST_SKIP() << "needs python3";
  write("sol.py", PYTHON);
  write("syntax.py", "def f(:\n");
  Outcome r = kthrun("", "sol.py --rejected syntax.py");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("sol.py: accepted, 2 of 2 tests passed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("syntax.py: .11 crashed (exit status 1), 0 of 2"), std::string::npos)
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
       "; expected run_time_error: FAILED, its first failure is time limit (wall clock)"},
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
  Outcome r = kthrun("", "--time-limit 0.1 pkg");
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
  EXPECT_EQ(line.find("time limit 0.10 s: the slowest accepted run is pkg/submissions/accepted/ok" +
                      exe + " on data/secret/"),
            0u)
      << line;
  EXPECT_NE(line.find("; a judge that sets twice the slowest accepted run would set "),
            std::string::npos)
      << line;

  // Only the matching ones, and a program from the command line besides.
  for (const Case& c : cases)
    if (!c.held) fs::remove(dir / "pkg/submissions" / (c.program + exe));
  r = kthrun("", "--time-limit 0.1 pkg --rejected 'probe" + exe + " wrong'");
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
}

}  // namespace
