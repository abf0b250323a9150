// The four programs read their options by one grammar: the same message for an
// unknown option, a missing value and a bad --jobs or --time-limit, each with
// the program's own exit status.
#include "e2e_support.h"

namespace {

class OptionGrammar : public Batch {};

struct Program {
  const char* name;
  int status;         // of a usage error
  const char* after;  // the words that make a whole command line around the option
  const char* jobs;   // what --jobs counts
};

const Program programs[] = {
    {"kthgen", 1, "", "worker processes"},
    {"kthcheck", 2, ".", "threads"},
    {"kthpack", 2, "plain . p", "threads"},
    {"kthrun", 2, "./sol", "tests run at once"},
};

TEST_F(OptionGrammar, OneMessageForEachRuleWithEachProgramsStatus) {
  for (const Program& p : programs) {
    std::string name = p.name;
    struct Case {
      std::string args, err;
    } cases[] = {
        {"--bogus " + std::string(p.after),
         name + ": unknown option \"--bogus\" (" + name +
             " --help lists them; a file named like an option is given as ./--bogus)\n"},
        {"- " + std::string(p.after), name + ": unknown option \"-\" (" + name +
                                          " --help lists them; a file named like an option is "
                                          "given as ./-)\n"},
        {"--jobs=4 " + std::string(p.after),
         name + ": unknown option \"--jobs=4\": give it as --jobs 4\n"},
        {std::string(p.after) + " --jobs", name + ": --jobs needs N after it, such as --jobs 4\n"},
        {"--jobs 1025 " + std::string(p.after),
         name + ": --jobs 1025: expected a number of " + p.jobs + " from 1 to 1024\n"},
        {"--jobs 99999999999999999999 " + std::string(p.after),
         name + ": --jobs 99999999999999999999: expected a number of " + p.jobs +
             " from 1 to 1024\n"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(name + " " + c.args);
      Outcome r = tool(name, c.args, "11\n1 1\n");
      EXPECT_EQ(r.status, p.status);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);  // kthcheck, kthpack and kthrun add usage
      EXPECT_TRUE(files().empty());
    }
  }
}

// The first line of a program's standard error.
std::string first_line(const Outcome& r) { return r.err.substr(0, r.err.find('\n') + 1); }

// kthcheck and kthrun take the same seconds. A value taken gets to the next
// check: kthcheck's --time-limit without --report, kthrun's missing program.
TEST_F(OptionGrammar, KthcheckAndKthrunTakeTheSameSeconds) {
  const std::string refused = ": expected seconds above 0 and at most 1000, such as 2 or 1.5\n";
  for (std::string s : {"2", "1.5", ".5", "0.05", "1.", "1000"}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(first_line(tool("kthcheck", "--time-limit " + s)),
              "kthcheck: --time-limit goes with --report\n");
    EXPECT_EQ(first_line(tool("kthrun", "--time-limit " + s)), "kthrun: no program to run\n");
  }
  for (std::string s : {"0", "1000.0001", ".", "-1", "1e3"}) {
    SCOPED_TRACE(s);
    Outcome check = tool("kthcheck", "--report --time-limit " + s);
    EXPECT_EQ(check.status, 2);
    EXPECT_EQ(first_line(check), "kthcheck: --time-limit " + s + refused);
    Outcome run = tool("kthrun", "--time-limit " + s + " ./sol");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(first_line(run), "kthrun: --time-limit " + s + refused);
  }
}

}  // namespace
