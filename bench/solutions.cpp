#include "solutions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

// The fastest real forms of the wrong solutions that kthcheck --report models, and a fast
// correct one; each takes a parsed script and returns its answers.
namespace {

using Answers = std::vector<int>;

// The (value, id) of every insertion, sorted by value: an answer found by value gives its id.
struct ById {
  std::vector<std::pair<int, int>> by_value;
  explicit ById(const Ops& ops) {
    for (const BenchOp& o : ops)
      if (o.kind == 1) by_value.emplace_back(o.value, o.a);
    std::sort(by_value.begin(), by_value.end());
  }
  int id(int value) const {
    return std::lower_bound(by_value.begin(), by_value.end(), std::make_pair(value, 0))->second;
  }
};

// Correct: descending ranks offline, then a Fenwick tree over them.
Answers correct(const Ops& ops) {
  ById v(ops);
  int n = static_cast<int>(v.by_value.size()), top = 1;
  while (top * 2 <= n) top *= 2;
  std::vector<int> t(n + 1), id_of(n + 1);
  for (int j = 0; j < n; j++) id_of[n - j] = v.by_value[j].second;
  Answers r;
  for (const BenchOp& o : ops) {
    if (o.kind == 1) {
      int x = n - static_cast<int>(std::lower_bound(v.by_value.begin(), v.by_value.end(),
                                                    std::make_pair(o.value, 0)) -
                                   v.by_value.begin());
      for (; x <= n; x += x & -x) t[x]++;
      continue;
    }
    int p = 0, k = o.a;
    for (int b = top; b > 0; b /= 2)
      if (p + b <= n && t[p + b] < k) p += b, k -= t[p];
    r.push_back(id_of[p + 1]);
  }
  return r;
}

// The node of the k-th largest in a search tree on arrays: L, R children, S subtree sizes.
int kth_node(const std::vector<int>& L, const std::vector<int>& R, const std::vector<int>& S, int p,
             int k) {
  while (true) {
    int right = S[R[p]];
    if (k <= right)
      p = R[p];
    else if (k == right + 1)
      return p;
    else
      k -= right + 1, p = L[p];
  }
}

// A search tree without balancing, on arrays: L, R children, S subtree sizes.
Answers unbalanced(const Ops& ops) {
  std::vector<int> L(1), R(1), S(1), X(1), I(1);
  int root = 0;
  Answers r;
  for (const BenchOp& o : ops) {
    if (o.kind == 1) {
      int v = static_cast<int>(L.size());
      L.push_back(0), R.push_back(0), S.push_back(1), X.push_back(o.value), I.push_back(o.a);
      if (!root) {
        root = v;
        continue;
      }
      for (int p = root;;) {
        S[p]++;
        int& c = o.value < X[p] ? L[p] : R[p];
        if (!c) {
          c = v;
          break;
        }
        p = c;
      }
      continue;
    }
    r.push_back(I[kth_node(L, R, S, root, o.a)]);
  }
  return r;
}

// An ordered set walked from the largest, or (nearer) from whichever end is nearer.
Answers walk(const Ops& ops, bool nearer) {
  std::set<std::pair<int, int>> s;
  Answers r;
  for (const BenchOp& o : ops) {
    if (o.kind == 1) {
      s.emplace(o.value, o.a);
      continue;
    }
    long long size = static_cast<long long>(s.size());
    if (nearer && size - o.a + 1 < o.a) {
      auto it = s.begin();
      for (long long i = 1; i < size - o.a + 1; i++) ++it;
      r.push_back(it->second);
    } else {
      auto it = std::prev(s.end());
      for (int i = 1; i < o.a; i++) --it;
      r.push_back(it->second);
    }
  }
  return r;
}

// A sorted array of 4-byte values, shifted by memmove; kept ascending or descending.
Answers sorted_array(const Ops& ops, bool ascending) {
  ById v(ops);
  std::vector<int> a(v.by_value.size());
  int size = 0;
  Answers r;
  for (const BenchOp& o : ops) {
    if (o.kind == 1) {
      int p =
          ascending
              ? static_cast<int>(std::lower_bound(a.begin(), a.begin() + size, o.value) - a.begin())
              : static_cast<int>(
                    std::lower_bound(a.begin(), a.begin() + size, o.value, std::greater<int>()) -
                    a.begin());
      std::memmove(&a[p + 1], &a[p], sizeof(int) * (size - p));
      a[p] = o.value, size++;
      continue;
    }
    r.push_back(v.id(ascending ? a[size - o.a] : a[o.a - 1]));
  }
  return r;
}

// Each query selects among all values held: a copy, then nth_element.
Answers scan(const Ops& ops) {
  ById v(ops);
  std::vector<int> held, copy;
  Answers r;
  for (const BenchOp& o : ops) {
    if (o.kind == 1) {
      held.push_back(o.value);
      continue;
    }
    copy = held;
    std::nth_element(copy.begin(), copy.begin() + (o.a - 1), copy.end(), std::greater<int>());
    r.push_back(v.id(copy[o.a - 1]));
  }
  return r;
}

// A treap on arrays whose priority is the id, the smallest at the root; the insertion
// descends to its leaf, keeping the path, then rotates the new node up.
Answers treap(const Ops& ops) {
  std::vector<int> L(1), R(1), S(1), X(1), I(1), path;
  int root = 0;
  Answers r;
  auto pull = [&](int p) { S[p] = S[L[p]] + S[R[p]] + 1; };
  for (const BenchOp& o : ops) {
    if (o.kind == 1) {
      int v = static_cast<int>(L.size());
      L.push_back(0), R.push_back(0), S.push_back(1), X.push_back(o.value), I.push_back(o.a);
      path.clear();
      for (int p = root; p; p = o.value < X[p] ? L[p] : R[p]) path.push_back(p), S[p]++;
      int i = static_cast<int>(path.size()) - 1;
      if (i < 0)
        root = v;
      else
        (o.value < X[path[i]] ? L[path[i]] : R[path[i]]) = v;
      for (; i >= 0 && I[v] < I[path[i]]; i--) {  // rotate v above its parent p
        int p = path[i];
        if (L[p] == v)
          L[p] = R[v], R[v] = p;
        else
          R[p] = L[v], L[v] = p;
        pull(p), pull(v);
        if (i == 0)
          root = v;
        else
          (L[path[i - 1]] == p ? L[path[i - 1]] : R[path[i - 1]]) = v;
      }
      continue;
    }
    r.push_back(I[kth_node(L, R, S, root, o.a)]);
  }
  return r;
}

// 1024 buckets of equal width over 1 .. 10000 n, each a sorted array shifted by memmove; a
// query walks the counters from the top bucket, or from the bottom for the k'-th smallest.
Answers buckets(const Ops& ops, bool from_bottom) {
  ById v(ops);
  long long n = static_cast<long long>(v.by_value.size());
  std::vector<std::vector<int>> b(1024);
  std::vector<int> count(1024);
  Answers r;
  int inserted = 0;
  for (const BenchOp& o : ops) {
    if (o.kind == 1) {
      int j = static_cast<int>((o.value - 1LL) * 1024 / (10000 * n));
      std::vector<int>& a = b[j];
      a.insert(std::lower_bound(a.begin(), a.end(), o.value), o.value);
      count[j]++, inserted++;
      continue;
    }
    if (from_bottom) {
      int j = 0, k = inserted - o.a + 1;
      while (count[j] < k) k -= count[j++];
      r.push_back(v.id(b[j][k - 1]));
      continue;
    }
    int j = 1023, k = o.a;
    while (count[j] < k) k -= count[j--];
    r.push_back(v.id(b[j][count[j] - k]));
  }
  return r;
}

}  // namespace

const Solution SOLUTIONS[] = {
    {"correct", correct},
    {"unbalanced search tree", unbalanced},
    {"walk from the largest", [](const Ops& o) { return walk(o, false); }},
    {"walk from the nearer end", [](const Ops& o) { return walk(o, true); }},
    {"sorted array, kept ascending", [](const Ops& o) { return sorted_array(o, true); }},
    {"sorted array, kept descending", [](const Ops& o) { return sorted_array(o, false); }},
    {"scan per query", scan},
    {"search tree with the id as priority", treap},
    {"buckets over the value range", [](const Ops& o) { return buckets(o, false); }},
    {"buckets over the value range, from the bottom",
     [](const Ops& o) { return buckets(o, true); }},
};
const int SOLUTION_COUNT = static_cast<int>(sizeof SOLUTIONS / sizeof SOLUTIONS[0]);
