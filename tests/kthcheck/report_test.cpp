// kthcheck --report: the cases that a test covers, the wrong solutions' models against direct
// simulations, and the lines that name the models a set catches and how to catch the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <utility>

#include "../../src/testset/check.h"
#include "../../src/kthcheck/forms.h"
#include "../../src/kthcheck/report.h"

namespace {

// The cases that one passing test covers, as the report names them.
std::string covered(const Script& script) {
  Report report;
  report.add(".t", script, "", "");
  std::string names;
  for (const std::string& line : report.lines())
    if (line.rfind("covered: ", 0) == 0) names += line.substr(9, line.size() - 9 - 5) + "; ";
  return names;
}

Script parsed(const std::string& in) {
  Script script;
  EXPECT_EQ(check_input(in, ".t.in", script), "");
  return script;
}

// Counts and operations of a script too large to spell out; only what the report reads.
Script shaped(int n, int m, std::vector<Op> ops = {}) {
  Script script;
  script.n = n, script.m = m, script.ops = std::move(ops);
  return script;
}

TEST(Report, NamesTheCasesThatATestCovers) {
  std::vector<Op> two_then_k = {{1, 1, 5}, {1, 2, 7}, {2, 0, 0}};
  auto with_k = [&](int k) {
    two_then_k[2].arg1 = k;
    return two_then_k;
  };
  std::vector<Op> big_k(100001, Op{1, 0, 0});
  big_k.push_back({2, 100001, 0});
  struct {
    const char* name;
    Script script;
    const char* covered;
  } cases[] = {
      {"empty", parsed("0 0\n"), "n = 0; "},
      {"one insertion", parsed("1 0\n1 1 5\n"), "n = 1; m = 0; "},
      {"k = 1 of one", parsed("1 1\n1 1 5\n2 1\n"), "n = 1; "},
      {"more queries", parsed("2 3\n1 1 5\n1 2 7\n2 1\n2 2\n2 1\n"),
       "m > n; k = 1; k = inserted; "},
      {"k in the middle", parsed("3 1\n1 1 5\n1 2 7\n1 3 9\n2 2\n"), ""},
      {"k = 1 of two", shaped(2, 1, with_k(1)), "k = 1; "},
      {"k = 2 of two", shaped(2, 1, with_k(2)), "k = inserted; "},
      {"n = 100000", shaped(100000, 0), "m = 0; "},
      {"n = 100001", shaped(100001, 0), "m = 0; n > 100000; "},
      {"largest", shaped(214748, 785352), "m > n; n > 100000; n = 214748; n + m = 1000100; "},
      {"largest n", shaped(214748, 1), "n > 100000; n = 214748; "},
      {"largest sum", shaped(100, 1000000), "m > n; n + m = 1000100; "},
      {"k above 100000", shaped(100001, 1, big_k), "n > 100000; k = inserted; k > 100000; "},
  };
  for (const auto& c : cases) EXPECT_EQ(covered(c.script), c.covered) << c.name;
}

// A plain search tree of (value, id), no balancing, with subtree sizes; counts the depth it
// reaches.
struct Tree {
  struct Node {
    int value, id, size = 1, left = -1, right = -1;
  };
  std::vector<Node> nodes;
  long long steps = 0;
  void insert(int value, int id) {
    nodes.push_back({value, id});
    int depth = 1;
    for (int v = 0; v != static_cast<int>(nodes.size()) - 1; depth++) {
      nodes[v].size++;
      int& next = value < nodes[v].value ? nodes[v].left : nodes[v].right;
      if (next < 0) next = static_cast<int>(nodes.size()) - 1;
      v = next;
    }
    steps += depth;
  }
  int kth_largest(int k) {
    int v = 0;
    for (int depth = 1;; depth++) {
      int right = nodes[v].right < 0 ? 0 : nodes[nodes[v].right].size;
      if (k <= right)
        v = nodes[v].right;
      else if (k == right + 1)
        return steps += depth, nodes[v].id;
      else
        k -= right + 1, v = nodes[v].left;
    }
  }
};

// A treap of (value, id) whose priority is the id, the smallest at the root (or, with ids
// negated, the largest): an insertion descends to a leaf, then rotates up. Counts the depths.
struct Treap {
  struct Node {
    int value, id, size = 1, child[2] = {-1, -1};
  };
  std::vector<Node> nodes;
  int root = -1;
  long long steps = 0;
  int size(int v) const { return v < 0 ? 0 : nodes[v].size; }
  int insert(int v, int value, int id, int depth) {  // into the subtree v; returns its new root
    if (v < 0) {
      steps += depth;  // attached here
      nodes.push_back({value, id});
      return static_cast<int>(nodes.size()) - 1;
    }
    int side = value > nodes[v].value;
    int c = insert(nodes[v].child[side], value, id, depth + 1);
    nodes[v].child[side] = c;
    nodes[v].size++;
    if (nodes[c].id > nodes[v].id) return v;
    nodes[v].child[side] = nodes[c].child[1 - side];  // rotate c above v
    nodes[c].child[1 - side] = v;
    nodes[v].size = 1 + size(nodes[v].child[0]) + size(nodes[v].child[1]);
    nodes[c].size = 1 + size(nodes[c].child[0]) + size(nodes[c].child[1]);
    return c;
  }
  void insert(int value, int id) { root = insert(root, value, id, 1); }
  int kth_largest(int k) {
    for (int v = root, depth = 1;; depth++) {
      int right = size(nodes[v].child[1]);
      if (k <= right)
        v = nodes[v].child[1];
      else if (k == right + 1)
        return steps += depth, nodes[v].id;
      else
        k -= right + 1, v = nodes[v].child[0];
    }
  }
};

// The id that a solution keeping 30 bits of each value answers, in form f: masked to the low
// 30 bits (f < 4) or clamped to 2^30 - 1, values made equal ordered by id (f % 4 < 2) or by
// insertion, rising or falling.
int kept_30_bits(const std::vector<int>& held, int f, std::map<int, int>& id,
                 std::map<int, int>& order, int k) {
  auto key = [&](int v) {
    long long kept = f < 4 ? v & ((1 << 30) - 1) : std::min(v, (1 << 30) - 1);
    long long tie = f % 4 < 2 ? id[v] : order[v];
    return std::make_pair(kept, f % 2 ? -tie : tie);
  };
  std::vector<int> by = held;
  std::sort(by.begin(), by.end(), [&](int a, int b) { return key(a) > key(b); });
  return id[by[k - 1]];
}

// The counts and ranks that blocks of 16 ranks walk for the k-th largest held value, ranks
// descending among all the test's values.
long long blocks_walked(const std::vector<int>& held, std::map<int, int>& rank, int k) {
  int n = static_cast<int>(rank.size());
  std::vector<int> count(n / 16 + 1), is_held(n + 1);
  for (int v : held) count[(rank[v] - 1) / 16]++, is_held[rank[v]] = 1;
  long long steps = 2;  // the count of the answer's block, and its first rank
  int b = 0;
  for (; count[b] < k; b++) k -= count[b], steps++;
  for (int x = 16 * b + 1;; x++, steps++)
    if (is_held[x] && --k == 0) return steps;
}

// Every model run as its wrong solution would run: its steps, or how many of its answers
// differ from the true ones (an answer it cannot give counts as differing).
std::map<std::string, long long> simulated(const Script& s) {
  std::vector<int> truth = reference_answers(s.ops);
  std::vector<int> all;  // the test's values, largest first
  for (const Op& op : s.ops)
    if (op.kind == 1) all.push_back(op.arg2);
  std::sort(all.rbegin(), all.rend());
  std::map<int, int> id;  // value -> id
  for (const Op& op : s.ops)
    if (op.kind == 1) id[op.arg2] = op.arg1;
  std::map<int, int> rank;  // value -> descending rank
  for (std::size_t i = 0; i < all.size(); i++) rank[all[i]] = static_cast<int>(i) + 1;
  std::map<std::string, long long> r;
  std::map<int, int> order;              // value -> its insertion's number
  std::vector<long long> kept_wrong(8);  // per form of "values below 2^30": answers that differ
  for (const char* name :
       {"k-th smallest", "k off by one", "later insertions counted", "100000 elements",
        "values below 2^30", "walk from the largest", "walk from the nearer end",
        "sorted array of 4-byte values, kept ascending",
        "sorted array of 4-byte values, kept descending", "scan per query",
        "blocks of ranks walked from the top"})
    r[name] = 0;
  r["1000000 operations"] = static_cast<long long>(s.ops.size());
  std::vector<int> array, held;  // values ascending; values in script order
  Tree tree;
  Treap smallest_first, largest_first;
  // 1024 buckets over 1 .. 10000 n, each sorted ascending; the shifts of either orientation.
  std::vector<std::vector<int>> buckets(1024);
  long long shifted_up = 0, shifted_down = 0, counters = 0;
  std::size_t q = 0;
  for (const Op& op : s.ops) {
    if (op.kind == 1) {
      auto at = std::upper_bound(array.begin(), array.end(), op.arg2);
      r["sorted array of 4-byte values, kept ascending"] += array.end() - at;
      r["sorted array of 4-byte values, kept descending"] += at - array.begin();
      r["blocks of ranks walked from the top"]++;
      order[op.arg2] = static_cast<int>(held.size());
      array.insert(at, op.arg2);
      held.push_back(op.arg2);
      tree.insert(op.arg2, op.arg1);
      smallest_first.insert(op.arg2, op.arg1);
      largest_first.insert(op.arg2, -op.arg1);
      // Clamped: a script here may hold values above 10000 n, which no valid input file does.
      std::vector<int>& b =
          buckets[std::clamp((op.arg2 - 1LL) * 1024 / (10000LL * s.n), 0LL, 1023LL)];
      auto in = std::upper_bound(b.begin(), b.end(), op.arg2);
      shifted_up += b.end() - in, shifted_down += in - b.begin();
      b.insert(in, op.arg2);
      continue;
    }
    int k = op.arg1, answer = truth[q++];
    auto differs = [&](const std::vector<int>& largest_first, int i) {
      return i >= static_cast<int>(largest_first.size()) || id[largest_first[i]] != answer;
    };
    std::vector<int> sorted = held, few;
    std::sort(sorted.rbegin(), sorted.rend());
    for (int v : sorted) {
      if (rank[v] <= 100000) few.push_back(v);
    }
    r["k-th smallest"] += id[sorted[sorted.size() - k]] != answer;
    // The (k+1)-th and the (k-1)-th, k clamped into range: both must differ.
    int size = static_cast<int>(sorted.size());
    r["k off by one"] +=
        differs(sorted, std::min(k, size - 1)) && differs(sorted, std::max(k - 2, 0));
    r["later insertions counted"] += differs(all, k - 1);
    r["100000 elements"] += differs(few, k - 1);
    for (int f = 0; f < 8; f++) kept_wrong[f] += kept_30_bits(held, f, id, order, k) != answer;
    r["blocks of ranks walked from the top"] += blocks_walked(held, rank, k);
    std::set<int, std::greater<int>> ordered(held.begin(), held.end());
    long long walked = 1;
    for (auto it = ordered.begin(); id[*it] != answer; ++it) walked++;
    r["walk from the largest"] += walked;
    r["walk from the nearer end"] += std::min(walked, size - walked + 1);
    // The walk from the top for the k-th largest, and from the bottom for the (size - k + 1)-th
    // smallest: both stop at the answer's bucket, and the cheaper counts.
    int top = 1023, bottom = 0;
    for (int left = k; left > static_cast<int>(buckets[top].size()); top--)
      left -= buckets[top].size();
    for (int left = size - k + 1; left > static_cast<int>(buckets[bottom].size()); bottom++)
      left -= buckets[bottom].size();
    EXPECT_EQ(top, bottom);
    counters += std::min(1024 - top, bottom + 1);
    EXPECT_EQ(smallest_first.kth_largest(k), answer);
    EXPECT_EQ(-largest_first.kth_largest(k), answer);
    for (std::size_t i = 0; i < held.size(); i++) r["scan per query"]++;
    EXPECT_EQ(tree.kth_largest(k), answer);
  }
  r["unbalanced search tree"] = tree.steps;
  r["search tree with the id as priority"] = std::min(smallest_first.steps, largest_first.steps);
  r["buckets of 4-byte values over the value range"] =
      counters + std::min(shifted_up, shifted_down);
  r["values below 2^30"] = *std::min_element(kept_wrong.begin(), kept_wrong.end());
  return r;
}

// A random script: values random, rising, falling, around 2^30 or spread over 1 .. 10000 n;
// the ids random or (ids) following the values, the largest id 1; k often at the edges.
Script random_script(std::mt19937& rng, int n, int m, int order, bool ids_by_value = false) {
  Script s;
  s.n = n, s.m = m;
  std::vector<int> values(n);
  for (int i = 0; i < n; i++)
    values[i] = order == 4 ? 1 + static_cast<int>((i * 10000LL * n + rng() % 10000) / n)
                           : (order == 3 ? (1 << 30) - n / 2 : 1) + 3 * i;
  if (order == 0 || order >= 3) std::shuffle(values.begin(), values.end(), rng);
  if (order == 2) std::reverse(values.begin(), values.end());
  std::vector<int> ids(n);
  for (int i = 0; i < n; i++) ids[i] = i + 1;
  std::shuffle(ids.begin(), ids.end(), rng);
  if (ids_by_value)
    for (int i = 0; i < n; i++)
      ids[i] = 1 + static_cast<int>(std::count_if(values.begin(), values.end(),
                                                  [&](int v) { return v > values[i]; }));
  int inserted = 0, queried = 0;
  while (inserted < n || queried < m) {
    if (inserted < n && (inserted == 0 || queried == m || rng() % 2)) {
      s.ops.push_back({1, ids[inserted], values[inserted]});
      inserted++;
      continue;
    }
    int pick = static_cast<int>(rng() % 4);
    int k = pick == 0   ? 1
            : pick == 1 ? inserted
            : pick == 2 ? (inserted + 1) / 2
                        : 1 + rng() % inserted;
    s.ops.push_back({2, k, 0});
    queried++;
  }
  return s;
}

// The treap's steps are a lower bound, exact where the ids follow the values.
void expect_simulated(const Script& s, const std::string& what, bool ids_by_value = false) {
  std::map<std::string, long long> expected = simulated(s);
  std::vector<long long> steps = wrong::steps(s);
  ASSERT_EQ(steps.size(), expected.size());
  for (int i = 0; i < wrong::count(); i++)
    if (std::string(wrong::name(i)) == "search tree with the id as priority" && !ids_by_value)
      EXPECT_LE(steps[i], expected.at(wrong::name(i))) << wrong::name(i) << " on " << what;
    else
      EXPECT_EQ(steps[i], expected.at(wrong::name(i))) << wrong::name(i) << " on " << what;
}

TEST(WrongSolutions, StepsAndDifferingAnswersMatchADirectSimulation) {
  std::mt19937 rng(7);
  for (int t = 0; t < 1000; t++) {
    int n = 1 + static_cast<int>(rng() % 40), m = static_cast<int>(rng() % 40);
    bool ids = t % 10 >= 5;
    expect_simulated(random_script(rng, n, m, t % 5, ids), "script " + std::to_string(t), ids);
  }
  expect_simulated(Script{}, "an empty script");
  // Ranks above 100000: a few queries once most of 100005 values are in.
  Script big = random_script(rng, 100005, 0, 0);
  for (int k : {99990, 100000, 100001, 100005}) big.ops.push_back({2, k, 0});
  big.ops.insert(big.ops.end() - 5, {2, 100001, 0});
  big.m = 5;
  expect_simulated(big, "100005 values");
}

// A script of n insertions (values by value(i), ids 1 .. n) followed by the queries of ks.
Script inserted_then(int n, int (*value)(int, int), std::vector<int> ks) {
  Script s;
  s.n = n, s.m = static_cast<int>(ks.size());
  for (int i = 0; i < n; i++) s.ops.push_back({1, i + 1, value(i, n)});
  for (int k : ks) s.ops.push_back({2, k, 0});
  return s;
}

int rising(int i, int) { return i + 1; }
int falling(int i, int n) { return n - i; }
int topped(int i, int) {
  return 10000 * (i + 1);
}  // as --shape top leaves rising values: the largest 10000 n
int spread(int i, int n) {
  return 1 + static_cast<int>((i * 7919LL) % n);
}  // n not a multiple of 7919

// The report's line about one model, for a set of one test.
std::string model_line(const Script& script, const std::string& name, double limit = 2) {
  Report report(limit);
  report.add(".t", script, "", "");
  for (const std::string& line : report.lines())
    if (line.rfind("caught: " + name + " (", 0) == 0 ||
        line.rfind("not caught: " + name + ":", 0) == 0 ||
        line.rfind("not caught: " + name + " (", 0) == 0)
      return line;
  return "no line";
}

TEST(WrongSolutions, TheReportNamesTheModelsThatATestCatchesAndHowToCatchTheOthers) {
  const std::string ten = ", such as n = 10, m = 10";
  const std::string off_hint = "add a test with a query of 2 <= k < the number inserted" + ten;
  const std::string top_hint =
      "add a test with kthgen --shape N=top, n near 150000 (values on both sides of 2^30) and "
      "queries after its largest values, such as n = 150000, m = 150000";
  // Three values above 2^30 whose order is neither their ids' nor their insertions', and one
  // below: masked, the three fall below it; clamped, they are equal, and each order of ids or
  // of insertions gets the largest wrong.
  const int high = 1 << 30;
  Script both{4,
              2,
              {{1, 1, high + 200},
               {1, 2, high + 300},
               {1, 3, high + 100},
               {1, 4, 150},
               {2, 1, 0},
               {2, 3, 0}}};
  struct {
    Script script;
    const char* model;
    std::string line;
  } cases[] = {
      {parsed("2 1\n1 1 5\n1 2 7\n2 1\n"), "k-th smallest", "caught: k-th smallest (.t)"},
      {parsed("3 2\n1 1 5\n2 1\n1 2 7\n1 3 9\n2 2\n"), "k-th smallest",
       "not caught: k-th smallest: add a test with a query whose k is not the median" + ten},
      {parsed("3 1\n1 1 5\n1 2 7\n1 3 6\n2 2\n"), "k off by one", "caught: k off by one (.t)"},
      // Every k is 1 or the number inserted: a clamped (k+1)-th or (k-1)-th answers right.
      {parsed("3 4\n1 1 5\n2 1\n1 2 7\n2 2\n2 1\n1 3 6\n2 3\n"), "k off by one",
       "not caught: k off by one: " + off_hint},
      {parsed("2 0\n1 1 5\n1 2 7\n"), "k off by one", "not caught: k off by one: " + off_hint},
      {parsed("2 1\n1 1 5\n2 1\n1 2 7\n"), "later insertions counted",
       "caught: later insertions counted (.t)"},
      {parsed("3 2\n1 1 7\n2 1\n1 2 5\n1 3 6\n2 3\n"), "later insertions counted",
       "not caught: later insertions counted: add a test with a query before a greater value's insertion" +
           ten},
      {inserted_then(100001, spread, {100001}), "100000 elements", "caught: 100000 elements (.t)"},
      {inserted_then(100001, spread, {100000, 1}), "100000 elements",
       "not caught: 100000 elements: add a test with a query of k > 100000, such as n = 214748, m = 785352"},
      {inserted_then(1, rising, std::vector<int>(1000000, 1)), "1000000 operations",
       "caught: 1000000 operations (.t)"},
      {inserted_then(1, rising, std::vector<int>(999999, 1)), "1000000 operations",
       "not caught: 1000000 operations: add a test with n + m > 1000000, such as n = 214748, m = 785352"},
      {both, "values below 2^30", "caught: values below 2^30 (.t)"},
      {[&] {  // every value at or above 2^30: masked, they keep their order
         Script s = both;
         s.ops[3].arg2 = high + 50;
         return s;
       }(),
       "values below 2^30", "not caught: values below 2^30: " + top_hint},
      {[&] {  // each query asks for the value below 2^30: clamped, it keeps its place
         Script s = both;
         s.ops[4].arg1 = s.ops[5].arg1 = 4;
         return s;
       }(),
       "values below 2^30", "not caught: values below 2^30: " + top_hint},
      // Masked, the one high value is the smallest; clamped, it keeps its place.
      {inserted_then(107375, topped, {107375}), "values below 2^30",
       "not caught: values below 2^30: " + top_hint},
      {inserted_then(107374, topped, {1}), "values below 2^30",
       "not caught: values below 2^30: " + top_hint},
  };
  for (const auto& c : cases) EXPECT_EQ(model_line(c.script, c.model), c.line);
}

// A clock that moves on by `step` seconds each time it is read.
class StandIn : public trial::Clock {
 public:
  explicit StandIn(double step) : step_(step) {}
  double seconds() override { return t_ += step_; }

