// kthrun on sources: built by the real compilers where they are installed, by a
// stand-in given through the language variables everywhere (also under Wine).
#include <algorithm>
#include <cstdlib>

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

}  // namespace
