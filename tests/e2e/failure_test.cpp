// Failures to read the control stream and to write or close a file: strace fakes them
// at a system call picked from the trace of a normal run.
#include <cstdlib>
#include <fstream>
#include <map>

#include "e2e_support.h"

namespace {

struct Call {
  std::string name, text;  // text: "read(0, ...) = 11"
  int number;              // among the calls of this name, from 1, as strace's when= counts
};

std::vector<Call> calls_of(const std::vector<std::string>& trace) {
  std::vector<Call> calls;
  std::map<std::string, int> seen;
  for (const std::string& line : trace) {
    std::size_t start = line.find_first_not_of(' ', line.find(' '));  // after the pid
    if (start == std::string::npos) continue;
    std::string text = line.substr(start);
    std::size_t paren = text.find('(');
    if (paren == std::string::npos || text[0] == '+') continue;
    std::string name = text.substr(0, paren);
    calls.push_back({name, text, ++seen[name]});
  }
  return calls;
}

// The numbers of the reads from standard input.
std::vector<int> reads_of_stdin(const std::vector<std::string>& trace) {
  std::vector<int> picked;
  for (const Call& c : calls_of(trace))
    if (c.name == "read" && c.text.rfind("read(0,", 0) == 0) picked.push_back(c.number);
  return picked;
}

// The numbers of the closes of a duplicate of standard output, then of
// standard output itself.
std::vector<int> closes_of_stdout(const std::vector<std::string>& trace) {
  std::vector<int> picked;
  std::string copy = "-";  // "close(3)" after "dup(1) = 3"
  for (const Call& c : calls_of(trace)) {
    if (c.name == "dup" && c.text.rfind("dup(1)", 0) == 0)
      copy = "close(" + c.text.substr(c.text.rfind(' ') + 1) + ")";
    if (c.name == "close" && (c.text.rfind(copy, 0) == 0 || c.text.rfind("close(1)", 0) == 0))
      picked.push_back(c.number), copy = "-";
  }
  return picked;
}

// The numbers of the re-openings: each file put on standard output.
std::vector<int> dups_onto_stdout(const std::vector<std::string>& trace) {
  std::vector<int> picked;
  for (const Call& c : calls_of(trace))
    if (c.name == "dup2" && c.text.find(", 1)") != std::string::npos) picked.push_back(c.number);
  return picked;
}

// The numbers of the second writes to standard output of each file that takes
// at least three: a write with bytes of the file before and after it, not the
// last one, which the stream's flush makes once the module's buffer is out.
std::vector<int> middle_writes_of_stdout(const std::vector<std::string>& trace) {
  std::vector<int> picked, writes;  // writes: the numbers of the current file's writes
  for (const Call& c : calls_of(trace)) {
    if (c.name == "write" && c.text.rfind("write(1,", 0) == 0) writes.push_back(c.number);
    if (c.name == "dup" && c.text.rfind("dup(1)", 0) == 0) {
      if (writes.size() >= 3) picked.push_back(writes[1]);
      writes.clear();
    }
  }
  return picked;
}

class Injected : public Batch {
 protected:
  void SetUp() override {
    Batch::SetUp();
    if (foreign_runner()) GTEST_SKIP() << "strace runs the native build";
    if (!strace_works()) GTEST_SKIP() << "strace cannot trace here: ptrace is not permitted";
  }
};

std::vector<std::string> tests_up_to(int last) {
  std::vector<std::string> names;
  for (int t = 11; t <= last; t++)
    names.push_back("." + std::to_string(t) + ".in"),
        names.push_back("." + std::to_string(t) + ".out");
  return names;
}

struct FailedCall {
  const char* name;
  const char* control;
  const char* call;
  std::vector<int> (*candidates)(const std::vector<std::string>&);
  int nth;              // which of the candidates fails, from 1
  const char* message;  // after "kthgen: "
  int complete;         // tests before the fault that keep their files
};

void PrintTo(const FailedCall& c, std::ostream* os) { *os << c.name; }

class FailedCalls : public Injected, public testing::WithParamInterface<FailedCall> {};

TEST_P(FailedCalls, StopTheRunAndRemoveTheTestInProgress) {
  const FailedCall& c = GetParam();
  std::vector<std::string> trace;
  traced(c.control, "-e trace=read,write,dup,dup2,close", &trace);
  std::vector<int> candidates = c.candidates(trace);
  ASSERT_GE(static_cast<int>(candidates.size()), c.nth);
  clear();
  Outcome r = traced(c.control, std::string("-e inject=") + c.call +
                                    ":error=EIO:when=" + std::to_string(candidates[c.nth - 1]));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, std::string("kthgen: ") + c.message + "\n");
  EXPECT_EQ(files(), tests_up_to(10 + c.complete));
}

const char* const TWO_TESTS = "12\n1 1\n2 2\n";
const char* const LARGE_TEST = "11\n100000 500000\n";  // files of at least three writes each

