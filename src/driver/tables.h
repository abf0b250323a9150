#pragma once
#include <utility>
#include <vector>

#include "../limits.h"
#include "../op.h"

// The global tables that every stage of a test reads and writes.

constexpr int FIRST_TEST = 11;
constexpr int TABLE_CAPACITY = MAX_OPERATIONS;  // a row for each operation
constexpr int VALUE_POOL_CAPACITY = 5000100;
constexpr int RANK_TREE_CAPACITY = MAX_N;  // a position for each rank

extern Op A[TABLE_CAPACITY];                // operation table, one row per operation
extern int B[TABLE_CAPACITY];               // rank tree: Fenwick counters over descending ranks
extern int C[TABLE_CAPACITY];               // C[r]: id of the element of descending rank r
extern int D[TABLE_CAPACITY];               // id pool
extern int E[VALUE_POOL_CAPACITY];          // value pool (the ladder); E[0] stays 0
extern std::vector<std::pair<int, int>> V;  // (value, operation number) per insertion
extern std::vector<std::pair<int, int>> W;  // (operation number, position in sorted V)
extern int inserted, queried;               // the generator's per-test counters

// Clears what a test of n insertions will read or raise.
void reset_test(int n);
