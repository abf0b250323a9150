#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "../../src/driver/tables.h"
#include "../../src/generator/generator.h"
#include "../../src/generator/random.h"
#include "../../src/solver/solver.h"
#include "../support/scripted_draw.h"
#include "../support/support.h"

namespace {

std::string generate(int n, int m) {
  reset_test(n);
  return capture_stdout([&] { generate_script(n, m); });
}

struct ScriptCase {
  const char* name;
  int n, m;
  std::vector<int> draws;  // ladder draws first, then kind, id, value / kind, k per operation
  const char* expected;
};

std::vector<int> repeat(int value, int count, std::vector<int> tail) {
  std::vector<int> v(count, value);
  v.insert(v.end(), tail.begin(), tail.end());
  return v;
}

// Every draw a case queues is used, and no more: 8n + 2m in all.
TEST(GeneratorScript, ScriptedDrawsGiveExactLines) {
  const ScriptCase cases[] = {
      {"two and two", 2, 2, repeat(99, 10, {0, 1, 6, 1, 0, 0, 5, 2, 1, 1}),
       "1 2 700\n2 1\n1 1 300\n2 2\n"},
      {"kind 2 first still inserts", 1, 1, repeat(0, 5, {1, 7, 3, 1, 5}), "1 1 4\n2 1\n"},
      {"insertion past n becomes query",
       1,
       2,
       {1999, 0, 0, 0, 0, 0, 0, 4, 0, 9, 0, 0},
       "1 1 2004\n2 1\n2 1\n"},
      {"query past m becomes insertion", 2, 0, repeat(0, 10, {1, 0, 9, 1, 3, 0}),
       "1 1 10\n1 2 1\n"},
      {"swap with last moves the top down", 3, 0, repeat(0, 15, {0, 0, 0, 0, 0, 0, 0, 0, 0}),
       "1 1 1\n1 3 15\n1 2 14\n"},
      {"large draws reduce by remainder", 2, 1,
       repeat(2147483647, 10,
              {2147483646, 2147483647, 2147483647, 2147483647, 2147483647, 2147483647, 2147483647,
               2147483647}),
       "1 2 13184\n2 1\n1 1 3296\n"},
      {"nothing at all", 0, 0, {}, ""},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    queue_draws(c.draws);
    EXPECT_EQ(generate(c.n, c.m), c.expected);
    EXPECT_EQ(draws_queued(), 0u);
    EXPECT_EQ(draws_made(), 8LL * c.n + 2LL * c.m);
  }
}

// The draws of "two and two" above (values 700, then 300), shaped: the same
// lines with new values, ids, places or k, and V such that the solver answers for them.
TEST(GeneratorScript, ShapesReshapeTheDrawnScript) {
  struct Case {
    const char* shape;
    const char* script;
    const char* answers;
  } cases[] = {
      {"ascending", "1 2 300\n2 1\n1 1 700\n2 2\n", "2\n2\n"},
      {"descending", "1 2 700\n2 1\n1 1 300\n2 2\n", "2\n1\n"},
      {"top", "1 2 20000\n2 1\n1 1 19600\n2 2\n", "2\n1\n"},
      {"ascending+top", "1 2 19600\n2 1\n1 1 20000\n2 2\n", "2\n2\n"},
      {"dense", "1 2 2\n2 1\n1 1 1\n2 2\n", "2\n1\n"},
      {"dense+top", "1 2 20000\n2 1\n1 1 19999\n2 2\n", "2\n1\n"},
      {"top+dense", "1 2 20000\n2 1\n1 1 19999\n2 2\n", "2\n1\n"},
      {"ids", "1 1 700\n2 1\n1 2 300\n2 2\n", "1\n2\n"},
      {"ascending+ids", "1 2 300\n2 1\n1 1 700\n2 2\n", "2\n2\n"},
      {"ascending+dense+top+ids", "1 2 19999\n2 1\n1 1 20000\n2 2\n", "2\n2\n"},
      {"first", "1 2 700\n1 1 300\n2 1\n2 2\n", "2\n1\n"},
      {"deep", "1 2 700\n2 1\n1 1 300\n2 2\n", "2\n1\n"},
      {"first+deep", "1 2 700\n1 1 300\n2 2\n2 2\n", "1\n1\n"},
      {"middle", "1 2 700\n2 1\n1 1 300\n2 1\n", "2\n2\n"},
      {"ascending+first", "1 2 300\n1 1 700\n2 1\n2 2\n", "1\n2\n"},
      {"ids+first+top", "1 1 20000\n1 2 19600\n2 1\n2 2\n", "1\n2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Shape shape;
    ASSERT_TRUE(shape_named(c.shape, shape));
    queue_draws(repeat(99, 10, {0, 1, 6, 1, 0, 0, 5, 2, 1, 1}));
    reset_test(2);
    EXPECT_EQ(capture_stdout([&] { generate_shaped_script(2, 2, shape); }), c.script);
    EXPECT_EQ(draws_made(), 20);
    compress_ranks(2);
    EXPECT_EQ(capture_stdout([&] { answer_queries(2, 2); }), c.answers);
  }
}

// The file's content, the operation table and V all describe one valid script.
void expect_valid_script(int n, int m, const std::string& text) {
  std::vector<Op> ops = parse_ops(text);
  ASSERT_EQ(static_cast<int>(ops.size()), n + m);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), n + m);
  EXPECT_EQ(static_cast<int>(V.size()), n);
  std::vector<int> ids;
  std::set<int> values;
  int before = 0;
  for (int i = 0; i < n + m; i++) {
    const Op& op = ops[i];
    ASSERT_EQ(A[i].kind, op.kind) << "row " << i;
    ASSERT_EQ(A[i].arg1, op.arg1) << "row " << i;
    if (op.kind == 1) {
      ASSERT_EQ(A[i].arg2, op.arg2);
      ASSERT_EQ(V[before], std::make_pair(op.arg2, i));
      ids.push_back(op.arg1);
      values.insert(op.arg2);
      ASSERT_GE(op.arg2, 1);
      ASSERT_LE(op.arg2, 10000 * n);
      before++;
    } else {
      ASSERT_EQ(op.kind, 2);
      ASSERT_GE(op.arg1, 1);
      ASSERT_LE(op.arg1, before) << "k of row " << i;
    }
  }
  if (n >= 1) {
    EXPECT_EQ(ops[0].kind, 1);
  }
  EXPECT_EQ(static_cast<int>(values.size()), n);
  std::sort(ids.begin(), ids.end());
  for (int i = 0; i < n; i++) ASSERT_EQ(ids[i], i + 1);
}

