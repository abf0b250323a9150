// The option grammar: seconds of each form, whole numbers at their bounds,
// --jobs, the missing value and the unknown option.
#include "../../src/tool/options.h"

#include <gtest/gtest.h>

#include <string>

#include "../../src/tool/tool.h"

namespace {

// Accepts plain decimals above 0 and up to 1000, with digits needed on at least one side of the
// point: "1." and ".5" pass, "." does not. Signs, blanks, exponents and units are refused.
TEST(Options, SecondsOfEachForm) {
  struct Case {
    const char* text;
    bool taken;
    double value;
  } cases[] = {
      {"2", true, 2},
      {"1.5", true, 1.5},
      {".5", true, 0.5},
      {"0.05", true, 0.05},
      {"1.", true, 1},
      {"1000", true, 1000},
      {"1000.000", true, 1000},
      {"0001000", true, 1000},
      {"0.001", true, 0.001},
      {"1000.0001", false, 0},
      {"1000.00000000000000000001", false, 0},  // a double rounds it to 1000
      {"1001", false, 0},
      {"0", false, 0},
      {"0.000", false, 0},
      {".", false, 0},
      {"", false, 0},
      {"-1", false, 0},
      {"+1", false, 0},
      {"1e3", false, 0},
      {" 2", false, 0},
      {"2 ", false, 0},
      {"1.2.3", false, 0},
      {"2s", false, 0},
      {"1,5", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No accepted text can give -1, so finding it afterwards shows that the variable was not
    // written.
    double value = -1;
    EXPECT_EQ(tool::seconds(c.text, value), c.taken);
    EXPECT_DOUBLE_EQ(value, c.taken ? c.value : -1);  // a refused value leaves the default
  }
  // Below the smallest double: a fraction that reads as 0 is refused, not thrown on.
  double value = -1;
  // This is 1e-401, under the smallest positive double of about 4.9e-324, so it converts to 0.
  EXPECT_FALSE(tool::seconds("0." + std::string(400, '0') + "1", value));
  EXPECT_DOUBLE_EQ(value, -1);
  // 1e-310 lies below the normal range but is not 0. Some conversions report such a value as out
  // of range, so only the absence of an exception is checked.
  EXPECT_NO_THROW(tool::seconds("0." + std::string(309, '0') + "1", value));  // a subnormal one
}

TEST(Options, WholeNumbersAtTheirBounds) {
  struct Case {
    const char* text;
    bool taken;
    long long value;
  } cases[] = {
      {"1", true, 1},
      {"1024", true, 1024},
      {"0001024", true, 1024},
      {"000", false, 0},
      {"1025", false, 0},
      {"0", false, 0},
      {"", false, 0},
      {"-1", false, 0},
      {"+1", false, 0},
      {"1.0", false, 0},
      {" 1", false, 0},
      {"99999999999999999999", false, 0},
      {"9223372036854775808", false, 0},  // one past a long long
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Lies outside 1 .. 1024, so a refused text that still wrote a value would show.
    long long value = -7;
    EXPECT_EQ(tool::whole(c.text, 1, 1024, value), c.taken);
    EXPECT_EQ(value, c.taken ? c.value : -7);
  }
  long long zero = -7;
  // Zeros alone are a well-formed number: "000" was refused above only because the lower bound was
  // 1.
  EXPECT_TRUE(tool::whole("000", 0, 5, zero));
  EXPECT_EQ(zero, 0);
}

TEST(Options, JobsAndTheirMessage) {
  int jobs = 0;
  // An empty string means success; otherwise the message is returned. The last argument only words
  // that message.
  EXPECT_EQ(tool::jobs("1024", jobs, "threads"), "");
  EXPECT_EQ(jobs, 1024);
  EXPECT_EQ(tool::jobs("1025", jobs, "threads"),
            "--jobs 1025: expected a number of threads from 1 to 1024");
  EXPECT_EQ(tool::jobs("0", jobs, "worker processes"),
            "--jobs 0: expected a number of worker processes from 1 to 1024");
  // Neither refusal, 1025 or 0, has changed the value taken first.
  EXPECT_EQ(jobs, 1024);
  double limit = 2;
  EXPECT_EQ(tool::time_limit(".", limit),
            "--time-limit .: expected seconds above 0 and at most 1000, such as 2 or 1.5");
  EXPECT_EQ(limit, 2);
}

TEST(Options, MissingValueAndUnknownOption) {
  tool::program = "kthx";
  // Each entry holds the option, the form of its value and an example, and the message for a
  // missing value is put together from all three.
  const tool::Valueds valued = {{"--jobs", "N", "4"}, {"--shape", "TESTS=SHAPE", "12=top"}};
  ASSERT_NE(tool::valued(valued, "--shape"), nullptr);
  EXPECT_EQ(tool::missing_value(*tool::valued(valued, "--shape")),
            "--shape needs TESTS=SHAPE after it, such as --shape 12=top");
  // The lookup wants the exact name: neither a shortened name nor one joined to its value matches.
  EXPECT_EQ(tool::valued(valued, "--job"), nullptr);
  EXPECT_EQ(tool::valued(valued, "--jobs=4"), nullptr);
  struct Case {
    const char* word;
    const char* message;
  } cases[] = {
      {"--foo",
       "unknown option \"--foo\" (kthx --help lists them; a file named like an option is given as "
       "./--foo)"},
      {"-",
       "unknown option \"-\" (kthx --help lists them; a file named like an option is given as ./-)"},
      {"--jobs=4", "unknown option \"--jobs=4\": give it as --jobs 4"},
      {"--shape=12=top", "unknown option \"--shape=12=top\": give it as --shape 12=top"},
      {"--jobs=", "unknown option \"--jobs=\": give it as --jobs "},
      {"--foo=4",
       "unknown option \"--foo=4\" (kthx --help lists them; a file named like an option is given "
       "as ./--foo=4)"},
  };
  // Only a known option joined to its value gets the advice to separate them. The split is at the
  // first '=', so "--shape=12=top" keeps 12=top whole, while "--foo=4" gets the general message.
  for (const Case& c : cases) {
    EXPECT_TRUE(tool::looks_like_option(c.word)) << c.word;
    EXPECT_EQ(tool::unknown_option(c.word, valued), c.message);
  }
  EXPECT_FALSE(tool::looks_like_option(""));
  // The "./" that the message recommends really does turn such a name into a file name.
  EXPECT_FALSE(tool::looks_like_option("./-x"));
}

TEST(Options, HelpWords) {
  EXPECT_TRUE(tool::is_help_word("--help"));
  EXPECT_TRUE(tool::is_help_word("-h"));
  EXPECT_FALSE(tool::is_help_word("-help"));
  EXPECT_FALSE(tool::is_help_word("--HELP"));
  tool::program = "kthx";
  // Seven blanks line this up under the text after "usage: ", and it ends its own line.
  const std::string line =
      "       kthx --help | --version   (also -h, and on Windows /?, /h and -?)\n";
  // The line belongs after the usage block, whose indented continuation lines count as part of it;
  // a blank line or unindented text ends the block. Text without a usage block gets the line at
  // the very front.
  struct Case {
    std::string usage, help;  // the help words' line goes where help has @
  } cases[] = {
      {"usage: kthx A\n       kthx B\n              more of B\nText.\n",
       "usage: kthx A\n       kthx B\n              more of B\n@Text.\n"},
      {"usage: kthx A\n\nText.\n", "usage: kthx A\n@\nText.\n"},
      {"usage: kthx A", "usage: kthx A@"},  // no line end: no endless search for one
      {"Text.\n", "@Text.\n"},
  };
  for (const Case& c : cases) {
    std::string help = c.help;
    // The expected text is built by putting the line in place of the single @, which every case
    // must contain.
    help.replace(help.find('@'), 1, line);
    EXPECT_EQ(tool::with_help_words(c.usage), help) << c.usage;
  }
}

}  // namespace
