#include "tables.h"

Op A[TABLE_CAPACITY];                // operation table, row i = operation i
int B[TABLE_CAPACITY];               // rank tree over descending ranks
int C[TABLE_CAPACITY];               // id of each descending rank
int D[TABLE_CAPACITY];               // id pool
int E[VALUE_POOL_CAPACITY];          // value ladder and pool
std::vector<std::pair<int, int>> V;  // (value, operation number) per insertion
std::vector<std::pair<int, int>> W;  // (operation number, position in sorted V)
int inserted, queried;

void reset_test(int n) {
  inserted = queried = 0;
  for (int x = 0; x <= n; x++) B[x] = 0;
  // Every cell above n that this test's climbs can raise lies on the climb from n.
  for (int x = n; x > 0 && x <= RANK_TREE_CAPACITY; x += x & -x) B[x] = 0;
  V.clear();
  W.clear();
}