 private:
  double step_, t_ = 0;
};

// 160 operations: a run's watch is asked 10 times, and reads the clock each time, once before
// and once after: a run ends at 11 steps,
// or is stopped at the first read past the budget of 2.5 s (the 9th at 0.3 s a step).
TEST(WrongSolutions, ASlowModelIsCaughtWhereItsRunReachesTheThreshold) {
  Script s = inserted_then(150, rising, std::vector<int>(10, 1));
  const std::string hint =
      "add a test with kthgen --shape N=ascending, n = 214748, m = 785352 (estimated at about ";
  struct {
    double step;
    std::string line;
  } cases[] = {
      {0.3, "caught: unbalanced search tree (.t, 3 s here)"},
      {0.2, "not caught: unbalanced search tree (.t, 2.2 s here): " + hint},
      {0.22, "not caught: unbalanced search tree (.t, 2.4 s here, near the threshold): " + hint},
  };
  for (const auto& c : cases) {
    Report report(2);
    report.add(".t", s, "", "");
    StandIn clock(c.step);
    report.time_models(clock);
    std::string line;
    for (const std::string& l : report.lines())
      if (l.find("unbalanced search tree") != std::string::npos) line = l;
    EXPECT_EQ(line.substr(0, c.line.size()), c.line) << c.step;
  }
}

// The measured run is of the test with the largest estimate first: the line names it.
TEST(WrongSolutions, TheTestWithTheLargestEstimateIsRunFirst) {
  Report report(2);
  report.add(".a", inserted_then(150, spread, std::vector<int>(10, 1)), "", "");
  report.add(".b", inserted_then(150, falling, std::vector<int>(10, 1)), "", "");
  StandIn clock(0.3);
  report.time_models(clock);
  std::vector<std::string> lines = report.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "caught: unbalanced search tree (.b, 3 s here)"),
            lines.end());
}