const FailedCall failed_calls[] = {
    {"highest", TWO_TESTS, "read", reads_of_stdin, 1,
     "the highest test number cannot be read: Input/output error", 0},
    {"highest_cut_short", "12", "read", reads_of_stdin, 2,
     "the highest test number cannot be read: Input/output error", 0},
    {"pair_of_11", "11\n", "read", reads_of_stdin, 2,
     "test 11: cannot read the control stream: Input/output error", 0},
    {"pair_of_12", "12\n1 1\n", "read", reads_of_stdin, 2,
     "test 12: cannot read the control stream: Input/output error", 1},
    {"count_cut_short", "12\n1 1\n3", "read", reads_of_stdin, 2,
     "test 12: cannot read the control stream: Input/output error", 1},
    {"close_input_of_11", TWO_TESTS, "close", closes_of_stdout, 1,
     "test 11: cannot write .11.in: Input/output error", 0},
    {"close_answers_of_11", TWO_TESTS, "close", closes_of_stdout, 2,
     "test 11: cannot write .11.out: Input/output error", 0},
    {"close_input_of_12", TWO_TESTS, "close", closes_of_stdout, 3,
     "test 12: cannot write .12.in: Input/output error", 1},
    {"close_answers_of_12", TWO_TESTS, "close", closes_of_stdout, 4,
     "test 12: cannot write .12.out: Input/output error", 1},
    {"close_at_exit", TWO_TESTS, "close", closes_of_stdout, 5,
     "test 12: cannot write .12.out: Input/output error", 1},
    // The file is created, then putting it on standard output fails: it goes too.
    {"reopen_input_of_11", TWO_TESTS, "dup2", dups_onto_stdout, 1,
     "test 11: cannot create .11.in: Input/output error", 0},
    {"reopen_answers_of_11", TWO_TESTS, "dup2", dups_onto_stdout, 2,
     "test 11: cannot create .11.out: Input/output error", 0},
    {"reopen_answers_of_12", TWO_TESTS, "dup2", dups_onto_stdout, 4,
     "test 12: cannot create .12.out: Input/output error", 1},
    {"write_inside_input", LARGE_TEST, "write", middle_writes_of_stdout, 1,
     "test 11: cannot write .11.in: Input/output error", 0},
    {"write_inside_answers", LARGE_TEST, "write", middle_writes_of_stdout, 2,
     "test 11: cannot write .11.out: Input/output error", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, FailedCalls, testing::ValuesIn(failed_calls),
                         [](const auto& info) { return std::string(info.param.name); });

// Each file is flushed and its close checked before the next one opens.
TEST_F(Injected, EveryFileIsCheckedBeforeTheNextOpens) {
  std::vector<std::string> trace;
  ASSERT_EQ(traced("13\n3 3\n2 1\n4 4\n", "-e trace=openat,write,dup,close", &trace).status, 0);
  std::string steps, copy = "-";
  for (const Call& c : calls_of(trace)) {
    if (c.name == "openat" && c.text.find("\".1") != std::string::npos) steps += 'O';
    if (c.name == "write" && c.text.rfind("write(1,", 0) == 0 && steps.back() != 'W') steps += 'W';
    if (c.name == "dup" && c.text.rfind("dup(1)", 0) == 0) {
      steps += 'D';
      copy = "close(" + c.text.substr(c.text.rfind(' ') + 1) + ")";
    }
    if (c.name == "close" && c.text.rfind(copy, 0) == 0) steps += 'C', copy = "-";
  }
  EXPECT_EQ(steps, "OWDCOWDCOWDCOWDCOWDCOWDC");
}

// A write that fails inside a file, past the file size limit here (with the
// Windows build: where its CR LF line ends are written by kthgen itself), is
// that file's failure: its message, and its test's files removed.
TEST_F(Batch, WriteFailureInsideAFile) {
  const char* runner = std::getenv("KTHGEN_E2E_RUNNER");
  std::ofstream(root / "control") << "12\n1 1\n100000 500000\n";
  // 2 MB: the limit falls inside .12.in (more than 5 MB) and far past the end of test 11.
  Outcome r = execute("trap '' XFSZ; ulimit -f 4000; env KTHGEN_SEED=1 " +
                      std::string(runner ? runner : "") + " " +
                      shell_quoted(program_path("kthgen")) + " < ../control");
  EXPECT_EQ(r.status, 1);
  std::string message = "kthgen: test 12: cannot write .12.in: ";
  EXPECT_EQ(r.err.substr(0, message.size()), message) << r.err;
  if (!foreign_runner()) {  // Wine gives its own reason
    EXPECT_EQ(r.err, message + "File too large\n");
  }
  EXPECT_EQ(files(), tests_up_to(11));
}

// A folder, or no standard input at all, is a read error, not the end of the stream.
TEST_F(Batch, StandardInputThatCannotBeRead) {
  const char* runner = std::getenv("KTHGEN_E2E_RUNNER");
  const struct {
    const char* redirect;
    const char* reason;
  } cases[] = {{"< /", "Is a directory"}, {"<&-", "Bad file descriptor"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.redirect);
    Outcome r = execute(std::string(runner ? runner : "") + " " +
                        shell_quoted(program_path("kthgen")) + " " + c.redirect);
    EXPECT_EQ(r.status, 1);
    std::string message = "kthgen: the highest test number cannot be read: ";
    if (foreign_runner())  // Wine gives its own reason
      EXPECT_EQ(r.err.substr(0, message.size()), message) << r.err;
    else
      EXPECT_EQ(r.err, message + c.reason + "\n");
    EXPECT_TRUE(files().empty());
  }
}

}  // namespace
