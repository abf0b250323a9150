// Shaped tests: --shape changes only the values of the tests it names.
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "e2e_support.h"

namespace {

struct Line {
  int kind, a, value;  // value only for an insertion
};

std::vector<Line> script_of(const std::string& text) {
  std::istringstream in(text);
  int n, m;
  in >> n >> m;
  std::vector<Line> lines(n + m);
  for (Line& l : lines) {
    in >> l.kind >> l.a;
    l.value = 0;
    if (l.kind == 1) in >> l.value;
  }
  return lines;
}

std::vector<int> values_of(const std::vector<Line>& lines) {
  std::vector<int> v;
  for (const Line& l : lines)
    if (l.kind == 1) v.push_back(l.value);
  return v;
}

class Shapes : public Batch {
 protected:
  // Runs kthgen with seed 99, these shell words and the control stream on standard input.
  Outcome generate(const std::string& args, const std::string& control) {
    setenv("KTHGEN_SEED", "99", 1);
    Outcome r = tool("kthgen", args, control);
    unsetenv("KTHGEN_SEED");
    return r;
  }
};

struct ShapedCase {
  int test;
  int order;  // 1 rising, -1 falling, 0 as drawn (also what ascending or descending does for n = 1)
  bool top, dense, ids;
};

// Every test that no --shape names is byte for byte the test of a run without
// the option; a shaped test differs from it only in its values (or its ids), as its shape says.
TEST_F(Shapes, OnlyTheNamedTestsChangeAndOnlyInTheirValues) {
  const std::string control =
      "24\n60 40\n50 50\n50 50\n50 50\n50 50\n50 50\n1 3\n0 0\n40 10\n"
      "1 2\n30 30\n50 50\n50 50\n40 40\n";
  const std::string args =
      "--shape 12=ascending --shape 13=descending --shape 14=top"
      " --shape 15=ascending+top --shape 16=top+descending"
      " --shape 17-18=descending+top --shape 20=ascending"
      " --shape 22=dense+top+ascending --shape 23=ids+dense --shape 24=descending+ids";
  const ShapedCase shaped[] = {
      {12, 1, false, false, false}, {13, -1, false, false, false}, {14, 0, true, false, false},
      {15, 1, true, false, false},  {16, -1, true, false, false},  {17, 0, true, false, false},
      {18, 0, true, false, false},  {20, 0, false, false, false},  {22, 1, true, true, false},
      {23, 0, false, true, true},   {24, -1, false, false, true}};
  Outcome plain = generate("", control);
  ASSERT_EQ(plain.status, 0) << plain.err;
  std::vector<std::string> names = files(), contents;
  for (const std::string& name : names) contents.push_back(file(name));
  clear();
  Outcome r = generate(args, control);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  ASSERT_EQ(files(), names);
  for (std::size_t i = 0; i < names.size(); i++) {
    int t = std::atoi(names[i].c_str() + 1);
    auto c =
        std::find_if(std::begin(shaped), std::end(shaped), [&](auto& s) { return s.test == t; });
    if (c == std::end(shaped)) {
      EXPECT_TRUE(file(names[i]) == contents[i]) << names[i] << " differs";
      continue;
    }
    if (names[i].find(".out") != std::string::npos) continue;  // kthcheck checks the answers
    SCOPED_TRACE(names[i]);
    std::vector<Line> before = script_of(contents[i]), after = script_of(file(names[i]));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(file(names[i]).substr(0, file(names[i]).find('\n')),
              contents[i].substr(0, contents[i].find('\n')));
    std::vector<int> drawn = values_of(before), got = values_of(after);
    int n = static_cast<int>(drawn.size());
    std::vector<int> sorted_got = got;
    std::sort(sorted_got.begin(), sorted_got.end());
    for (std::size_t j = 0; j < after.size(); j++) {
      EXPECT_EQ(after[j].kind, before[j].kind) << "line " << j + 2;
      if (after[j].kind == 2 || !c->ids) {
        EXPECT_EQ(after[j].a, before[j].a) << "line " << j + 2;
        continue;
      }
      auto above =
          sorted_got.end() - std::upper_bound(sorted_got.begin(), sorted_got.end(), after[j].value);
      EXPECT_EQ(after[j].a, above + 1) << "line " << j + 2 << ": the id is the descending rank";
    }
    if (drawn.empty()) continue;  // n = 0: nothing to change
    if (c->order == 0) {
      for (int j = 0; j < n; j++)
        if (c->dense)  // in the drawn order
          EXPECT_EQ(std::count_if(got.begin(), got.end(), [&](int v) { return v < got[j]; }),
                    std::count_if(drawn.begin(), drawn.end(), [&](int v) { return v < drawn[j]; }));
        else
          EXPECT_EQ(got[j] - drawn[j], got[0] - drawn[0]) << "one amount";
    } else {
      for (int j = 1; j < n; j++) EXPECT_EQ(got[j] > got[j - 1], c->order > 0) << "value " << j;
    }
    std::vector<int> sorted_drawn = drawn;
    std::sort(sorted_drawn.begin(), sorted_drawn.end());
    if (c->dense)
      for (int j = 0; j < n; j++) sorted_drawn[j] = j + 1;
    int raise = c->top ? 10000 * n - sorted_drawn.back() : 0;
    for (int& v : sorted_drawn) v += raise;
    EXPECT_EQ(sorted_got, sorted_drawn) << "the drawn values, dense when dense, raised when top";
  }
  Outcome verdicts = check();
  EXPECT_EQ(verdicts.status, 0) << verdicts.out << verdicts.err;
}

// The largest values that a shape makes: 10000 * 214748 still fits, and the answers stay exact.
TEST_F(Shapes, LargestTopTestPassesTheChecker) {
  Outcome r = generate("--shape 11-12=ascending+top", "12\n214748 20000\n1 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<Line> lines = script_of(file(".11.in"));
  EXPECT_EQ(values_of(lines).back(), 2147480000);
  EXPECT_EQ(file(".12.in").substr(file(".12.in").rfind(' ') + 1), "10000\n");
  Outcome verdict = check();
  EXPECT_EQ(verdict.status, 0) << verdict.out << verdict.err;
}

}  // namespace
