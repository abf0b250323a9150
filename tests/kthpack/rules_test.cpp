// kthpack's pure rules, apart from whole runs: the --samples grammar and where
// a DEST inside SOURCE lies when named from SOURCE's parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../src/kthpack/pack.h"

namespace {

// A set of tests numbered as given; a gap (an entry without a number) after the first.
std::vector<Entry> set_of(const std::vector<std::string>& numbers) {
  std::vector<Entry> entries;
  for (const std::string& n : numbers) {
    Entry e;
    e.number = n;
    entries.push_back(e);
    if (entries.size() == 1) entries.push_back(Entry());
  }
  return entries;
}

TEST(SamplesList, MarksTheTestsItNamesOrSaysWhy) {
  const std::string bad = ": expected test numbers and ranges such as 1-2 or 1,3";
  struct Case {
    std::string list, why;
    std::vector<char> sample;  // by the index of a numbered test
  } cases[] = {
      {"1", "", {1, 0, 0, 0}},
      {"1-2", "", {1, 1, 0, 0}},
      {"1,3", "", {1, 0, 1, 0}},
      {"3,1-2", "", {1, 1, 1, 0}},
      {"12", "", {0, 0, 0, 1}},
      {"2-2", "", {0, 1, 0, 0}},
      {"0", "--samples 0" + bad, {}},
      {"2-1", "--samples 2-1" + bad, {}},
      {"1-", "--samples 1-" + bad, {}},
      {"-2", "--samples -2" + bad, {}},
      {"1,,2", "--samples 1,,2" + bad, {}},
      {"1,", "--samples 1," + bad, {}},
      {"", "--samples " + bad, {}},
      {"a", "--samples a" + bad, {}},
      {"+1", "--samples +1" + bad, {}},
      {"1234567890123456789", "--samples 1234567890123456789" + bad, {}},
      {"4", "--samples 4: the set in src has no test 4", {}},
      {"2-5", "--samples 2-5: the set in src has no test 4", {}},
      {"01", "", {1, 0, 0, 0}},
  };
  std::vector<Entry> entries = set_of({"1", "2", "3", "12"});
  for (const Case& c : cases) {
    std::vector<char> sample;
    std::string why = pack::pick_samples(c.list, entries, "src", sample);
    EXPECT_EQ(why, c.why) << c.list;
    if (c.why.empty()) {
      EXPECT_EQ(sample, c.sample) << c.list;
    }
  }
}

TEST(DestInsideSource, IsNamedFromTheSourcesParent) {
  struct Case {
    std::string dest, source, outside;
  } cases[] = {
      {"set/pkg", "set", "pkg"},
      {"set/a/b", "set", "a/b"},
      {"./set/pkg/", "set", "pkg/"},  // the trailing separator stays
      {"tests/set/pkg", "tests/set", "tests/pkg"},
      {"pkg", "set", ""},                // not inside
      {"set", "set", ""},                // the folder itself
      {"/tmp/set/pkg", "/tmp/set", ""},  // absolute names stay as given
      {"set/../pkg", "set", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(pack::outside(c.dest, c.source), c.outside) << c.dest;
}

}  // namespace