// A clock that moves on by one step per read in the runs before `switch_at` (counted from 0 by
// start()), and by another from that run on.
class SwitchingStandIn : public trial::Clock {
 public:
  SwitchingStandIn(int switch_at, double before, double after)
      : switch_at_(switch_at), before_(before), after_(after) {}
  double start() override {
    runs_++;
    return seconds();
  }
  double seconds() override { return t_ += runs_ > switch_at_ ? after_ : before_; }

 private:
  int switch_at_, runs_ = 0;
  double before_, after_, t_ = 0;
};

// The block size that the line names is set by two runs, the size named and the next larger one
// that fell short: where either ends near the threshold, the line says so. The blocks are the
// last slow model, run first at 16 ranks, then at 8 (going down) or 32 (going up).
TEST(WrongSolutions, ABlockSizeSetByARunNearTheThresholdSaysSo) {
  Script s = inserted_then(150, rising, std::vector<int>(10, 1));
  int before = 0;  // the runs of the slow models before the blocks, one each on the one test
  for (int i = 0; i < wrong::count(); i++)
    if (std::string(wrong::name(i)) != "blocks of ranks walked from the top" &&
        forms::find(wrong::name(i)))
      before++;
  struct {
    double at16, after;  // the step in the run at 16 ranks, and in the runs after it
    std::string line;
  } cases[] = {
      // 16 ends at 2.4 s, short by 4%; 8 reaches it.
      {0.22, 0.3,
       "caught: blocks of at most 8 ranks walked from the top (.t, 3 s here, near the threshold)"},
      // 16 reaches it; 32 ends at 2.4 s.
      {0.3, 0.22,
       "caught: blocks of at most 16 ranks walked from the top (.t, 3 s here, near the threshold)"},
      // Far on either side: no mark.
      {0.1, 0.3, "caught: blocks of at most 8 ranks walked from the top (.t, 3 s here)"},
  };
  for (const auto& c : cases) {
    Report report(2);
    report.add(".t", s, "", "");
    SwitchingStandIn clock(before + 1, c.at16, c.after);
    report.time_models(clock);
    std::string line;
    for (const std::string& l : report.lines())
      if (l.find("blocks of") != std::string::npos) line = l;
    EXPECT_EQ(line, c.line) << c.at16;
  }
}

// Every form answers as the task asks: a measured run is of a real solution.
TEST(WrongSolutions, EveryFormAnswersRight) {
  std::mt19937 rng(11);
  for (int t = 0; t < 200; t++) {
    int n = 1 + static_cast<int>(rng() % 60), m = static_cast<int>(rng() % 60);
    Script s = random_script(rng, n, m, t % 5, t % 10 >= 5);
    bool in_range = t % 5 != 3;  // else values around 2^30, which no bucket over 1 .. 10000 n holds
    std::vector<int> truth = reference_answers(s.ops);
    for (int f = 0; f < forms::FORM_COUNT; f++)
      for (int variant : {1, 4, 16, 0})  // the two variants, and blocks of 1, 4 and 16 ranks
        if ((in_range || std::string(forms::FORMS[f].name).find("buckets") == std::string::npos) &&
            (variant || std::string(forms::FORMS[f].name).find("blocks") == std::string::npos)) {
          EXPECT_EQ(forms::FORMS[f].run(s.ops, variant, forms::never()), truth)
              << forms::FORMS[f].name << " (" << variant << ") on script " << t;
        }
  }
}

}  // namespace
