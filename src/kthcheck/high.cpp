// The model "values below 2^30" in its real forms: a solution that keeps 30 bits of each value,
// masking it to its low 30 bits or clamping it to 2^30 - 1, run on the test.
#include <algorithm>
#include <climits>
#include <numeric>

#include "models.h"

namespace {

constexpr long long LOW = (1LL << 30) - 1;

// Per query, the insertion (by its number) that a solution ordering the elements by key (one
// distinct key per insertion) gives as the k-th largest: ranks by key, a Fenwick tree over them.
std::vector<int> kth_by(const std::vector<Op>& ops, const std::vector<long long>& key) {
  int n = static_cast<int>(key.size()), top = 1;
  std::vector<int> at(n), rank(n);  // at[r - 1]: the insertion of descending rank r
  std::iota(at.begin(), at.end(), 0);
  std::sort(at.begin(), at.end(), [&](int a, int b) { return key[a] > key[b]; });
  for (int r = 0; r < n; r++) rank[at[r]] = r + 1;
  while (top * 2 <= n) top *= 2;
  std::vector<int> t(n + 1), r;
  int inserted = 0;
  for (const Op& op : ops) {
    if (op.kind == 1) {
      for (int x = rank[inserted++]; x <= n; x += x & -x) t[x]++;
      continue;
    }
    int p = 0, k = op.arg1;
    for (int b = top; b > 0; b /= 2)
      if (p + b <= n && t[p + b] < k) p += b, k -= t[p];
    r.push_back(at[p]);
  }
  return r;
}

}  // namespace

// Each form is caught by an answer that differs; where the form makes values equal, its order
// among them is by id or by insertion, rising or falling, and each of those counts as a form.
// The fewest answers that differ in any form.
long long high_misses(const Script& s) {
  std::vector<long long> value, id;
  for (const Op& op : s.ops)
    if (op.kind == 1) value.push_back(op.arg2), id.push_back(op.arg1);
  if (std::none_of(value.begin(), value.end(), [](long long v) { return v > LOW; })) return 0;
  int n = static_cast<int>(value.size());
  std::vector<int> truth = kth_by(s.ops, value);
  long long fewest = LLONG_MAX;
  for (int clamp = 0; clamp < 2; clamp++) {
    std::vector<long long> kept(n), key(n);
    for (int j = 0; j < n; j++) kept[j] = clamp ? std::min(value[j], LOW) : value[j] & LOW;
    std::vector<long long> sorted = kept;
    std::sort(sorted.begin(), sorted.end());
    bool ties = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
    for (int order = 0; order < (ties ? 4 : 1); order++) {
      for (int j = 0; j < n; j++) {
        long long tie = order < 2 ? id[j] : j;
        key[j] = kept[j] << 20 | (order % 2 ? (1 << 20) - 1 - tie : tie);
      }
      std::vector<int> got = kth_by(s.ops, key);
      long long differ = 0;
      for (std::size_t q = 0; q < got.size(); q++) differ += got[q] != truth[q];
      fewest = std::min(fewest, differ);
    }
  }
  return fewest;
}
