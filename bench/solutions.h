#pragma once
// Real solutions of the task, for measuring: a fast correct one and the fastest forms of the
// wrong solutions that kthcheck --report models.
#include <vector>

struct BenchOp {
  int kind, a, value;  // 1 insertion (a the id), 2 query (a the k)
};
using Ops = std::vector<BenchOp>;

struct Solution {
  const char* name;  // the model's name (a variant's: with its own after it), or "correct"
  std::vector<int> (*answers)(const Ops& ops);
};

extern const Solution SOLUTIONS[];
extern const int SOLUTION_COUNT;
