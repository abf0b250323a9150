#include "solver.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include "../driver/tables.h"
#include "../output/output.h"

// A pair as one 64-bit key with the pairs' order: each half's sign bit flipped.
static std::uint64_t key(const std::pair<int, int>& p) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.first) ^ 0x80000000u) << 32 |
         (static_cast<std::uint32_t>(p.second) ^ 0x80000000u);
}

static bool before(const std::pair<int, int>& a, const std::pair<int, int>& b) {
  return key(a) < key(b);
}

void compress_ranks(int n) {
  std::sort(V.begin(), V.end(), before);
  for (int j = 0; j < n; j++) W.emplace_back(V[j].second, j);
  std::sort(W.begin(), W.end(), before);
  for (auto [i, j] : W) {
    int r = n - j;
    A[i].arg2 = r;
    C[r] = A[i].arg1;
  }
}

// g: climbs from x to the top of the tree, counting one more element of rank x.
void g(int x) {
  for (; x <= RANK_TREE_CAPACITY; x += x & -x) B[x]++;
}

// f: descends from x, summing the cells that together cover ranks 1 .. x.
int f(int x) {
  int s = 0;
  for (; x != 0; x &= x - 1) s += B[x];
  return s;
}

// Position of the k-th smallest recorded rank among 1 .. n.
static int kth(int n, int k) {
  int lo = 1, hi = n;
  while (hi - lo > SCAN_WINDOW) {
    int mid = (lo + hi) / 2;
    if (f(mid) >= k)
      hi = mid;
    else
      lo = mid;
  }
#ifdef __GNUC__
  __builtin_prefetch(&C[lo]);  // the answer's id, loaded while the window is scanned
#endif
  for (int p = lo; p <= hi; p++)
    if (f(p) == k) return p;
  return 0;
}

void answer_queries(int n, int m) {
  for (int i = 0; i < n + m; i++) {
    if (A[i].kind == 1) {
      g(A[i].arg2);
    } else if (int p = kth(n, A[i].arg1)) {
      output::put(C[p], '\n');
    }
  }
}
