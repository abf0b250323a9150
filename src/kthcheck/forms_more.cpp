// The forms of forms.h that split or prioritise: the treap with the id as priority, the buckets
// over the value range and the blocks of ranks.
#include <algorithm>
#include <functional>

#include "forms.h"

namespace forms {

// A treap on arrays whose priority is the id, the smallest (or largest) at the root; the
// insertion descends to its leaf, keeping the path, then rotates the new node up.
Answers treap(const Ops& ops, int largest_at_root, Watch& w) {
  Nodes t;
  auto &L = t.L, &R = t.R, &S = t.S, &X = t.X, &I = t.I;
  std::vector<int> path;
  int root = 0;
  Answers r;
  auto pull = [&](int p) { S[p] = S[L[p]] + S[R[p]] + 1; };
  auto above = [&](int a, int b) { return largest_at_root ? I[a] > I[b] : I[a] < I[b]; };
  for (std::size_t i = 0; i < ops.size(); i++) {
    const Op& o = ops[i];
    if (i % 16 == 0 && w.over()) break;
    if (o.kind == 2) {
      r.push_back(t.kth(root, o.arg1));
      continue;
    }
    int v = t.add(o.arg2, o.arg1);
    path.clear();
    for (int p = root; p; p = o.arg2 < X[p] ? L[p] : R[p]) path.push_back(p), S[p]++;
    int j = static_cast<int>(path.size()) - 1;
    if (j < 0)
      root = v;
    else
      (o.arg2 < X[path[j]] ? L[path[j]] : R[path[j]]) = v;
    for (; j >= 0 && above(v, path[j]); j--) {  // rotate v above its parent p
      int p = path[j];
      if (L[p] == v)
        L[p] = R[v], R[v] = p;
      else
        R[p] = L[v], L[v] = p;
      pull(p), pull(v);
      if (j == 0)
        root = v;
      else
        (L[path[j - 1]] == p ? L[path[j - 1]] : R[path[j - 1]]) = v;
    }
  }
  return r;
}

// 1024 buckets of equal width over 1 .. 10000 n, each a sorted array of 4-byte values kept
// ascending (or descending) and shifted by vector::insert; a query walks the counters from
// the top, or from the bottom for the (inserted - k + 1)-th smallest where that is nearer.
Answers buckets(const Ops& ops, int descending, Watch& w) {
  ById v(ops);
  long long n = static_cast<long long>(v.by_value.size());
  std::vector<std::vector<int>> b(1024);
  std::vector<int> count(1024);
  Answers r;
  int inserted = 0;
  for (std::size_t i = 0; i < ops.size(); i++) {
    const Op& o = ops[i];
    if (i % 16 == 0 && w.over()) break;
    if (o.kind == 1) {
      std::vector<int>& a = b[(o.arg2 - 1LL) * 1024 / (10000 * n)];
      a.insert(descending ? std::lower_bound(a.begin(), a.end(), o.arg2, std::greater<int>())
                          : std::lower_bound(a.begin(), a.end(), o.arg2),
               o.arg2);
      count[(o.arg2 - 1LL) * 1024 / (10000 * n)]++, inserted++;
      continue;
    }
    bool top = o.arg1 <= inserted - o.arg1 + 1;
    int j = top ? 1023 : 0, k = top ? o.arg1 : inserted - o.arg1 + 1;
    while (count[j] < k) k -= count[j], j += top ? -1 : 1;
    // The k-th from the walk's end: from the top the largest first, from the bottom the smallest.
    bool from_front = top == static_cast<bool>(descending);
    r.push_back(v.id(b[j][from_front ? k - 1 : count[j] - k]));
  }
  return r;
}

// The ranks (descending, from 1) in blocks of `size`, a count per block: a query walks the
// counts from the top block, then the ranks of its block.
Answers blocks(const Ops& ops, int size, Watch& w) {
  ById v(ops);
  int n = static_cast<int>(v.by_value.size());
  std::vector<int> count(n / size + 1), id_of(n + 2);
  std::vector<char> held(n + 2);
  Answers r;
  for (std::size_t i = 0; i < ops.size(); i++) {
    const Op& o = ops[i];
    if (i % 16 == 0 && w.over()) break;
    if (o.kind == 1) {
      int x = v.rank(o.arg2);
      held[x] = 1, id_of[x] = o.arg1, count[(x - 1) / size]++;
      continue;
    }
    int j = 0, k = o.arg1;
    while (count[j] < k) k -= count[j++];
    int x = j * size + 1;
    while (!held[x] || --k > 0) x++;
    r.push_back(id_of[x]);
  }
  return r;
}

}  // namespace forms