TEST(GeneratorScript, RandomScriptsKeepEveryGuarantee) {
  seed_draws(7);
  const std::pair<int, int> counts[] = {{1, 0},    {1, 9},       {9, 1}, {4, 4},    {50, 300},
                                        {300, 50}, {2000, 2000}, {1, 1}, {5000, 10}};
  for (auto [n, m] : counts) {
    SCOPED_TRACE(testing::Message() << "n = " << n << ", m = " << m);
    queue_draws({});
    std::string text = generate(n, m);
    EXPECT_EQ(draws_made(), 8LL * n + 2LL * m);
    expect_valid_script(n, m, text);
  }
}

// A parallel batch starts each test where draws_of says the tests before it
// left the sequence: every shape must draw exactly that many.
TEST(GeneratorScript, EveryTestDrawsWhatDrawsOfSays) {
  std::vector<Shape> shapes;
  for (const char* name :
       {"ascending", "descending+top+dense+ids", "top+ids", "first+deep", "dense+first+middle"}) {
    shapes.emplace_back();
    ASSERT_TRUE(shape_named(name, shapes.back())) << name;
  }
  for (auto [n, m] : {std::pair{1, 0}, {7, 30}, {3000, 100}, {0, 0}}) {
    SCOPED_TRACE(testing::Message() << "n = " << n << ", m = " << m);
    queue_draws({});
    generate(n, m);
    EXPECT_EQ(draws_made(), draws_of(n, m));
    for (const Shape& shape : shapes) {
      queue_draws({});
      reset_test(n);
      capture_stdout([&] { generate_shaped_script(n, m, shape); });
      EXPECT_EQ(draws_made(), draws_of(n, m));
    }
  }
}

TEST(GeneratorScript, LadderStartsFromZeroAfterALargerTest) {
  seed_draws(3);
  queue_draws({});
  generate(100, 0);
  queue_draws(repeat(0, 5, {0, 0, 4}));  // one insertion of the top rung
  EXPECT_EQ(generate(1, 0), "1 1 5\n");
  EXPECT_EQ(E[0], 0);
}

TEST(GeneratorScript, LineFormatHasSingleBlanksAndNoPadding) {
  seed_draws(11);
  queue_draws({});
  std::istringstream in(generate(500, 500));
  for (std::string line; std::getline(in, line);) {
    ASSERT_FALSE(line.empty());
    ASSERT_NE(line.front(), ' ');
    ASSERT_NE(line.back(), ' ');
    ASSERT_EQ(line.find("  "), std::string::npos);
    ASSERT_EQ(line.find(" 0"), std::string::npos) << line;  // no zero or leading zero
  }
}

}  // namespace
