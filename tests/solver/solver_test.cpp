/*
 * Checks rank compression, the rank tree and the query answers on the solver's global tables.
 * Hand-written scripts go through load() and solve(); generated ones go through run_cycle(), and
 * their printed script is parsed back so that the answers can be worked out independently. Small
 * scripts are compared with brute_force(), which also checks the reference that the large tests
 * rely on. The tables outlive each test, so a reset precedes every use, and some tests run a small
 * script after a large one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "../../src/driver/tables.h"
#include "../../src/generator/random.h"
#include "../../src/reference/reference.h"
#include "../../src/solver/solver.h"
#include "../support/scripted_draw.h"
#include "../support/support.h"

namespace {

// Loads a script into A and V as the generator leaves them, for n insertions.
int load(const std::vector<Op>& ops) {
  int n = 0;
  for (const Op& op : ops) n += op.kind == 1;
  reset_test(n);
  for (int i = 0; i < static_cast<int>(ops.size()); i++) {
    A[i] = {ops[i].kind, ops[i].arg1, ops[i].arg2};
    // The second member is the row in A, not the id, so a value can be traced back to the
    // operation it came from. Queries add nothing.
    if (ops[i].kind == 1) V.emplace_back(ops[i].arg2, i);
  }
  return n;
}

std::string solve(const std::vector<Op>& ops) {
  int n = load(ops);
  // Ranks have to be in place before the queries are answered, and only the answering is captured.
  compress_ranks(n);
  int m = static_cast<int>(ops.size()) - n;
  return capture_stdout([&] { answer_queries(n, m); });
}

// The k-th largest by sorting everything inserted so far.
std::vector<int> brute_force(const std::vector<Op>& ops) {
  std::vector<std::pair<int, int>> in;  // (value, id)
  std::vector<int> answers;
  for (const Op& op : ops) {
    if (op.kind == 1) {
      in.emplace_back(op.arg2, op.arg1);
      continue;
    }
    auto sorted = in;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    // k counts from 1 and must not exceed the number of insertions so far, or this reads past the
    // end. Values are expected to be distinct; on a tie the larger id would come first.
    answers.push_back(sorted[op.arg1 - 1].second);
  }
  return answers;
}

// 731 is the larger value, so row 0 gets rank 1 and id 2 is expected first; 306 gets rank 2 with
// id 1. The query rows must come through unchanged.
TEST(RankCompression, WorkedExample) {
  load({{1, 2, 731}, {2, 1, 0}, {1, 1, 306}, {2, 2, 0}});
  compress_ranks(2);
  EXPECT_EQ(A[0].arg2, 1);
  EXPECT_EQ(A[2].arg2, 2);
  EXPECT_EQ(C[1], 2);
  EXPECT_EQ(C[2], 1);
  EXPECT_EQ(A[1].kind, 2);
  EXPECT_EQ(A[3].arg1, 2);
}

TEST(RankCompression, RanksCountFromTheLargestOverTheWholeTest) {
  // Rising values: the first insertion is the smallest, the last the largest.
  load({{1, 3, 10}, {1, 1, 20}, {2, 2, 0}, {1, 2, 30}});
  // The last insertion takes rank 1 although a query comes before it: ranks cover the whole
  // script, not the part read so far. The ids of 30, 20 and 10 are 2, 1 and 3.
  compress_ranks(3);
  EXPECT_EQ(A[0].arg2, 3);
  EXPECT_EQ(A[1].arg2, 2);
  EXPECT_EQ(A[3].arg2, 1);
  EXPECT_EQ((std::vector<int>{C[1], C[2], C[3]}), (std::vector<int>{2, 1, 3}));
}

TEST(RankCompression, SmallerTestRewritesItsRanksAndLeavesTheRest) {
  std::vector<Op> big;
  for (int i = 1; i <= 6; i++) big.push_back({1, i, 100 * i});
  compress_ranks(load(big));
  load({{1, 2, 5}, {1, 1, 9}});
  compress_ranks(2);
  // The six rising values leave 6, 5, 4, 3, 2, 1 here. The test with n = 2 replaces the first two
  // entries by 1 and 2, while 4 and 1 at positions 3 and 6 are still the old ones.
  EXPECT_EQ((std::vector<int>{C[1], C[2], C[3], C[6]}), (std::vector<int>{1, 2, 4, 1}));
}

TEST(RankTree, ClimbReachesTheTopAndDescentCountsPrefixes) {
  reset_test(RANK_TREE_CAPACITY);
  g(1);
  int raised = 0;
  for (int x = 1; x <= RANK_TREE_CAPACITY; x++) raised += B[x];
  EXPECT_EQ(raised, 18);  // 1, 2, 4, ..., 131072
  EXPECT_EQ(B[131072], 1);
  g(RANK_TREE_CAPACITY);
  EXPECT_EQ(B[RANK_TREE_CAPACITY], 1);
  g(12);
  // The ranks entered are 1, 12 and the capacity, so the counts step up exactly at those
  // positions.
  EXPECT_EQ(f(0), 0);
  EXPECT_EQ(f(11), 1);
  EXPECT_EQ(f(12), 2);
  EXPECT_EQ(f(RANK_TREE_CAPACITY - 1), 2);
  EXPECT_EQ(f(RANK_TREE_CAPACITY), 3);
}

TEST(AnswerQueries, WorkedExamplesAndEdges) {
  struct Case {
    const char* name;
    std::vector<Op> ops;
    const char* expected;
  } cases[] = {
      {"worked example", {{1, 2, 731}, {2, 1, 0}, {1, 1, 306}, {2, 2, 0}}, "2\n1\n"},
      {"a later larger value", {{1, 2, 40}, {2, 1, 0}, {1, 1, 50}, {2, 1, 0}}, "2\n1\n"},
      {"n = 1", {{1, 1, 7}, {2, 1, 0}, {2, 1, 0}}, "1\n1\n"},
      {"no query", {{1, 1, 7}, {1, 2, 8}}, ""},
      {"nothing", {}, ""},
      {"k = 1 and k = all",
       {{1, 4, 5}, {1, 2, 50}, {1, 1, 3}, {1, 5, 30}, {1, 3, 9}, {2, 1, 0}, {2, 5, 0}},
       "2\n1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(solve(c.ops), c.expected) << c.name;
}

// A random script of n insertions and m queries, queries never first.
std::vector<Op> random_ops(std::mt19937& rng, int n, int m) {
  std::vector<int> kinds(n + m, 2), ids(n), values(10 * n);
  std::fill(kinds.begin(), kinds.begin() + n, 1);
  // The first element stays out of the shuffle, so an insertion always leads and before is at
  // least 1 at each query; with 0, rng() % before would divide by zero.
  std::shuffle(kinds.begin() + 1, kinds.end(), rng);
  for (int i = 0; i < n; i++) ids[i] = i + 1;
  // The values are distinct numbers from 1 to 10n, so no two insertions tie and every answer is
  // unique.
  for (int i = 0; i < 10 * n; i++) values[i] = i + 1;
  std::shuffle(ids.begin(), ids.end(), rng);
  std::shuffle(values.begin(), values.end(), rng);
  std::vector<Op> ops;
  int before = 0;
  for (int kind : kinds) {
    if (kind == 1)
      ops.push_back({1, ids[before], values[before]}), before++;
    else
      ops.push_back({2, static_cast<int>(rng() % before) + 1, 0});
  }
  return ops;
}

// n from 1 to 8 covers no halving step, one step and two steps.
TEST(AnswerQueries, SmallTestsMatchBruteForce) {
  std::mt19937 rng(5);
  for (int n = 1; n <= 40; n++)
    for (int round = 0; round < 30; round++) {
      std::vector<Op> ops = random_ops(rng, n, 1 + static_cast<int>(rng() % (3 * n)));
      std::vector<int> expected = brute_force(ops);
      ASSERT_EQ(parse_lines(solve(ops)), expected) << "n = " << n;
      ASSERT_EQ(reference_answers(ops), expected) << "reference, n = " << n;
    }
}

TEST(AnswerQueries, EveryKForSmallN) {
  for (int n = 1; n <= 8; n++) {
    std::vector<Op> ops;
    // 101 is prime, so the values are distinct and in mixed order: 37, 74, 10, 47, 84, 20, 57, 94.
    for (int i = 1; i <= n; i++) ops.push_back({1, i, (i * 37) % 101});
    for (int k = 1; k <= n; k++) ops.push_back({2, k, 0});
    EXPECT_EQ(parse_lines(solve(ops)), brute_force(ops)) << "n = " << n;
  }
}

// Generated tests of many sizes in one run, small after large, answered exactly.
TEST(AnswerQueries, GeneratedTestsMatchTheReference) {
  seed_draws(2024);
  // With the queue emptied, every draw comes from the engine seeded above, so a failure can be
  // repeated.
  queue_draws({});
  const std::pair<int, int> counts[] = {{100000, 100000}, {37, 500}, {5, 20},   {3000, 3000},
                                        {1, 3},           {8, 8},    {40000, 1}};
  for (auto [n, m] : counts) {
    TestFiles files = run_cycle(n, m);
    std::vector<Op> ops = parse_ops(files.script);
    std::vector<int> answers = parse_lines(files.answers);
    ASSERT_EQ(static_cast<int>(answers.size()), m) << "n = " << n;
    ASSERT_EQ(answers, reference_answers(ops)) << "n = " << n;
  }
}

TEST(AnswerQueries, LargestTestsMatchTheReference) {
  seed_draws(99);
  queue_draws({});
  for (int n : {150000, RANK_TREE_CAPACITY}) {
    // n + m fills the operation table exactly, and the second n is also the tree's full capacity.
    int m = TABLE_CAPACITY - n;
    TestFiles files = run_cycle(n, m);
    std::vector<int> answers = parse_lines(files.answers);
    ASSERT_EQ(static_cast<int>(answers.size()), m) << "n = " << n;
    ASSERT_EQ(answers, reference_answers(parse_ops(files.script))) << "n = " << n;
  }
}

// Cells above n that a test's climbs raise start from zero, so none exceeds n.
TEST(RankTree, ResetClearsTheCellsAboveNThatClimbsReach) {
  seed_draws(1);
  queue_draws({});
  run_cycle(5000, 10);
  for (int round = 0; round < 50; round++) run_cycle(37, 5);
  // The steps are 38, 40, 48, 64 and then doublings. With 37 insertions a count cannot pass 37
  // unless something is left from the run with n = 5000 or from earlier rounds.
  for (int x = 38; x <= RANK_TREE_CAPACITY; x += x & -x) EXPECT_LE(B[x], 37) << x;
  reset_test(37);
  for (int x = 37; x <= RANK_TREE_CAPACITY; x += x & -x) EXPECT_EQ(B[x], 0) << x;
}

}  // namespace
