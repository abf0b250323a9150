// The forms of forms.h that keep one array or tree (a correct one, a search tree without
// balancing, the walks, the sorted arrays, the scan), and the table of all of them.
#include "forms.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>

namespace forms {

// Runs a whole list of operations in memory and returns one id per query, in several ways that
// differ in cost. An operation of kind 1 inserts value arg2 with id arg1; a query asks for the
// arg1-th largest value so far. Each form asks its watch at operations 0, 16, 32 and so on, so a
// stopped run returns the first answers only. Forms that hold bare values or ranks build a ById
// from all insertions before their loop, to turn a result back into an id. FORMS binds names to
// functions, and find searches it.
ById::ById(const Ops& ops) {
  for (const Op& o : ops)
    if (o.kind == 1) by_value.emplace_back(o.arg2, o.arg1);
  std::sort(by_value.begin(), by_value.end());
}

// The pair (value, 0) sorts before every pair of that value as long as ids are not negative. The
// result is dereferenced unchecked, so value must be one of those inserted.
int ById::id(int value) const {
  return std::lower_bound(by_value.begin(), by_value.end(), std::make_pair(value, 0))->second;
}

// Counts the pairs from value to the end: among 3, 5, 9, rank(9) is 1 and rank(3) is 3.
int ById::rank(int value) const {
  return static_cast<int>(by_value.end() - std::lower_bound(by_value.begin(), by_value.end(),
                                                            std::make_pair(value, 0)));
}

namespace {

class Never : public Watch {
 public:
  bool over() override { return false; }
};

// Correct: descending ranks offline, then a Fenwick tree over them.
Answers correct(const Ops& ops, int, Watch& w) {
  ById v(ops);
  // The largest power of two up to n, where the descent starts: 8 for n = 10. It stays 1 for n =
  // 0.
  int n = static_cast<int>(v.by_value.size()), top = 1;
  while (top * 2 <= n) top *= 2;
  std::vector<int> t(n + 1), id_of(n + 1);
  for (int j = 0; j < n; j++) id_of[n - j] = v.by_value[j].second;
  Answers r;
  for (std::size_t i = 0; i < ops.size(); i++) {
    const Op& o = ops[i];
    if (i % 16 == 0 && w.over()) break;
    if (o.kind == 1) {
      // Adding the lowest set bit visits the nodes that cover the rank: 3, 4, 8 for rank 3 of 10.
      for (int x = v.rank(o.arg2); x <= n; x += x & -x) t[x]++;
      continue;
    }
    // Finds the longest prefix p of ranks holding fewer than k elements, so the answer has rank p
    // + 1. With ranks 2 and 5 held, n = 10 and k = 2, only the step of 4 is taken, leaving p = 4.
    int p = 0, k = o.arg1;
    for (int b = top; b > 0; b /= 2)
      if (p + b <= n && t[p + b] < k) p += b, k -= t[p];
    r.push_back(id_of[p + 1]);
  }
  return r;
}

// A search tree without balancing, on arrays: L, R children, S subtree sizes.
Answers unbalanced(const Ops& ops, int, Watch& w) {
  Nodes t;
  auto &L = t.L, &R = t.R, &S = t.S, &X = t.X;
  int root = 0;
  Answers r;
  for (std::size_t i = 0; i < ops.size(); i++) {
    const Op& o = ops[i];
    if (i % 16 == 0 && w.over()) break;
    if (o.kind == 2) {
      r.push_back(t.kth(root, o.arg1));
      continue;
    }
    int v = t.add(o.arg2, o.arg1);
    if (!root) root = v;
    // Every ancestor gains one in size; the new node already has size 1. The loop ends once v is
    // linked into an empty child, and does not run when v is the root.
    for (int p = root; p != v;) {
      S[p]++;
      int& c = o.arg2 < X[p] ? L[p] : R[p];
      if (!c) c = v;
      p = c == v ? v : c;
    }
  }
  return r;
}

// An ordered set walked from the largest, or (nearer = 1) from whichever end is nearer.
Answers walk(const Ops& ops, int nearer, Watch& w) {
  std::set<std::pair<int, int>> s;
  Answers r;
  for (std::size_t i = 0; i < ops.size(); i++) {
    const Op& o = ops[i];
    if (i % 16 == 0 && w.over()) break;
    if (o.kind == 1) {
      s.emplace(o.arg2, o.arg1);
      continue;
    }
    // The same element counted from the smallest: with 10 held, k = 8 is the 3rd smallest, two
    // steps from the start instead of seven from the end.
    long long from_bottom = static_cast<long long>(s.size()) - o.arg1 + 1;
    if (nearer && from_bottom < o.arg1) {
      r.push_back(std::next(s.begin(), from_bottom - 1)->second);
      continue;
    }
    auto it = std::prev(s.end());
    for (int j = 1; j < o.arg1; j++) --it;
    r.push_back(it->second);
  }
  return r;
}

// A sorted array of 4-byte values, shifted by memmove; kept ascending or descending.
Answers sorted_array(const Ops& ops, bool ascending, Watch& w) {
  ById v(ops);
  std::vector<int> a(v.by_value.size() + 1);
  int size = 0;
  Answers r;
  for (std::size_t i = 0; i < ops.size(); i++) {
    const Op& o = ops[i];
    if (i % 16 == 0 && w.over()) break;
    if (o.kind == 2) {
      r.push_back(v.id(ascending ? a[size - o.arg1] : a[o.arg1 - 1]));
      continue;
    }
    int* end = a.data() + size;
    int* p = ascending ? std::lower_bound(a.data(), end, o.arg2)
                       : std::lower_bound(a.data(), end, o.arg2, std::greater<int>());
    // The ranges overlap, hence memmove. Ascending order moves the greater values, descending the
    // smaller ones.
    std::memmove(p + 1, p, sizeof(int) * (end - p));
    *p = o.arg2, size++;
  }
  return r;
}

// Each query selects among all values held: a copy, then nth_element.
Answers scan(const Ops& ops, int, Watch& w) {
  ById v(ops);
  std::vector<int> held, copy;
  Answers r;
  for (std::size_t i = 0; i < ops.size(); i++) {
    const Op& o = ops[i];
    if (i % 16 == 0 && w.over()) break;
    if (o.kind == 1) {
      held.push_back(o.arg2);
      continue;
    }
    // nth_element reorders its range, so it works on a copy.
    copy = held;
    std::nth_element(copy.begin(), copy.begin() + (o.arg1 - 1), copy.end(), std::greater<int>());
    r.push_back(v.id(copy[o.arg1 - 1]));
  }
  return r;
}

}  // namespace

Watch& never() {
  static Never n;
  return n;
}

// The five arrays grow together, so one index names a node in all of them. Linking the node and
// updating its ancestors' sizes is left to the caller.
int Nodes::add(int value, int id) {
  L.push_back(0), R.push_back(0), S.push_back(1), X.push_back(value), I.push_back(id);
  return static_cast<int>(L.size()) - 1;
}

// Needs k of at least 1. With 3 nodes on the right, k = 4 is this node and k = 6 becomes k = 2 on
// the left. Node 0 has size 0, so an absent child needs no test.
int Nodes::kth(int p, int k) const {
  while (true) {
    int right = S[R[p]];
    if (k <= right)
      p = R[p];
    else if (k == right + 1)
      return I[p];
    else
      k -= right + 1, p = L[p];
  }
}

const Form FORMS[] = {
    {"correct", correct},
    {"unbalanced search tree", unbalanced},
    {"walk from the largest", [](const Ops& o, int, Watch& w) { return walk(o, 0, w); }},
    {"walk from the nearer end", [](const Ops& o, int, Watch& w) { return walk(o, 1, w); }},
    {"sorted array of 4-byte values, kept ascending",
     [](const Ops& o, int, Watch& w) { return sorted_array(o, true, w); }},
    {"sorted array of 4-byte values, kept descending",
     [](const Ops& o, int, Watch& w) { return sorted_array(o, false, w); }},
    {"scan per query", scan},
    {"search tree with the id as priority", treap},
    {"buckets of 4-byte values over the value range", buckets},
    {"blocks of ranks walked from the top", blocks},
};
const int FORM_COUNT = static_cast<int>(std::size(FORMS));

const Form* find(const char* name) {
  for (const Form& f : FORMS)
    if (std::string(f.name) == name) return &f;
  return nullptr;
}

}  // namespace forms
