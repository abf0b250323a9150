// A PROGRAM's command line split by each system's rules, and a word quoted so
// that it splits back whole.
#include <gtest/gtest.h>

#include "../../src/platform/process.h"

namespace {

using Words = std::vector<std::string>;

TEST(Command, SplitsAsAPosixShell) {
  struct Case {
    const char* command;
    Words words;
  } cases[] = {
      {"python3 sol.py", {"python3", "sol.py"}},
      {"  a \t b\n", {"a", "b"}},
      {"'./my sol' x", {"./my sol", "x"}},
      {"\"./my sol\" 'it''s'", {"./my sol", "its"}},
      {"./my\\ sol \\'", {"./my sol", "'"}},
      {"\"a \\\"b\\\" \\$c \\d\"",
       {"a \"b\" $c \\d"}},  // \ in "" only before $ ` " \ and a line end
      {"'a\\b' \"\" ''", {"a\\b", "", ""}},
      {"a\\\nb", {"ab"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Words words;
    std::string why;
    EXPECT_TRUE(process::split_posix(c.command, words, why)) << c.command;
    EXPECT_EQ(words, c.words) << c.command;
  }
  for (const char* open : {"'a", "a \"b", "\"a\\\""}) {
    Words words;
    std::string why;
    EXPECT_FALSE(process::split_posix(open, words, why)) << open;
    EXPECT_NE(why.find("is not closed"), std::string::npos) << open;
  }
}

TEST(Command, SplitsAsTheWindowsCRuntime) {
  struct Case {
    const char* command;
    Words words;
  } cases[] = {
      {"sol.exe a b", {"sol.exe", "a", "b"}},
      {"\"C:\\my dir\\sol.exe\" x", {"C:\\my dir\\sol.exe", "x"}},
      {"C:\\dir\\sol.exe C:\\dir\\", {"C:\\dir\\sol.exe", "C:\\dir\\"}},  // backslashes as typed
      {"p \"a b\" c\"d e\"", {"p", "a b", "cd e"}},
      {"p a\\\"b", {"p", "a\"b"}},          // 2n+1 backslashes: n and a quote
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},  // 2n: n, and the quote opens
      {"p \"a\"\"b\"", {"p", "a\"b"}},      // "" inside quotes
      {"p 'a b'", {"p", "'a", "b'"}},       // no single quotes
      {"p \"open", {"p", "open"}},
  };
  for (const Case& c : cases) {
    Words words;
    std::string why;
    EXPECT_TRUE(process::split_windows(c.command, words, why)) << c.command;
    EXPECT_EQ(words, c.words) << c.command;
  }
}

TEST(Command, AQuotedWordSplitsBackWhole) {
  for (const char* word : {"plain", "./sol", "my sol", "it's", "a\"b", "a\\", "C:\\my dir\\",
                           "tab\there", "$HOME", ""}) {
    Words words;
    std::string why;
    EXPECT_TRUE(process::split_posix("p " + process::quoted_posix(word), words, why));
    EXPECT_EQ(words, (Words{"p", word})) << process::quoted_posix(word);
    EXPECT_TRUE(process::split_windows("p " + process::quoted_windows(word), words, why));
    EXPECT_EQ(words, (Words{"p", word})) << process::quoted_windows(word);
  }
  EXPECT_EQ(process::quoted_posix("./sol"), "./sol");  // nothing quoted that need not be
  EXPECT_EQ(process::quoted_windows("sol.exe"), "sol.exe");
}

}  // namespace
