#include "tables.h"

Op A[TABLE_CAPACITY];
int B[TABLE_CAPACITY];
int C[TABLE_CAPACITY];
int D[TABLE_CAPACITY];
int E[VALUE_POOL_CAPACITY];
std::vector<std::pair<int, int>> V, W;
int inserted, queried;

void reset_test(int n) {
  inserted = queried = 0;
  for (int x = 0; x <= n; x++) B[x] = 0;
  // Every cell above n that this test's climbs can raise lies on the climb from n.
  for (int x = n; x > 0 && x <= RANK_TREE_CAPACITY; x += x & -x) B[x] = 0;
  V.clear();
  W.clear();
}
