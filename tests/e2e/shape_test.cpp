// Shaped tests: --shape changes only the values of the tests it names.
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "../../src/op.h"
#include "e2e_support.h"

namespace {

using Line = Op;  // arg2 only for an insertion

std::vector<Line> script_of(const std::string& text) {
  std::istringstream in(text);
  int n, m;
  in >> n >> m;
  std::vector<Line> lines(n + m);
  for (Line& l : lines) {
    in >> l.kind >> l.arg1;
    l.arg2 = 0;
    if (l.kind == 1) in >> l.arg2;
  }
  return lines;
}

std::vector<int> values_of(const std::vector<Line>& lines) {
  std::vector<int> v;
  for (const Line& l : lines)
    if (l.kind == 1) v.push_back(l.arg2);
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
  // Runs kthgen without shapes, keeps its files' names and contents, then empties the folder
  // and runs it with these shapes: the folder then holds the shaped run's files.
  void plain_then_shaped(const std::string& args, const std::string& control,
                         std::vector<std::string>& names, std::vector<std::string>& contents) {
    Outcome plain = generate("", control);
    EXPECT_EQ(plain.status, 0) << plain.err;
    names = files();
    for (const std::string& name : names) contents.push_back(file(name));
    clear();
    Outcome r = generate(args, control);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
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
  std::vector<std::string> names, contents;
  plain_then_shaped(args, control, names, contents);
  ASSERT_FALSE(HasFailure());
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
        EXPECT_EQ(after[j].arg1, before[j].arg1) << "line " << j + 2;
        continue;
      }
      auto above =
          sorted_got.end() - std::upper_bound(sorted_got.begin(), sorted_got.end(), after[j].arg2);
      EXPECT_EQ(after[j].arg1, above + 1) << "line " << j + 2 << ": the id is the descending rank";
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

struct QueryCase {
  const char* shape;
  bool first, values;  // under first; with a shape of the values or ids
  int depth;           // 0 the k as drawn, 1 deep, 2 middle
};

// The k that a query of drawn k gets where h elements are held, as the shape's rule says.
int moved_k(int depth, int k, int h) {
  int w = (h + 7) / 8, c = (h + 1) / 2;
  if (depth == 1) return h - (k - 1) % w;
  if (depth == 2) return std::min(h, std::max(1, c - w / 2 + (k - 1) % w));
  return k;
}

// The query shapes, each on tests of several sizes: under first the n insertions, then the m
// queries, each in its drawn order; every k the drawn one, or moved by deep or middle from it
// and from the elements held at the query's place, and within 1 .. held; the unshaped tests
// byte for byte as drawn; every answer exact (kthcheck's reference).
TEST_F(Shapes, QueryShapesMoveOnlyThePlacesAndTheK) {
  const QueryCase cases[] = {{"first", true, false, 0},
                             {"deep", false, false, 1},
                             {"middle", false, false, 2},
                             {"first+deep", true, false, 1},
                             {"middle+first", true, false, 2},
                             {"descending+deep+ids", false, true, 1},
                             {"dense+first+top+middle", true, true, 2}};
  const char* const sizes[] = {"1 5", "9 30", "17 3", "60 40", "300 200", "200 300"};
  const int per = sizeof sizes / sizeof sizes[0], count = sizeof cases / sizeof cases[0];
  std::string control = std::to_string(10 + (count + 1) * per) + "\n", args;
  for (int c = 0; c <= count; c++)
    for (const char* size : sizes) control += std::string(size) + "\n";
  for (int c = 0; c < count; c++)
    args += " --shape " + std::to_string(11 + c * per) + "-" + std::to_string(10 + (c + 1) * per) +
            "=" + cases[c].shape;
  std::vector<std::string> names, contents;
  plain_then_shaped(args, control, names, contents);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(files(), names);
  for (std::size_t i = 0; i < names.size(); i++) {
    int t = std::atoi(names[i].c_str() + 1), c = (t - 11) / per;
    if (c == count) {
      EXPECT_TRUE(file(names[i]) == contents[i]) << names[i] << " differs";
      continue;
    }
    if (names[i].find(".out") != std::string::npos) continue;  // kthcheck checks the answers
    SCOPED_TRACE(names[i] + " " + cases[c].shape);
    std::vector<Line> before = script_of(contents[i]), after = script_of(file(names[i]));
    std::vector<Line> drawn_ins, got_ins, drawn_q, got_q;
    for (const Line& l : before) (l.kind == 1 ? drawn_ins : drawn_q).push_back(l);
    std::vector<int> held_at;  // the elements held at each query of the shaped test
    for (const Line& l : after) {
      (l.kind == 1 ? got_ins : got_q).push_back(l);
      if (l.kind == 2) held_at.push_back(static_cast<int>(got_ins.size()));
    }
    ASSERT_EQ(got_ins.size(), drawn_ins.size());
    ASSERT_EQ(got_q.size(), drawn_q.size());
    for (std::size_t j = 0; j < after.size(); j++)
      EXPECT_EQ(after[j].kind, cases[c].first ? (j < got_ins.size() ? 1 : 2) : before[j].kind)
          << "line " << j + 2;
    for (std::size_t j = 0; !cases[c].values && j < got_ins.size(); j++)
      EXPECT_TRUE(got_ins[j].arg1 == drawn_ins[j].arg1 && got_ins[j].arg2 == drawn_ins[j].arg2)
          << "insertion " << j + 1;
    for (std::size_t j = 0; j < got_q.size(); j++) {
      int h = held_at[j];
      EXPECT_TRUE(1 <= got_q[j].arg1 && got_q[j].arg1 <= h)
          << "query " << j + 1 << ": k " << got_q[j].arg1;
      EXPECT_EQ(got_q[j].arg1, moved_k(cases[c].depth, drawn_q[j].arg1, h)) << "query " << j + 1;
    }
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
